#include "cli/quest_outline.h"

#include <algorithm>

#include "base/text.h"
#include "host/quest_encoding.h"
#include "runtime/engine.h"
#include "runtime/statements.h"
#include "runtime/tokenizer.h"

namespace beresta {
namespace {

bool IsBlankSpan(const TokenSpan& s) {
  return s.text.empty() || s.text == " ";
}

bool IsWordSpan(const TokenSpan& s) {
  return s.kind == kTokenWord;
}

// Cuts one line's tokens into statements as the splitter does and notes
// where each label, jump, name and item stands.
class LineOutliner {
 public:
  LineOutliner(QuestOutline& out, std::size_t line, const std::vector<TokenSpan>& spans)
      : out_(out), line_(line), s_(spans), roles_(spans.size()) {}

  // Returns whether the line is a label line.
  bool Run(const std::optional<std::size_t>& label) {
    std::size_t i = 0;
    while (i < s_.size() && IsBlankSpan(s_[i])) ++i;
    if (i == s_.size()) return false;
    if (s_[i].text == ":") {
      if (label) LabelName(i + 1, *label);
      Colour();
      return true;
    }
    if (LowerAscii(s_[i].text) == "if") {
      Statement(i, s_.size());  // an if line stays whole
    } else {
      std::size_t b = i;
      for (std::size_t k = i; k <= s_.size(); ++k) {
        if (k == s_.size() || s_[k].text == "&") {
          Statement(b, k);
          b = k + 1;
        }
      }
    }
    Colour();
    return false;
  }

 private:
  void Set(std::size_t i, TokenRole role, bool declaration = false) {
    if (!roles_[i] && !IsBlankSpan(s_[i])) roles_[i] = {role, declaration};
  }

  TextRange Range(std::size_t b, std::size_t e) const {
    return {line_, s_[b].begin, s_[e - 1].end};
  }

  // Narrows [b, e) to its first and last tokens that are no blank.
  bool TrimSpans(std::size_t& b, std::size_t& e) const {
    while (b < e && IsBlankSpan(s_[b])) ++b;
    while (e > b && IsBlankSpan(s_[e - 1])) --e;
    return b < e;
  }

  std::string Join(std::size_t b, std::size_t e) const {
    std::string text;
    for (std::size_t i = b; i < e; ++i) text += s_[i].text;
    return Trim(text);
  }

  std::size_t Find(std::size_t b, std::size_t e, std::string_view text) const {
    for (std::size_t i = b; i < e; ++i)
      if (s_[i].text == text) return i;
    return e;
  }

  void LabelName(std::size_t b, std::size_t label) {
    std::size_t e = s_.size();
    LabelSite& site = out_.labels[label];
    if (TrimSpans(b, e)) {
      site.name_range = Range(b, e);
      for (std::size_t i = b; i < e; ++i) Set(i, TokenRole::kLabel, true);
    } else {
      site.name_range = {line_, s_.empty() ? 0 : s_.back().end, s_.empty() ? 0 : s_.back().end};
    }
  }

  // A statement of the line itself (`top`) or of an if's branch, whose
  // groups the if has seen.
  void Statement(std::size_t b, std::size_t e, bool top = true) {
    while (b < e && IsBlankSpan(s_[b])) ++b;
    if (b == e) return;
    if (top) Groups(b, e);
    const std::string word = LowerAscii(s_[b].text);
    if (word == "if") return If(b, e);
    const StatementRow* row = IsWordSpan(s_[b]) ? FindStatement(word) : nullptr;
    if (row) Set(b, TokenRole::kKeyword);
    if (word == "goto" || word == "proc") {
      Jump(word, b + 1, e);
    } else if (word == "btn") {
      Jump(word, b + 1, Find(b + 1, e, ","));
    } else if (word == "inv") {
      Item(b + 1, e);
    } else if (word == "instr") {
      const std::size_t eq = Find(b + 1, e, "=");
      Name(b + 1, eq, true);
    } else if (word == "input") {
      Name(b + 1, e, true);
    } else if (!row) {
      const std::size_t eq = Find(b, e, "=");
      if (eq == e) return;
      Name(b, eq, true);
      for (std::size_t i = eq + 1; i < e; ++i)
        if (IsWordSpan(s_[i])) Name(i, i + 1, false);
    }
  }

