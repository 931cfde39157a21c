#include "cli/lsp_server.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <set>
#include <stdexcept>

#include "base/limits.h"
#include "base/platform.h"
#include "base/text.h"
#include "cli/lsp_protocol.h"
#include "host/cp1251.h"
#include "runtime/statements.h"
#include "runtime/tokenizer.h"

namespace beresta {
namespace {

using nlohmann::json;

// JSON-RPC's and the protocol's error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestFailed = -32803;

// A request's parameters that do not fit its method.
struct BadParams : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A request that is well formed but cannot be done (a rename to a name no
// label can have).
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The semantic token types and modifiers, in the legend's order.
const std::vector<std::string> kTokenTypes = {"keyword", "namespace", "macro",     "variable",
                                              "string",  "number",    "enumMember"};
const std::vector<std::string> kTokenModifiers = {"declaration"};

std::size_t TypeIndex(TokenRole role) {
  switch (role) {
    case TokenRole::kKeyword:
      return 0;
    case TokenRole::kLabel:
      return 1;
    case TokenRole::kGroup:
      return 2;
    case TokenRole::kVariable:
      return 3;
    case TokenRole::kString:
      return 4;
    case TokenRole::kNumber:
      return 5;
    case TokenRole::kItem:
      return 6;
  }
  return 0;
}

// The statement words an author types at a statement's start.
const std::vector<std::string> kStatementWords = {
    "pln",  "p",       "btn",     "goto",  "proc",  "end",   "if",     "then",    "else", "inv+",
    "inv-", "invkill", "perkill", "input", "instr", "pause", "anykey", "println", "print"};

std::size_t Unsigned(const json& value) {
  const long long n = value.get<long long>();
  if (n < 0) throw BadParams("a position below 0");
  return static_cast<std::size_t>(n);
}

EditorPosition PositionParam(const json& params) {
  const json& p = params.at("position");
  return {Unsigned(p.at("line")), Unsigned(p.at("character"))};
}

json PositionJson(EditorPosition p) {
  return {{"line", p.line}, {"character", p.character}};
}

json RangeJson(LspDocument& doc, const TextRange& r) {
  return {{"start", PositionJson(doc.PositionOf(r.line, r.begin))},
          {"end", PositionJson(doc.PositionOf(r.line, r.end))}};
}

json LocationJson(const std::string& uri, LspDocument& doc, const TextRange& r) {
  return {{"uri", uri}, {"range", RangeJson(doc, r)}};
}

std::string Utf8(const std::string& cp1251) {
  return Cp1251ToUtf8(cp1251);
}

// "3, 7 and 12", at most a few lines named.
std::string LineList(const std::vector<std::size_t>& lines) {
  constexpr std::size_t kNamed = 8;
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < kNamed; ++i) {
    if (i > 0) text += i + 1 == lines.size() ? " and " : ", ";
    text += std::to_string(lines[i] + 1);
  }
  if (lines.size() > kNamed) text += " and " + std::to_string(lines.size() - kNamed) + " more";
  return text;
}

int Hex(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string PathOfUri(const std::string& uri) {
  constexpr std::string_view kScheme = "file://";
  if (!uri.starts_with(kScheme)) return {};
  std::string path;
  for (std::size_t i = kScheme.size(); i < uri.size(); ++i) {
    if (uri[i] == '%' && i + 2 < uri.size() && Hex(uri[i + 1]) >= 0 && Hex(uri[i + 2]) >= 0) {
      path += static_cast<char>(Hex(uri[i + 1]) * 16 + Hex(uri[i + 2]));
      i += 2;
    } else {
      path += uri[i];
    }
  }
  // "file://host/path" names a path on another machine.
  return path.starts_with('/') ? path : std::string();
}

std::vector<json> LspServer::TakeOutgoing() {
  return std::exchange(outgoing_, {});
}

void LspServer::Error(const json& id, int code, const std::string& message) {
  outgoing_.push_back(
      {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void LspServer::ReceiveBadFrame(const std::string& error) {
  Error(nullptr, kParseError, "Parse error: " + error);
}

void LspServer::Receive(const std::string& body) {
  const json message = json::parse(body, nullptr, false);
  if (message.is_discarded())
    return Error(nullptr, kParseError, "Parse error: the message is no JSON");
  if (!message.is_object())
    return Error(nullptr, kInvalidRequest, "Invalid request: a message is a JSON object");
  const auto id = message.find("id");
  const bool has_id = id != message.end();
  if (has_id && !id->is_number_integer() && !id->is_string())
    return Error(nullptr, kInvalidRequest, "Invalid request: an id is a number or a string");
  const auto method = message.find("method");
  if (method == message.end()) {
    // A client's answer to a request of ours; this server sends none.
    if (has_id && (message.contains("result") || message.contains("error"))) return;
    return Error(has_id ? *id : json(nullptr), kInvalidRequest, "Invalid request: no method");
  }
  if (!method->is_string())
    return Error(has_id ? *id : json(nullptr), kInvalidRequest,
                 "Invalid request: the method is no string");
  const auto params_at = message.find("params");
  const json params = params_at == message.end() ? json::object() : *params_at;
  if (!params.is_object() && !params.is_array())
    return Error(has_id ? *id : json(nullptr), kInvalidRequest,
                 "Invalid request: params are an object or an array");
  if (has_id)
    Request(*id, method->get<std::string>(), params);
  else
    Notification(method->get<std::string>(), params);
}

void LspServer::Request(const json& id, const std::string& method, const json& params) {
  if (method == "initialize") {
    if (initialized_) return Error(id, kInvalidRequest, "initialize was sent already");
    initialized_ = true;
    // The client's interface language ("ru", "en-US") names the diagnostics'.
    if (const auto locale = params.find("locale");
        params.is_object() && locale != params.end() && locale->is_string())
      language_ = LanguageOfLocale(nullptr, nullptr, locale->get<std::string>().c_str());
    json legend = {{"tokenTypes", kTokenTypes}, {"tokenModifiers", kTokenModifiers}};
    json capabilities = {
        {"positionEncoding", "utf-16"},
        {"textDocumentSync",
         {{"openClose", true}, {"change", 1}, {"save", {{"includeText", false}}}}},
        {"definitionProvider", true},
        {"referencesProvider", true},
        {"renameProvider", {{"prepareProvider", true}}},
        {"documentSymbolProvider", true},
        {"completionProvider", {{"triggerCharacters", {" ", "#", "%", "-", "+"}}}},
        {"hoverProvider", true},
        {"semanticTokensProvider", {{"legend", legend}, {"full", true}}},
    };
    outgoing_.push_back(
        {{"jsonrpc", "2.0"},
         {"id", id},
         {"result",
          {{"capabilities", capabilities}, {"serverInfo", {{"name", "beresta-cli lsp"}}}}}});
    return;
  }
  if (!initialized_) return Error(id, kServerNotInitialized, "The server is not initialized");
  if (shut_down_) return Error(id, kInvalidRequest, "The server is shut down");
  json result;
  try {
    if (!params.is_object() && method != "shutdown") throw BadParams("params are no object");
    if (method == "shutdown") {
      shut_down_ = true;
      result = nullptr;
    } else if (method == "textDocument/definition") {
      result = Definition(params);
    } else if (method == "textDocument/references") {
      result = References(params);
    } else if (method == "textDocument/prepareRename") {
      result = PrepareRename(params);
    } else if (method == "textDocument/rename") {
      result = Rename(params);
    } else if (method == "textDocument/documentSymbol") {
      result = Symbols(params);
    } else if (method == "textDocument/completion") {
      result = Completion(params);
    } else if (method == "textDocument/hover") {
      result = Hover(params);
    } else if (method == "textDocument/semanticTokens/full") {
      result = SemanticTokens(params);
    } else {
      return Error(id, kMethodNotFound, "Method not found: " + method);
    }
  } catch (const json::exception& e) {
    return Error(id, kInvalidParams, std::string("Invalid params: ") + e.what());
  } catch (const BadParams& e) {
    return Error(id, kInvalidParams, std::string("Invalid params: ") + e.what());
  } catch (const Refused& e) {
    return Error(id, kRequestFailed, e.what());
  } catch (const std::exception& e) {
    return Error(id, kInternalError, std::string("Internal error: ") + e.what());
  }
  outgoing_.push_back({{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
}

void LspServer::Notification(const std::string& method, const json& params) {
  if (method == "exit") {
    exit_status_ = shut_down_ ? 0 : 1;
    return;
  }
  if (!initialized_ || shut_down_ || !params.is_object()) return;
  try {
    if (method == "textDocument/didOpen") {
      const json& item = params.at("textDocument");
      const std::string uri = item.at("uri").get<std::string>();
      const std::string path = PathOfUri(uri);
      documents_[uri] = std::make_unique<LspDocument>(
          path.empty() ? uri : path, item.at("text").get<std::string>(), ReadDiskForm(path),
          limits::kQuestFileBytes, language_);
      const auto version = item.find("version");
      unpublished_[uri] = version != item.end() && version->is_number_integer()
                              ? std::optional<long long>(version->get<long long>())
                              : std::nullopt;
    } else if (method == "textDocument/didChange") {
      const std::string uri = params.at("textDocument").at("uri").get<std::string>();
      LspDocument* doc = Document(params);
      for (const json& change : params.at("contentChanges")) {
        const std::string text = change.at("text").get<std::string>();
        if (change.contains("range")) {
          const json& r = change["range"];
          doc->Edit({Unsigned(r.at("start").at("line")), Unsigned(r.at("start").at("character"))},
                    {Unsigned(r.at("end").at("line")), Unsigned(r.at("end").at("character"))},
                    text);
        } else {
          doc->Replace(text);
        }
      }
      const json& document = params.at("textDocument");
      const auto version = document.find("version");
      unpublished_[uri] = version != document.end() && version->is_number_integer()
                              ? std::optional<long long>(version->get<long long>())
                              : std::nullopt;
    } else if (method == "textDocument/didSave") {
      const std::string uri = params.at("textDocument").at("uri").get<std::string>();
      Document(params)->SetDiskForm(ReadDiskForm(PathOfUri(uri)));
      unpublished_.try_emplace(uri, std::nullopt);
    } else if (method == "textDocument/didClose") {
      const std::string uri = params.at("textDocument").at("uri").get<std::string>();
      documents_.erase(uri);
      unpublished_.erase(uri);
      outgoing_.push_back({{"jsonrpc", "2.0"},
                           {"method", "textDocument/publishDiagnostics"},
                           {"params", {{"uri", uri}, {"diagnostics", json::array()}}}});
    }
  } catch (const std::exception& e) {
    // A notification gets no answer; the client's log tells what was wrong.
    outgoing_.push_back({{"jsonrpc", "2.0"},
                         {"method", "window/logMessage"},
                         {"params", {{"type", 1}, {"message", method + ": " + e.what()}}}});
  }
}

void LspServer::Idle() {
  for (const auto& [uri, version] : std::exchange(unpublished_, {})) Publish(uri, version);
}

void LspServer::Publish(const std::string& uri, std::optional<long long> version) {
  const auto it = documents_.find(uri);
  if (it == documents_.end()) return;
  LspDocument& doc = *it->second;
  json diagnostics = json::array();
  const QuestSource* source = doc.source();
  for (const Finding& f : doc.findings()) {
    std::optional<TextRange> range;
    if (source) range = FindingRange(*source, f);
    const TextRange r = range.value_or(TextRange{f.line > 0 ? f.line - 1 : 0, 0, 0});
    diagnostics.push_back({{"range", RangeJson(doc, r)},
                           {"severity", f.error ? 1 : 2},
                           {"source", "beresta"},
                           {"message", f.message}});
    if (!f.code.empty()) diagnostics.back()["code"] = f.code;
  }
  json params = {{"uri", uri}, {"diagnostics", diagnostics}};
  if (version) params["version"] = *version;
  outgoing_.push_back(
      {{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", params}});
}

LspDocument* LspServer::Document(const json& params) {
  const std::string uri = params.at("textDocument").at("uri").get<std::string>();
  const auto it = documents_.find(uri);
  if (it == documents_.end()) throw BadParams("the document " + uri + " is not open");
  return it->second.get();
}

json LspServer::Definition(const json& params) {
  LspDocument& doc = *Document(params);
  const EditorPosition p = PositionParam(params);
  const QuestOutline& outline = doc.outline();
  const std::optional<std::string> key = LabelKeyAt(outline, p.line, doc.ColumnOf(p));
  if (!key) return nullptr;
  const auto it = outline.labels_by_key.find(*key);
  if (it == outline.labels_by_key.end()) return nullptr;
  return LocationJson(params["textDocument"]["uri"], doc,
                      outline.labels[it->second.front()].name_range);
}

json LspServer::References(const json& params) {
  LspDocument& doc = *Document(params);
  const std::string uri = params["textDocument"]["uri"];
  const EditorPosition p = PositionParam(params);
  const QuestOutline& outline = doc.outline();
  json result = json::array();
  const std::optional<std::string> key = LabelKeyAt(outline, p.line, doc.ColumnOf(p));
  if (!key) return result;
  const bool declarations =
      params.contains("context") && params["context"].value("includeDeclaration", false);
  if (declarations)
    if (const auto it = outline.labels_by_key.find(*key); it != outline.labels_by_key.end())
      for (std::size_t i : it->second)
        result.push_back(LocationJson(uri, doc, outline.labels[i].name_range));
  if (const auto it = outline.jumps_by_key.find(*key); it != outline.jumps_by_key.end())
    for (std::size_t i : it->second)
      result.push_back(LocationJson(uri, doc, outline.jumps[i].range));
  return result;
}

json LspServer::PrepareRename(const json& params) {
  LspDocument& doc = *Document(params);
  const EditorPosition p = PositionParam(params);
  const std::size_t column = doc.ColumnOf(p);
  const QuestOutline& outline = doc.outline();
  if (const JumpSite* jump = JumpAt(outline, p.line, column)) {
    if (!jump->key) throw Refused(Say(Message::kRenameComputedTarget, language_));
    return {{"range", RangeJson(doc, jump->range)}, {"placeholder", Utf8(jump->target)}};
  }
  if (const LabelSite* label = LabelAt(outline, p.line, column)) {
    if (!label->key) throw Refused(Say(Message::kRenameComputedLabel, language_));
    return {{"range", RangeJson(doc, label->name_range)}, {"placeholder", Utf8(label->name)}};
  }
  return nullptr;
}

json LspServer::Rename(const json& params) {
  LspDocument& doc = *Document(params);
  const std::string uri = params["textDocument"]["uri"];
  const EditorPosition p = PositionParam(params);
  const std::string new_name = params.at("newName").get<std::string>();
  const QuestOutline& outline = doc.outline();
  const std::optional<std::string> key = LabelKeyAt(outline, p.line, doc.ColumnOf(p));
  if (!key) throw Refused(Say(Message::kRenameNoLabel, language_));
  std::string bytes;
  if (!Utf8ToCp1251(new_name, bytes)) throw Refused(Say(Message::kRenameNotCp1251, language_));
  // The name must read back as one target of goto, proc and btn alike.
  if (bytes.empty() || Trim(bytes) != bytes ||
      bytes.find_first_of("&,#$\":") != std::string::npos ||
      std::any_of(bytes.begin(), bytes.end(), [](char c) { return IsBlank(c) && c != ' '; }))
    throw Refused(Say(Message::kRenameBadName, language_));
  const std::optional<std::string> new_key = JumpKey(bytes);
  if (new_key && *new_key != *key && outline.labels_by_key.count(*new_key))
    throw Refused(Say(Message::kRenameTaken, language_, {new_name}));
  json edits = json::array();
  const auto edit = [&](const TextRange& r) {
    edits.push_back({{"range", RangeJson(doc, r)}, {"newText", new_name}});
  };
  if (const auto it = outline.labels_by_key.find(*key); it != outline.labels_by_key.end())
    for (std::size_t i : it->second) edit(outline.labels[i].name_range);
  if (const auto it = outline.jumps_by_key.find(*key); it != outline.jumps_by_key.end())
    for (std::size_t i : it->second) edit(outline.jumps[i].range);
  return {{"changes", {{uri, edits}}}};
}

json LspServer::Symbols(const json& params) {
  LspDocument& doc = *Document(params);
  const QuestOutline& outline = doc.outline();
  json result = json::array();
  for (const LabelSite& label : outline.labels) {
    const std::size_t first = label.name_range.line;
    const std::size_t last = std::max(first, label.last_line);
    const std::size_t end_column = doc.source() ? doc.source()->lines[last].size() : 0;
    result.push_back(
        {{"name", label.name.empty() ? std::string(":") : Utf8(label.name)},
         {"detail", first == last
                        ? Say(Message::kSymbolLine, language_, {std::to_string(first + 1)})
                        : Say(Message::kSymbolLines, language_,
                              {std::to_string(first + 1), std::to_string(last + 1)})},
         {"kind", 12},  // a function: goto and proc run it
         {"range",
          {{"start", PositionJson({first, 0})},
           {"end", PositionJson(doc.PositionOf(last, end_column))}}},
         {"selectionRange", RangeJson(doc, label.name_range)}});
  }
  return result;
}

json LspServer::Completion(const json& params) {
  LspDocument& doc = *Document(params);
  const EditorPosition p = PositionParam(params);
  const QuestSource* source = doc.source();
  json items = json::array();
  if (!source || p.line >= source->lines.size()) return items;
  const QuestOutline& outline = doc.outline();
  const std::string& line = source->lines[p.line];
  if (line.size() > kLongestLine) return items;
  const std::string before = line.substr(0, std::min(line.size(), doc.ColumnOf(p)));
  const std::vector<TokenSpan> spans = TokenSpans(before);

  std::set<std::string> seen;
  const auto add = [&](const std::string& cp1251, int kind, Message detail) {
    if (cp1251.empty() || !seen.insert(LowerCaseCyr(cp1251)).second) return;
    items.push_back({{"label", Utf8(cp1251)},
                     {"kind", kind},
                     {"detail", std::string(MessageText(detail, language_))}});
  };
  const auto variables = [&] {
    for (const NameSite& v : outline.variables) add(v.name, 6, Message::kCompleteVariable);
    for (const char* name : {"current_loc", "previous_loc", "rnd"})
      add(name, 6, Message::kCompleteVariable);
  };
  int depth = 0;
  for (const TokenSpan& s : spans) {
    if (s.text == "#") ++depth;
    if (s.text == "$" && depth > 0) --depth;
  }
  if (depth > 0) {
    variables();
    return items;
  }
  // The tokens of the statement the place is in: after the last "&",
  // "then" or "else".
  std::size_t start = 0;
  for (std::size_t i = 0; i < spans.size(); ++i)
    if (spans[i].text == "&" || spans[i].text == "then" || spans[i].text == "else") start = i + 1;
  while (start < spans.size() && spans[start].text == " ") ++start;
  const bool typing_word =
      start == spans.size() || (start + 1 == spans.size() && spans[start].kind == kTokenWord &&
                                spans[start].end == before.size());
  if (typing_word) {
    for (const std::string& word : kStatementWords) add(word, 14, Message::kCompleteStatement);
    return items;
  }
  const std::string word = LowerAscii(spans[start].text);
  const auto has = [&](std::string_view text) {
    return std::any_of(spans.begin() + static_cast<std::ptrdiff_t>(start), spans.end(),
                       [&](const TokenSpan& s) { return s.text == text; });
  };
  if (word == "goto" || word == "proc" || (word == "btn" && !has(","))) {
    for (const LabelSite& label : outline.labels)
      if (label.key) add(label.name, 9, Message::kCompleteLocation);
  } else if (word == "inv" && start + 1 < spans.size() &&
             (spans[start + 1].text == "-" || spans[start + 1].text == "+")) {
    for (const ItemSite& item : outline.items) add(item.name, 20, Message::kCompleteItem);
  } else if (word == "if" && !has("then")) {
    variables();
  }
  return items;
}

json LspServer::Hover(const json& params) {
  LspDocument& doc = *Document(params);
  const EditorPosition p = PositionParam(params);
  const std::size_t column = doc.ColumnOf(p);
  const QuestOutline& outline = doc.outline();
  std::string text;
  std::optional<TextRange> range;
  if (const NameSite* name = VariableAt(outline, p.line, column)) {
    std::vector<std::size_t> stored, read;
    for (const NameSite& v : outline.variables)
      if (v.key == name->key) (v.stored ? stored : read).push_back(v.range.line);
    const auto unique = [](std::vector<std::size_t>& lines) {
      lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    };
    unique(stored);
    unique(read);
    const Language l = language_;
    const std::string stored_text =
        stored.empty()
            ? Say(Message::kHoverNeverStored, l)
            : Say(stored.size() > 1 ? Message::kHoverStoredOnLines : Message::kHoverStoredOnLine, l,
                  {LineList(stored)});
    const std::string read_text =
        read.empty() ? Say(Message::kHoverNeverRead, l)
                     : Say(read.size() > 1 ? Message::kHoverReadOnLines : Message::kHoverReadOnLine,
                           l, {LineList(read)});
    text = Say(Message::kHoverVariable, l, {Utf8(name->name), stored_text, read_text});
    range = name->range;
  } else if (const std::optional<std::string> key = LabelKeyAt(outline, p.line, column)) {
    const auto labels = outline.labels_by_key.find(*key);
    const LabelSite* label =
        labels == outline.labels_by_key.end() ? nullptr : &outline.labels[labels->second.front()];
    std::map<std::string, std::vector<std::size_t>> by_kind;
    std::size_t ways = 0;
    if (const auto it = outline.jumps_by_key.find(*key); it != outline.jumps_by_key.end())
      for (std::size_t i : it->second) {
        by_kind[outline.jumps[i].kind].push_back(outline.jumps[i].range.line);
        ++ways;
      }
    if (!label) {
      text = Say(Message::kHoverNoLabel, language_);
    } else {
      const std::string ways_text = Say(ways == 1 ? Message::kHoverOneWay : Message::kHoverWays,
                                        language_, {std::to_string(ways)});
      text =
          Say(Message::kHoverLocation, language_,
              {Utf8(label->name), std::to_string(label->name_range.line + 1),
               std::to_string(std::max(label->last_line, label->name_range.line) + 1), ways_text});
      for (const auto& [kind, lines] : by_kind)
        text +=
            "\n- " + Say(lines.size() > 1 ? Message::kHoverJumpOnLines : Message::kHoverJumpOnLine,
                         language_, {kind, LineList(lines)});
      if (&outline.labels.front() == label)
        text += "\n- " + Say(Message::kHoverQuestStarts, language_);
      if (*key == "common") text += "\n- " + Say(Message::kHoverCommon, language_);
    }
    if (const JumpSite* jump = JumpAt(outline, p.line, column))
      range = jump->range;
    else if (const LabelSite* at = LabelAt(outline, p.line, column))
      range = at->name_range;
  }
  if (text.empty()) return nullptr;
  json hover = {{"contents", {{"kind", "markdown"}, {"value", text}}}};
  if (range) hover["range"] = RangeJson(doc, *range);
  return hover;
}

json LspServer::SemanticTokens(const json& params) {
  LspDocument& doc = *Document(params);
  const QuestOutline& outline = doc.outline();
  json data = json::array();
  std::size_t last_line = 0, last_start = 0;
  for (const ColouredSpan& c : outline.colours) {
    const EditorPosition b = doc.PositionOf(c.range.line, c.range.begin);
    const EditorPosition e = doc.PositionOf(c.range.line, c.range.end);
    if (e.character <= b.character) continue;
    const std::size_t delta_line = b.line - last_line;
    data.push_back(delta_line);
    data.push_back(delta_line == 0 ? b.character - last_start : b.character);
    data.push_back(e.character - b.character);
    data.push_back(TypeIndex(c.role));
    data.push_back(c.declaration ? 1 : 0);
    last_line = b.line;
    last_start = b.character;
  }
  return {{"data", data}};
}

int RunLsp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           Language language) {
  for (const std::string& a : args) {
    if (a != "--stdio") {
      err << "beresta-cli lsp: " << Say(Message::kLspUnknownOption, language, {a}) << "\n";
      return 2;
    }
  }
  return RunLanguageServer(0, out, language);
}

int RunLanguageServer(int in_fd, std::ostream& out, Language language) {
  // A client that goes away mid-answer ends the output, not the process.
  platform::IgnoreBrokenPipe();
  // Message lengths count bytes as they come.
  platform::SetBinaryInput(in_fd);
  // A document within the loader's bound, as UTF-8 text in JSON, fits.
  MessageReader reader(in_fd, limits::kEditorMessageBytes);
  LspServer server(language);
  const auto send = [&] {
    for (const json& m : server.TakeOutgoing())
      out << FrameMessage(m.dump(-1, ' ', false, json::error_handler_t::replace));
    out.flush();
  };
  std::string body, error;
  for (;;) {
    if (!reader.MoreWaiting()) {
      server.Idle();
      send();
    }
    const MessageReader::Status status = reader.Next(body, error);
    if (status == MessageReader::Status::kEnd) return 1;  // no exit: the client went away
    if (status == MessageReader::Status::kBadFrame)
      server.ReceiveBadFrame(error);
    else
      server.Receive(body);
    send();
    if (server.exit_status()) return *server.exit_status();
    if (!out) return 1;
  }
}

}  // namespace beresta
