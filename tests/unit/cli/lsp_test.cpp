// The language server's pieces: token places, the outline, the message
// frames, UTF-16 columns, documents read as the loader reads files, and the
// server's answers for a large quest.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli/lsp_document.h"
#include "cli/lsp_protocol.h"
#include "cli/lsp_server.h"
#include "cli/quest_outline.h"
#include "host/cp1251.h"
#include "runtime/tokenizer.h"
#include "support/quest_bytes.h"
#include "support/scratch_dir.h"

namespace beresta {
namespace {

using nlohmann::json;
using testing_support::QuestBytes;

TEST(TokenSpans, EachTokenKnowsItsBytesAndTheTextsAreTokenizes) {
  struct Case {
    std::string line;
    std::vector<std::pair<std::size_t, std::size_t>> places;
  };
  const std::vector<Case> cases = {
      {"pln Hi", {{0, 3}, {3, 4}, {4, 6}}},
      {"  goto\thall", {{0, 1}, {1, 2}, {2, 6}, {7, 11}}},
      {"p \"a \"\"b\"\" c\" x", {{0, 1}, {1, 2}, {2, 13}, {13, 14}, {14, 15}}},
      {"x=-12.5e3s+y", {{0, 1}, {1, 2}, {2, 10}, {10, 11}, {11, 12}}},
      {"btn \"open", {{0, 3}, {3, 4}, {4, 9}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const std::vector<TokenSpan> spans = TokenSpans(c.line);
    ASSERT_EQ(spans.size(), c.places.size()) << c.line;
    tokens texts, expected;
    for (std::size_t i = 0; i < spans.size(); ++i) {
      EXPECT_EQ(std::make_pair(spans[i].begin, spans[i].end), c.places[i]) << c.line << " #" << i;
      if (!texts.empty() || (spans[i].text != " " && !spans[i].text.empty()))
        texts.push_back(spans[i].text);
    }
    TokenizeText(c.line, expected);
    EXPECT_EQ(texts, expected) << c.line;
  }
  EXPECT_NO_THROW(TokenSpans(std::string(kLongestLine, 'a')));
  EXPECT_ANY_THROW(TokenSpans(std::string(kLongestLine + 1, 'a')));
}

QuestOutline Outline(const std::vector<std::string>& lines, QuestSource* keep = nullptr) {
  QuestSource source = QuestSourceFromBytes("q.qst", QuestBytes(lines));
  QuestOutline outline = OutlineQuest(source);
  if (keep) *keep = std::move(source);
  return outline;
}

TEST(QuestOutline, FindsJumpsNamesAndItemsWhereTheyStand) {
  struct Jump {
    std::string kind, key;
    std::size_t line, begin, end;
  };
  const QuestOutline o = Outline({
      ":Start",                                           // 0
      "btn \"Dark  Forest\", Go & goto  start ",          // 1
      "if a=1 then goto x & proc y else goto z & pln w",  // 2
      "goto room#n$",                                     // 3
      "inv+ 3, лампа & inv- лампа",                       // 4
      "gold=gold+price & instr name=Bob & input age",     // 5
      "pln #%name$ and #gold$",                           // 6
      ":  Dark  Forest  ",                                // 7
  });
  const std::vector<Jump> jumps = {
      {"btn", "dark  forest", 1, 4, 18}, {"goto", "start", 1, 31, 36}, {"goto", "x", 2, 17, 18},
      {"proc", "y", 2, 26, 27},          {"goto", "z", 2, 38, 39},
  };
  ASSERT_EQ(o.jumps.size(), jumps.size() + 1);
  for (std::size_t i = 0; i < jumps.size(); ++i) {
    const JumpSite& j = o.jumps[i];
    EXPECT_EQ(j.kind, jumps[i].kind) << i;
    EXPECT_EQ(j.key.value_or("?"), jumps[i].key) << i;
    EXPECT_EQ(j.range.line, jumps[i].line) << i;
    EXPECT_EQ(j.range.begin, jumps[i].begin) << i;
    EXPECT_EQ(j.range.end, jumps[i].end) << i;
  }
  EXPECT_FALSE(o.jumps.back().key) << "a target with a group is known only when it runs";
  EXPECT_EQ(o.labels.at(1).name_range.begin, 3u);
  EXPECT_EQ(o.labels.at(1).name_range.end, 15u);
  EXPECT_EQ(o.labels_by_key.at("dark  forest"), std::vector<std::size_t>{1});
  EXPECT_EQ(o.jumps_by_key.at("dark  forest"), std::vector<std::size_t>{0});

  ASSERT_EQ(o.items.size(), 2u);
  EXPECT_EQ(Cp1251ToUtf8(o.items[0].name), "лампа");
  EXPECT_EQ(o.items[0].range.begin, 8u);

  std::vector<std::string> names;
  for (const NameSite& v : o.variables)
    names.push_back(std::to_string(v.range.line) + (v.stored ? " stores " : " reads ") + v.name);
  EXPECT_EQ(names, (std::vector<std::string>{"2 reads a", "3 reads n", "5 stores gold",
                                             "5 reads gold", "5 reads price", "5 stores name",
                                             "5 stores age", "6 reads name", "6 reads gold"}));
}

TEST(QuestOutline, ColoursStatementWordsOnlyAtAStatementsStart) {
  const QuestOutline o = Outline({"pln goto & goto a", "if x then pln \"s\" else 12"});
  std::vector<std::string> got;
  for (const ColouredSpan& c : o.colours)
    got.push_back(std::to_string(c.range.line) + ":" + std::to_string(c.range.begin) + "-" +
                  std::to_string(c.range.end) + " " + std::to_string(static_cast<int>(c.role)));
  using R = TokenRole;
  const auto at = [](int line, int b, int e, R r) {
    return std::to_string(line) + ":" + std::to_string(b) + "-" + std::to_string(e) + " " +
           std::to_string(static_cast<int>(r));
  };
  EXPECT_EQ(got, (std::vector<std::string>{at(0, 0, 3, R::kKeyword), at(0, 11, 15, R::kKeyword),
                                           at(0, 16, 17, R::kLabel), at(1, 0, 2, R::kKeyword),
                                           at(1, 3, 4, R::kVariable), at(1, 5, 9, R::kKeyword),
                                           at(1, 10, 13, R::kKeyword), at(1, 14, 17, R::kString),
                                           at(1, 18, 22, R::kKeyword), at(1, 23, 25, R::kNumber)}));
}

TEST(QuestOutline, FindingsPointAtTheirWords) {
  QuestSource source;
  Outline({":a", "goto hall & pln x", "btn a,", "if a>b then pln x", "pln x"}, &source);
  struct Case {
    Finding finding;
    std::size_t line, begin, end;
  };
  const std::vector<Case> cases = {
      {{2, true, "goto \"hall\": there is no such label", "", ""}, 1, 5, 9},
      {{3, true, "btn without a caption: its link can never be clicked", "", ""}, 2, 0, 3},
      {{4, false, "\"<\" and \">\" compare texts byte by byte", "", ""}, 3, 4, 5},
      {{5, false, "something about the line", "", ""}, 4, 0, 5},
      // In Russian the English wording points.
      {{2, true, "\"x\" такой метки нет", "missing-label", "goto \"hall\": there is no such label"},
       1,
       5,
       9},
      {{3, true, "по ссылке btn без подписи", "btn-no-caption", "btn without a caption"}, 2, 0, 3},
  };
  for (const Case& c : cases) {
    const std::optional<TextRange> r = FindingRange(source, c.finding);
    ASSERT_TRUE(r) << c.finding.message;
    EXPECT_EQ(r->line, c.line) << c.finding.message;
    EXPECT_EQ(r->begin, c.begin) << c.finding.message;
    EXPECT_EQ(r->end, c.end) << c.finding.message;
  }
  EXPECT_FALSE(FindingRange(source, {0, true, "the file", "", ""}));
  EXPECT_FALSE(FindingRange(source, {99, true, "past the end", "", ""}));
}

TEST(Utf16Columns, CountSurrogatePairsAndBadBytesAsTheConversionDoes) {
  const std::string text =
      "a\xD0\xB6\xF0\x9F\x98\x80\xFF"
      "b";  // a, zhe, emoji, bad byte, b
  EXPECT_EQ(Utf16Units(text, 0), 0u);
  EXPECT_EQ(Utf16Units(text, 2), 2u);
  EXPECT_EQ(Utf16Units(text, 3), 4u);
  EXPECT_EQ(Utf16Units(text, 5), 6u);
  EXPECT_EQ(Utf16Units(text, 99), 6u);
  EXPECT_EQ(CharactersInUnits(text, 3), 3u) << "inside the pair: after it";
  EXPECT_EQ(CharactersInUnits(text, 4), 3u);
  EXPECT_EQ(CharactersInUnits(text, 99), 5u);
  EXPECT_EQ(ByteOfCharacter(text, 3), 7u);
  EXPECT_EQ(ByteOfCharacter(text, 4), 8u);
}

// Writes the bytes into a pipe, closes it and reads every frame back.
std::vector<std::string> ReadFrames(const std::string& bytes, std::size_t max_body = 1000) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fds[1]);
  MessageReader reader(fds[0], max_body);
  std::vector<std::string> got;
  std::string body, error;
  for (int guard = 0; guard < 100; ++guard) {
    const MessageReader::Status status = reader.Next(body, error);
    if (status == MessageReader::Status::kEnd) break;
    got.push_back(status == MessageReader::Status::kMessage ? body : "error: " + error);
  }
  ::close(fds[0]);
  return got;
}

TEST(MessageReader, ReadsFramesAndGoesOnAfterBadOnes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"two in a row", FrameMessage("{}") + FrameMessage("[1]"), {"{}", "[1]"}},
      {"other headers, any case",
       "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\ncontent-length: 2\r\n\r\n{}",
       {"{}"}},
      {"no length",
       "X: 1\r\n\r\n{}" + FrameMessage("ok"),
       {"error: a message without Content-Length", "ok"}},
      {"a length no number",
       "Content-Length: 1x\r\n\r\n{}" + FrameMessage("ok"),
       {"error: a Content-Length that is no number", "ok"}},
      {"too long a message: its bytes are passed over",
       "Content-Length: 1001\r\n\r\n" + std::string(1001, 'x') + FrameMessage("ok"),
       {"error: a message of 1001 bytes, more than 1000 bytes", "ok"}},
      {"the input ends inside a body",
       "Content-Length: 10\r\n\r\n{}",
       {"error: the input ended inside a message"}},
      {"the input ends inside the headers",
       "Content-Length: 10\r\n",
       {"error: the input ended inside a message's headers"}},
      {"headers without an end",
       std::string(9000, 'h') + FrameMessage("ok"),
       {"error: a header block without an end", "ok"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadFrames(c.bytes), c.expected) << c.name;
}

std::filesystem::path TempFile(const testing_support::ScratchDir& dir, const std::string& name,
                               const std::string& bytes) {
  const std::filesystem::path path = dir.path() / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::vector<std::string> Messages(LspDocument& doc) {
  std::vector<std::string> got;
  for (const Finding& f : doc.findings()) got.push_back(std::to_string(f.line) + " " + f.message);
  return got;
}

TEST(LspDocument, ReadsTheEditorsTextAsTheLoaderReadsTheFileOnDisk) {
  const std::string utf8 = ":старт\npln Привет\nend\n";
  std::string cp1251;
  ASSERT_TRUE(Utf8ToCp1251(utf8, cp1251));
  // A Windows-1251 file: the editor's text is that file, with no note.
  const testing_support::ScratchDir dir("lsp-document");
  const std::filesystem::path on_disk = TempFile(dir, "cp1251.qst", cp1251);
  LspDocument doc(on_disk.string(), utf8, ReadDiskForm(on_disk.string()));
  EXPECT_EQ(Messages(doc), std::vector<std::string>{});
  ASSERT_TRUE(doc.source());
  EXPECT_EQ(doc.source()->lines[0], cp1251.substr(0, cp1251.find('\n')));
  // A UTF-8 file and one with the byte order mark: check's notes on them.
  const std::filesystem::path as_utf8 = TempFile(dir, "utf8.qst", utf8);
  LspDocument utf8_doc(as_utf8.string(), utf8, ReadDiskForm(as_utf8.string()));
  ASSERT_EQ(Messages(utf8_doc).size(), 1u);
  EXPECT_NE(Messages(utf8_doc)[0].find("read as UTF-8"), std::string::npos);
  const std::filesystem::path with_bom = TempFile(dir, "bom.qst", "\xEF\xBB\xBF" + utf8);
  LspDocument bom_doc(with_bom.string(), utf8, ReadDiskForm(with_bom.string()));
  ASSERT_EQ(Messages(bom_doc).size(), 1u);
  EXPECT_NE(Messages(bom_doc)[0].find("byte order mark"), std::string::npos);
  EXPECT_EQ(bom_doc.outline().labels.at(0).name_range.begin, 1u) << "the mark is no part of line 0";
  // A text with a character that Windows-1251 lacks is no UTF-8 quest to the
  // loader: its bytes are read as they stand, and the columns count bytes.
  LspDocument emoji(on_disk.string(), ":a\npln \xF0\x9F\x98\x80 x\n",
                    ReadDiskForm(on_disk.string()));
  EXPECT_EQ(Messages(emoji), std::vector<std::string>{});
  EXPECT_EQ(emoji.PositionOf(1, 9).character, 7u);
  EXPECT_EQ(emoji.ColumnOf({1, 7}), 9u);
  // A text that Windows-1251 cannot hold, in a file with the mark, is read
  // as UTF-8, with the count.
  LspDocument marked(with_bom.string(), ":a\npln \xF0\x9F\x98\x80 x\n",
                     ReadDiskForm(with_bom.string()));
  ASSERT_EQ(Messages(marked).size(), 1u);
  EXPECT_NE(Messages(marked)[0].find("1 characters"), std::string::npos);
  EXPECT_EQ(marked.PositionOf(1, 6).character, 7u);
  EXPECT_EQ(marked.ColumnOf({1, 7}), 6u);
  // An editor that read the Windows-1251 file as UTF-8 is told so.
  LspDocument misread(on_disk.string(), ":\xEF\xBF\xBD\xEF\xBF\xBD\n",
                      ReadDiskForm(on_disk.string()));
  ASSERT_FALSE(Messages(misread).empty());
  EXPECT_NE(Messages(misread)[0].find("reopen it with the encoding Windows-1251"),
            std::string::npos);
}

TEST(LspDocument, EditsInTheEditorsPositionsAndTheLoadersBound) {
  LspDocument doc("q.qst", ":a\r\npln \xF0\x9F\x98\x80 b\rgoto a", DiskForm{});
  doc.Edit({1, 7}, {1, 8}, "c");  // after the emoji's two units and its blank
  EXPECT_EQ(doc.text(), ":a\r\npln \xF0\x9F\x98\x80 c\rgoto a");
  doc.Edit({2, 5}, {2, 99}, "zz\nend");
  EXPECT_EQ(doc.text(), ":a\r\npln \xF0\x9F\x98\x80 c\rgoto zz\nend");
  EXPECT_EQ(doc.line_count(), 4u);
  doc.Edit({9, 0}, {9, 0}, "!");
  EXPECT_EQ(doc.text().back(), '!') << "a place past the end is the end";

  LspDocument big("big.qst", std::string(101, 'x'), DiskForm{}, 100);
  EXPECT_EQ(big.source(), nullptr);
  EXPECT_EQ(big.refusal(), "Quest file \"big.qst\" is larger than 100 bytes");
  ASSERT_EQ(big.findings().size(), 1u);
  EXPECT_TRUE(big.outline().labels.empty());
}

TEST(LspServer, AnswersForAQuestOfManyLocations) {
  LspServer server;
  server.Receive(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  constexpr int kLocations = 2000;
  std::string text;
  for (int i = 0; i < kLocations; ++i)
    text += ":l" + std::to_string(i) + "\npln #v" + std::to_string(i) + "$\nbtn l" +
            std::to_string((i + 1) % kLocations) + ", next\nend\n";
  text += "goto nowhere\n";
  const json open = {{"jsonrpc", "2.0"},
                     {"method", "textDocument/didOpen"},
                     {"params", {{"textDocument", {{"uri", "untitled:big"}, {"text", text}}}}}};
  server.Receive(open.dump());
  server.Idle();
  std::vector<json> out = server.TakeOutgoing();
  ASSERT_EQ(out.size(), 2u);
  const json& diagnostics = out[1]["params"]["diagnostics"];
  ASSERT_EQ(diagnostics.size(), 1u) << diagnostics.dump();
  EXPECT_EQ(diagnostics[0]["range"]["start"]["line"], 4 * kLocations);
  server.Receive(
      R"({"jsonrpc":"2.0","id":2,"method":"textDocument/documentSymbol","params":{"textDocument":{"uri":"untitled:big"}}})");
  server.Receive(
      R"({"jsonrpc":"2.0","id":3,"method":"textDocument/references","params":{"textDocument":{"uri":"untitled:big"},"position":{"line":0,"character":2}}})");
  out = server.TakeOutgoing();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0]["result"].size(), static_cast<std::size_t>(kLocations));
  EXPECT_EQ(out[0]["result"][kLocations - 1]["detail"], "lines 7997–8001");
  EXPECT_EQ(out[1]["result"].size(), 1u);
  EXPECT_EQ(out[1]["result"][0]["range"]["start"]["line"], 4 * kLocations - 2);
}

// The client's initialize names the language of the diagnostics, hovers and
// outline; the diagnostic's code and place are the same in each.
TEST(LspServer, TheClientsLocaleNamesTheLanguage) {
  const struct {
    const char* params;
    Language start;
    std::string message, hover, detail;
  } cases[] = {
      {R"({})", Language::kEnglish, "goto \"nowhere\": there is no such label",
       "There is no label of this name.", "lines 1–2"},
      {R"({"locale":"ru"})", Language::kEnglish, "goto \"nowhere\": такой метки нет",
       "Метки с таким именем нет.", "строки 1–2"},
      {R"({"locale":"en-US"})", Language::kRussian, "goto \"nowhere\": there is no such label",
       "There is no label of this name.", "lines 1–2"},
      {R"({"locale":7})", Language::kRussian, "goto \"nowhere\": такой метки нет",
       "Метки с таким именем нет.", "строки 1–2"},
  };
  for (const auto& c : cases) {
    LspServer server(c.start);
    server.Receive(std::string(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":)") +
                   c.params + "}");
    const json open = {
        {"jsonrpc", "2.0"},
        {"method", "textDocument/didOpen"},
        {"params", {{"textDocument", {{"uri", "untitled:q"}, {"text", ":a\ngoto nowhere\n"}}}}}};
    server.Receive(open.dump());
    server.Idle();
    std::vector<json> out = server.TakeOutgoing();
    ASSERT_EQ(out.size(), 2u) << c.params;
    const json& diagnostic = out[1]["params"]["diagnostics"].at(0);
    EXPECT_EQ(diagnostic["message"], c.message) << c.params;
    EXPECT_EQ(diagnostic["code"], "missing-label");
    EXPECT_EQ(diagnostic["range"]["start"]["character"], 5) << c.params;
    server.Receive(
        R"({"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":{"textDocument":{"uri":"untitled:q"},"position":{"line":1,"character":7}}})");
    server.Receive(
        R"({"jsonrpc":"2.0","id":3,"method":"textDocument/documentSymbol","params":{"textDocument":{"uri":"untitled:q"}}})");
    out = server.TakeOutgoing();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]["result"]["contents"]["value"], c.hover) << out[0].dump();
    EXPECT_EQ(out[1]["result"][0]["detail"], c.detail);
  }
}

TEST(LspServer, FileUrisBecomePaths) {
  EXPECT_EQ(PathOfUri("file:///home/a%20b/%D0%BA.qst"), "/home/a b/\xD0\xBA.qst");
  EXPECT_EQ(PathOfUri("file://host/x.qst"), "");
  EXPECT_EQ(PathOfUri("untitled:1"), "");
  EXPECT_EQ(PathOfUri("file:///bad%zz"), "/bad%zz");
}

}  // namespace
}  // namespace beresta