  // The condition up to "then", the then-part up to the "else" that no
  // inner "if" claims, and the else-part.
  void If(std::size_t b, std::size_t e) {
    Set(b, TokenRole::kKeyword);
    const std::size_t then = Find(b + 1, e, "then");
    for (std::size_t i = b + 1; i < then; ++i) {
      if (s_[i].text == "and" || s_[i].text == "or" || s_[i].text == "not")
        Set(i, TokenRole::kKeyword);
      else if (IsWordSpan(s_[i]))
        Name(i, i + 1, false);
    }
    if (then == e) return;
    Set(then, TokenRole::kKeyword);
    int ifs = 0, elses = 0;
    std::size_t otherwise = e;
    for (std::size_t i = then + 1; i < e; ++i) {
      if (s_[i].text == "if") ++ifs;
      if (s_[i].text == "else" && ++elses - 1 == ifs) {
        otherwise = i;
        break;
      }
    }
    Branch(then + 1, otherwise);
    if (otherwise < e) {
      Set(otherwise, TokenRole::kKeyword);
      Branch(otherwise + 1, e);
    }
  }

  // A branch's statements, cut at "&" until an inner if or else.
  void Branch(std::size_t b, std::size_t e) {
    std::size_t start = b;
    for (std::size_t i = b; i < e; ++i) {
      if (s_[i].text == "if" || s_[i].text == "else") break;
      if (s_[i].text == "&") {
        Statement(start, i, false);
        start = i + 1;
      }
    }
    Statement(start, e, false);
  }

  void Groups(std::size_t b, std::size_t e) {
    int depth = 0;
    for (std::size_t i = b; i < e; ++i) {
      if (s_[i].text == "#") {
        ++depth;
        Set(i, TokenRole::kGroup);
      } else if (s_[i].text == "$" && depth > 0) {
        --depth;
        Set(i, TokenRole::kGroup);
      } else if (depth > 0 && IsWordSpan(s_[i])) {
        Name(i, i + 1, false);
      }
    }
  }

  void Jump(const std::string& kind, std::size_t b, std::size_t e) {
    if (!TrimSpans(b, e)) return;
    const std::string target = Join(b, e);
    const std::optional<std::string> key = JumpKey(target);
    out_.jumps.push_back({kind, target, key, Range(b, e)});
    if (key) out_.jumps_by_key[*key].push_back(out_.jumps.size() - 1);
    for (std::size_t i = b; i < e; ++i) Set(i, TokenRole::kLabel);
  }

  // "inv+ apple", "inv- apple", "inv+ 3, apple".
  void Item(std::size_t b, std::size_t e) {
    if (b >= e || (s_[b].text != "+" && s_[b].text != "-")) return;
    const std::size_t comma = Find(b + 1, e, ",");
    std::size_t from = comma < e ? comma + 1 : b + 1;
    if (!TrimSpans(from, e)) return;
    out_.items.push_back({Join(from, e), Range(from, e)});
    for (std::size_t i = from; i < e; ++i) Set(i, TokenRole::kItem);
  }

  void Name(std::size_t b, std::size_t e, bool stored) {
    if (!TrimSpans(b, e) || roles_[b]) return;  // a group's name is read once
    const std::string name = Join(b, e);
    if (name.find('#') != std::string::npos) return;  // made when it runs
    out_.variables.push_back({name, LowerCaseCyr(name), Range(b, e), stored});
    for (std::size_t i = b; i < e; ++i) Set(i, TokenRole::kVariable, stored);
  }

  void Colour() {
    for (std::size_t i = 0; i < s_.size(); ++i) {
      if (s_[i].kind == kTokenQuoted) Set(i, TokenRole::kString);
      if (s_[i].kind == kTokenInteger || s_[i].kind == kTokenNumber) Set(i, TokenRole::kNumber);
      if (roles_[i] && s_[i].end > s_[i].begin)
        out_.colours.push_back({{line_, s_[i].begin, s_[i].end}, roles_[i]->role, roles_[i]->decl});
    }
  }

  struct Role {
    TokenRole role;
    bool decl;
  };
  QuestOutline& out_;
  std::size_t line_;
  const std::vector<TokenSpan>& s_;
  std::vector<std::optional<Role>> roles_;
};

template <typename Site>
const Site* SiteAt(const std::vector<Site>& sites, std::size_t line, std::size_t column) {
  // Sites are in line order: look only at the line's own.
  auto it = std::lower_bound(sites.begin(), sites.end(), line,
                             [](const Site& s, std::size_t l) { return s.range.line < l; });
  for (; it != sites.end() && it->range.line == line; ++it)
    if (it->range.Contains(line, column)) return &*it;
  return nullptr;
}

}  // namespace

QuestOutline OutlineQuest(const QuestSource& source) {
  QuestOutline out;
  std::vector<std::optional<std::size_t>> label_of_line(source.lines.size());
  for (std::size_t i = 0; i < source.labels.size(); ++i) {
    const room& r = source.labels[i];
    label_of_line[static_cast<std::size_t>(r.line)] = i;
    out.labels.push_back({r.name, JumpKey(r.name), {static_cast<std::size_t>(r.line), 0, 0}, 0});
    if (out.labels.back().key) out.labels_by_key[*out.labels.back().key].push_back(i);
  }
  for (std::size_t i = 0; i < out.labels.size(); ++i)
    out.labels[i].last_line =
        i + 1 < out.labels.size() ? out.labels[i + 1].name_range.line - 1 : source.lines.size() - 1;
  for (std::size_t n = 0; n < source.lines.size(); ++n) {
    if (source.lines[n].size() > kLongestLine) continue;
    const std::vector<TokenSpan> spans = TokenSpans(source.lines[n]);
    LineOutliner(out, n, spans).Run(label_of_line[n]);
  }
  return out;
}

const LabelSite* LabelAt(const QuestOutline& outline, std::size_t line, std::size_t column) {
  for (const LabelSite& label : outline.labels)
    if (label.name_range.Contains(line, column)) return &label;
  return nullptr;
}

const JumpSite* JumpAt(const QuestOutline& outline, std::size_t line, std::size_t column) {
  return SiteAt(outline.jumps, line, column);
}

const NameSite* VariableAt(const QuestOutline& outline, std::size_t line, std::size_t column) {
  return SiteAt(outline.variables, line, column);
}

std::optional<std::string> LabelKeyAt(const QuestOutline& outline, std::size_t line,
                                      std::size_t column) {
  if (const JumpSite* jump = JumpAt(outline, line, column)) return jump->key;
  if (const LabelSite* label = LabelAt(outline, line, column)) return label->key;
  return std::nullopt;
}

std::optional<TextRange> FindingRange(const QuestSource& source, const Finding& finding) {
  if (finding.line == 0 || finding.line > source.lines.size()) return std::nullopt;
  const std::size_t n = finding.line - 1;
  const std::string& line = source.lines[n];
  // The English wording points the same in every language.
  const std::string& message = finding.english.empty() ? finding.message : finding.english;
  // The quoted pieces in turn: «"<" and ">" compare texts» points at the one
  // the line holds.
  for (std::size_t open = message.find('"'); open != std::string::npos;) {
    const std::size_t close = message.find('"', open + 1);
    if (close == std::string::npos) break;
    std::string piece = message.substr(open + 1, close - open - 1);
    if (piece.ends_with("…")) piece.resize(piece.size() - std::string_view("…").size());
    std::size_t replaced = 0;
    piece = Utf8ToCp1251Lossy(piece, replaced);
    const std::size_t at = piece.empty() ? std::string::npos : line.find(piece);
    if (at != std::string::npos) return TextRange{n, at, at + piece.size()};
    open = message.find('"', close + 1);
  }
  if (line.size() <= kLongestLine) {
    // "btn without a caption", "inv+ needs a blank", "if without \"then\"".
    std::string word = message.substr(0, message.find(' '));
    while (!word.empty() && (word.back() == '+' || word.back() == '-')) word.pop_back();
    if (FindStatement(word))
      for (const TokenSpan& span : TokenSpans(line))
        if (span.kind == kTokenWord && LowerAscii(span.text) == word)
          return TextRange{n, span.begin, span.end};
  }
  std::size_t b = 0, e = line.size();
  while (b < e && IsBlank(line[b])) ++b;
  while (e > b && IsBlank(line[e - 1])) --e;
  return TextRange{n, b, e};
}

}  // namespace beresta
