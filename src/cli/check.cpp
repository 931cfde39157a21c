#include "cli/check.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>

#include "arith/inline_arithmetic.h"
#include "base/number_text.h"
#include "base/quest_error.h"
#include "base/text.h"
#include "cli/terminal_text.h"
#include "host/cp1251.h"

namespace beresta {
namespace {

constexpr std::size_t kQuoteLength = 40;

// A piece of quest text in a message: UTF-8, escaped, cut short.
std::string Quote(const std::string& bytes) {
  std::string text = TerminalText(bytes);
  std::size_t characters = 0, i = 0;
  // Counts only bytes that begin a UTF-8 character and stops at the first byte of the 41st, so the
  // cut never splits a character. A text of exactly 40 characters runs to the end and gets no
  // ellipsis.
  for (; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == kQuoteLength) break;
  if (i < text.size()) text = text.substr(0, i) + "…";
  return "\"" + text + "\"";
}

bool IsWordByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' ||
         b == '?' || b >= 0xC0;
}

// Words that start a statement or a branch; run into the next word they are
// another word.
bool IsKeyword(const std::string& lower) {
  return IsCommandWord(lower) || lower == "end" || lower == "invkill" || lower == "perkill" ||
         lower == "then" || lower == "else";
}

// Checks the digits before converting, because strtoll would skip leading blanks and stop quietly
// at a letter. A sign alone or an empty text is refused. ERANGE catches what overflows long long,
// the range test what overflows int: "+5" passes, and with a 32-bit int "2147483648" does not.
bool IsIntegerText(const std::string& text) {
  std::size_t i = text.size() > 0 && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (i == text.size()) return false;
  for (std::size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return false;
  errno = 0;
  const long long n = std::strtoll(text.c_str(), nullptr, 10);
  return errno != ERANGE && n >= INT_MIN && n <= INT_MAX;
}

// Whether a text opens a "#" group that no "$" closes.
bool HasUnclosedGroup(const std::string& text) {
  tokens toks;
  TokenizeText(text, toks);
  int depth = 0;
  for (const std::string& t : toks) {
    if (t == "#") ++depth;
    // A "$" with no group open is passed over, so it cannot cancel a "#" that comes after it.
    if (t == "$" && depth > 0) --depth;
  }
  return depth > 0;
}

// Whether a condition orders two operands with "<" or ">" (not "<>"),
// neither of which is 0: conditions compare texts, so such an order of
// numbers holds only while they have as many digits.
bool OrdersNumbersAsTexts(const std::string& condition) {
  tokens toks;
  TokenizeText(condition, toks);
  const auto is_comparison = [&](std::size_t i) {
    return !toks[i].empty() && (toks[i][0] == '<' || toks[i][0] == '=' || toks[i][0] == '>');
  };
  // The nearest word before `from` (exclusive) or from `from` on.
  const auto before = [&](std::size_t from) {
    // The test comes before the decrement, so a start at 0 ends the search instead of wrapping
    // round.
    while (from-- > 0)
      if (!Trim(toks[from]).empty()) return Trim(toks[from]);
    return std::string();
  };
  const auto after = [&](std::size_t from) {
    for (; from < toks.size(); ++from)
      if (!Trim(toks[from]).empty()) return Trim(toks[from]);
    return std::string();
  };
  for (std::size_t i = 0; i < toks.size(); ++i) {
    if (!is_comparison(i)) continue;
    // Neighbouring comparison tokens are joined into one operator: "<" followed by ">" becomes
    // "<>", which tests for difference and not for order.
    std::size_t end = i;
    std::string op;
    while (end < toks.size() && is_comparison(end)) op += toks[end++];
    const bool orders = op.find_first_of("<>") != std::string::npos && op != "<>";
    if (orders && before(i) != "0" && after(end) != "0") return true;
    // The loop's own step then skips the token at end as well, which loses nothing: the joining
    // stopped there because it is no comparison.
    i = end;
  }
  return false;
}

// One comparison of a condition: its two operands, trimmed, and whether it
// has a comparison operator at all.
struct Comparison {
  std::string text, left, right;
  bool has_operator = false;
  std::size_t left_tokens = 0, right_tokens = 0;  // the words of each, blanks aside
};

// The comparisons of a condition, cut at "and", "or" and "not" as the
// condition is.
std::vector<Comparison> Comparisons(const std::string& condition) {
  tokens toks;
  TokenizeText(condition, toks);
  std::vector<Comparison> list(1);
  for (const std::string& t : toks) {
    if (t == "and" || t == "or" || t == "not") {
      list.emplace_back();
      continue;
    }
    Comparison& c = list.back();
    c.text += t;
    if (!t.empty() && (t[0] == '<' || t[0] == '=' || t[0] == '>')) {
      c.has_operator = true;
      continue;
    }
    const bool word = !Trim(t).empty();
    (c.has_operator ? c.right : c.left) += t;
    if (word) ++(c.has_operator ? c.right_tokens : c.left_tokens);
  }
  for (Comparison& c : list) {
    c.text = Trim(c.text);
    c.left = Trim(c.left);
    c.right = Trim(c.right);
  }
  return list;
}

// A number, or arithmetic on numbers: the same whenever it is read.
bool IsConstant(const std::string& operand) {
  return !operand.empty() && IsArithmeticText(operand, false) &&
         operand.find_first_of("0123456789") != std::string::npos;
}

// Whether the standard conversion reads the text as a number.
bool IsDecimalNumber(const std::string& text) {
  try {
    ToFloat(text);
    return true;
  } catch (const QuestError&) {
    return false;
  }
}

// The word of an assignment holds the whole statement, as in "x=5": the name is what stands before
// the first "=", the value what follows it.
bool IsAssignment(const std::string& word) {
  return !IsCommandWord(word) && word.find('=') != std::string::npos;
}

// A word a value reads as a variable: it begins with a letter.
bool IsWord(const std::string& token) {
  // The token must not be empty; ValueWords tests that first. 0xA8 and 0xB8 are "Ё" and "ё", which
  // Windows-1251 keeps apart from the other Russian letters at 0xC0 and up.
  const auto c = static_cast<unsigned char>(token[0]);
  const bool latin = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  return latin || c == '_' || c >= 0xC0 || c == 0xA8 || c == 0xB8;
}

class Checker {
 public:
  Checker(const QuestSource& source, Language language) : source_(source), language_(language) {}

  std::vector<Finding> Run() {
    FileRules();
    LineRules();
    // Must come before the statement rules: a value may use a name that is stored only further
    // down, and ValueWords would report it if the set were still being filled.
    CollectStoredNames();
    ForEachStatement(source_, [this](const StatementSite& site) { StatementRules(site); });
    LabelRules();
    // Stable, so that findings on the same line stay in the order the rules made them.
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    // A member is not moved on return by itself, hence the explicit move; it leaves the checker
    // without its findings.
    return std::move(findings_);
  }

 private:
  // The arguments are plain text (quest text already quoted), the same in
  // every language.
  void Report(std::size_t line_index, bool error, const char* code, Message message,
              std::initializer_list<std::string_view> arguments = {}) {
    findings_.push_back({line_index + 1, error, Say(message, language_, arguments), code,
                         Say(message, Language::kEnglish, arguments)});
  }

  void FileRules() {
    const std::string& bytes = source_.bytes;
    // This player reads such a file as the author meant; one that reads
    // Windows-1251 only would not (a label behind the mark is no label).
    if (source_.conversion.from_utf8) {
      const Message read = source_.bom ? Message::kCheckUtf8WithBom : Message::kCheckUtf8;
      const std::size_t replaced = source_.conversion.replaced;
      Report(0, replaced > 0, "utf8-file", read);
      if (replaced > 0) {
        const std::string count = std::to_string(replaced);
        Finding& f = findings_.back();
        f.message += Say(Message::kCheckUtf8Replaced, language_, {count});
        f.english += Say(Message::kCheckUtf8Replaced, Language::kEnglish, {count});
      }
    } else if (const std::size_t lacking = LackingInUtf8Quest(source_.bytes); lacking > 0) {
      Report(0, true, "utf8-misread", Message::kCheckUtf8Misread, {std::to_string(lacking)});
    }
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string::npos) {
      std::size_t line = 0;  // the line breaks before the NUL
      for (std::size_t i = 0; i < nul; ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && bytes[i + 1] != '\n')) ++line;
      Report(line, false, "nul-byte", Message::kCheckNulByte);
    }
  }

  void LineRules() {
    for (std::size_t n = 0; n < source_.lines.size(); ++n) {
      const std::string& line = source_.lines[n];
      if (line.size() > kLongestLine) {
        Report(n, true, "long-line", Message::kCheckLongLine,
               {std::to_string(line.size()), std::to_string(kLongestLine)});
        continue;
      }
      tokens toks;
      TokenizeText(line, toks);
      RunTogetherWords(n, toks);
    }
  }

  // "pln<tab>Hello": the tab leaves no blank token, the tokens are joined into
  // the statement text and "plnHello" is one word that does nothing.
  void RunTogetherWords(std::size_t n, const tokens& toks) {
    // at a statement's start; at the start of one that "&" or the line begins
    bool at_start = true, at_line_start = true, in_if = false;
    for (std::size_t i = 0; i + 1 < toks.size(); ++i) {
      const std::string lower = LowerAscii(Trim(toks[i]));
      if (at_line_start && toks[i] != " ") in_if = lower == "if";
      const bool branch_word = in_if && (toks[i] == "then" || toks[i] == "else");
      if (IsKeyword(lower) && (at_start || branch_word) && !toks[i + 1].empty() &&
          IsWordByte(toks[i + 1][0]) && IsWordByte(toks[i].back())) {
        Report(n, true, "run-together", Message::kCheckRunTogether,
               {Quote(toks[i]), Quote(toks[i + 1]), Quote(toks[i] + toks[i + 1])});
      }
      if (toks[i] != " ") {
        at_line_start = toks[i] == "&" && !in_if;
        at_start = at_line_start || branch_word || (in_if && toks[i] == "&");
      }
    }
  }

  void StatementRules(const StatementSite& site) {
    const Statement& st = *site.statement;
    const tokens& toks = *site.toks;
    if (depth0_last_.size() <= site.line) depth0_last_.resize(site.line + 1, Last::kOther);
    if (site.branch_depth == 0)
      depth0_last_[site.line] = st.is_end           ? Last::kEnd
                                : st.word == "goto" ? Last::kGoto
                                                    : Last::kOther;
    if (site.after_stop && reported_after_end_.insert(site.line).second)
      Report(site.line, false, "never-runs", Message::kCheckTextAfterStop, {site.after_stop});
    if (st.is_end) {
      if (std::any_of(toks.begin() + 1, toks.end(), [](const std::string& t) { return t != " "; }))
        Report(site.line, false, "after-end", Message::kCheckWordsAfterEnd);
      return;
    }
    const std::string& w = st.word;
    if (w == "goto" || w == "proc" || w == "btn") Jump(site.line, w, st.args[0]);
    // A link's range covers its caption and one more character, and only its
    // second character on makes it hot: with no caption it is never clicked.
    if (w == "btn" && st.args.size() > 1 && Trim(st.args[1]).empty())
      Report(site.line, true, "btn-no-caption", Message::kCheckBtnNoCaption);
    if (w == "if" && std::find(toks.begin(), toks.end(), "then") == toks.end())
      Report(site.line, true, "if-no-then", Message::kCheckIfNoThen);
    if (w == "if" && OrdersNumbersAsTexts(st.args[0]))
      Report(site.line, false, "text-order", Message::kCheckTextOrder);
    if (w == "if" && std::find(toks.begin(), toks.end(), "then") != toks.end())
      ConditionRules(site.line, st.args[0]);
    if (w == "pause" || w == "anykey") WaitArgument(site.line, w, st.args[0]);
    if ((w == "input" || w == "instr") && st.args[0].empty())
      Report(site.line, true, "no-variable-name", Message::kCheckNoVariableName, {w});
    if (w == "inv")
      Inventory(site.line, st.args, std::find(toks.begin(), toks.end(), ",") != toks.end());
    if ((w.starts_with("invkill") && w != "invkill") ||
        (w.starts_with("perkill") && w != "perkill"))
      Report(site.line, true, "kill-run-on", Message::kCheckKillRunOn, {Quote(w), w.substr(0, 7)});
    Groups(site.line, st);
    ValueWords(site.line, st);
  }

  // A comparison reads a word as a variable: one the quest never stores
  // reads as 0, so «riddle=эхо» compares with 0 and holds for every word
  // that is no variable either. Two constants never change.
  void ConditionRules(std::size_t line, const std::string& condition) {
    for (const Comparison& c : Comparisons(condition)) {
      if (!c.has_operator) continue;
      if (IsConstant(c.left) && IsConstant(c.right)) {
        Report(line, false, "constant-condition", Message::kCheckConstantCondition,
               {Quote(c.text)});
        continue;
      }
      // The left operand that names an item is the inventory test.
      const std::string* words[] = {&c.left, &c.right};
      const std::size_t counts[] = {c.left_tokens, c.right_tokens};
      for (int side = 0; side < 2; ++side) {
        const std::string& word = *words[side];
        // Beside a number, the word is a variable never set, not a word meant.
        if (counts[side] != 1 || !IsBareWord(word) || IsConstant(*words[1 - side])) continue;
        if (side == 0 && items_.count(LowerCaseCyr(word))) continue;
        if (!UnstoredWord(word)) continue;
        Report(line, false, "unstored-word", Message::kCheckUnstoredWord,
               {Quote(word), TerminalText(word)});
        break;
      }
    }
  }

  // pause reads its argument as written, without groups; anykey ignores it.
  void WaitArgument(std::size_t line, const std::string& word, const std::string& arg) {
    if (word == "anykey") {
      if (!arg.empty() && arg.find('#') == std::string::npos && !IsDecimalNumber(arg))
        Report(line, false, "anykey-argument", Message::kCheckAnykeyArgument, {Quote(arg)});
      return;
    }
    if (IsDecimalNumber(arg)) return;
    Report(line, false, "pause-argument",
           arg.find('#') == std::string::npos ? Message::kCheckPauseNotNumber
                                              : Message::kCheckPauseGroup,
           {Quote(arg)});
  }

  // A word made of word characters only, beginning with a letter.
  static bool IsBareWord(const std::string& word) {
    if (word.empty() || !IsWord(word)) return false;
    return std::all_of(word.begin(), word.end(),
                       [](char ch) { return IsWordByte(ch) && ch != '?'; });
  }

  // Whether a word is read as a variable that no statement of the quest
  // stores (false where a computed name may store any word).
  bool UnstoredWord(const std::string& word) const {
    if (computed_name_) return false;
    const std::string key = LowerCaseCyr(word);
    return !(stored_names_.count(key) || key == "rnd" || key == "current_loc" ||
             key == "previous_loc" || key.starts_with("count_") || key.starts_with("inv_"));
  }

  // The names the quest stores values under, for the value words below.
  void CollectStoredNames() {
    ForEachStatement(source_, [this](const StatementSite& site) {
      const Statement& st = *site.statement;
      if (st.word == "inv" && st.args.size() == 2) {
        // The item is the last word of the statement, count or not.
        tokens toks;
        TokenizeText(st.args[0] + st.args[1], toks);
        if (!toks.empty()) items_.insert(LowerCaseCyr(Trim(toks.back())));
      }
      std::string name;
      if (st.word == "instr" || st.word == "input")
        name = st.args[0];
      else if (IsAssignment(st.word))
        name = st.word.substr(0, st.word.find('='));
      else
        return;
      if (name.find('#') != std::string::npos) computed_name_ = true;
      stored_names_.insert(LowerCaseCyr(Trim(name)));
    });
  }

  // An assignment reads every word of its value as a variable: one that the
  // quest never stores reads as 0 (and is made a variable holding 0), so
  // «title=hello» stores 0; only instr and input store words.
  void ValueWords(std::size_t line, const Statement& st) {
    if (computed_name_ || !IsAssignment(st.word)) return;
    const std::size_t eq = st.word.find('=');
    const std::string value = st.word.substr(eq + 1);
    if (value.find('#') != std::string::npos) return;
    tokens toks;
    TokenizeText(value, toks);
    for (const std::string& token : toks) {
      const std::string word = Trim(token);
      if (word.empty() || !IsWord(word)) continue;
      if (!UnstoredWord(word)) continue;
      Report(line, false, "unstored-value-word", Message::kCheckUnstoredValueWord,
             {Quote(word), Quote(Trim(st.word.substr(0, eq)))});
      return;
    }
  }

  void Groups(std::size_t line, const Statement& st) {
    const std::string& w = st.word;
    std::vector<const std::string*> texts;
    if (w == "pln" || w == "println" || w == "p" || w == "print" || w == "btn" || w == "goto" ||
        w == "proc" || w == "input" || w == "instr")
      for (const std::string& a : st.args) texts.push_back(&a);
    else if (!IsCommandWord(w) && w.find('=') != std::string::npos)
      texts.push_back(&w);
    for (const std::string* t : texts) {
      if (HasUnclosedGroup(*t)) {
        Report(line, false, "unclosed-group", Message::kCheckUnclosedGroup, {Quote(*t)});
        return;
      }
    }
  }

  void Jump(std::size_t line, const std::string& kind, const std::string& target) {
    if (target.find('#') != std::string::npos) {
      computed_target_ = true;
      return;
    }
    const std::optional<std::string> key = JumpKey(target);
    if (!key || key->empty()) {
      Report(line, true, "no-target", Message::kCheckNoTarget, {kind});
      return;
    }
    named_.insert(*key);
    if (!FindLabel(source_, *key)) missing_.push_back({line, kind, target});
  }

  void Inventory(std::size_t line, const tokens& args, bool has_comma) {
    const std::string sign = args[0].substr(0, 1);
    if (sign != "+" && sign != "-") {
      Report(line, true, "inv-sign", Message::kCheckInvSign);
      return;
    }
    tokens toks;
    TokenizeText(args[0] + args[1], toks);
    if (!has_comma) {
      if (toks.size() < 3)
        Report(line, true, "inv-blank", Message::kCheckInvBlank, {sign});
      else if (sign == "-" && toks.size() > 4)
        Report(line, true, "inv-item", Message::kCheckInvMinusOneWord);
      return;
    }
    const std::string count = Trim(args[0].substr(1));
    if (!IsIntegerText(count)) {
      Report(line, true, "inv-count", Message::kCheckInvCountNotNumber, {Quote(count), sign});
      return;
    }
    // The count and the item are joined before they are cut again, so an
    // item's first letters can run into the count ("3, sword" reads "3s").
    if (toks.size() == 4 && !IsIntegerText(Trim(toks[2]))) {
      Report(line, true, "inv-count", Message::kCheckInvCountRunsIn,
             {Quote(count), sign, Quote(Trim(toks[2]))});
    } else if (toks.size() > 4) {
      std::string item;
      for (std::size_t i = 2; i < toks.size(); ++i) item += toks[i];
      if (sign == "+")
        Report(line, true, "inv-item", Message::kCheckInvPlusOneWord, {Quote(Trim(item))});
      else
        Report(line, true, "inv-item", Message::kCheckInvMinusOneWord);
    }
  }

  void LabelRules() {
    bool computed_label = false;
    for (const room& r : source_.labels) computed_label |= r.name.find('#') != std::string::npos;
    if (!computed_label)
      for (const MissingTarget& m : missing_)
        Report(m.line, true, "missing-label", Message::kCheckMissingLabel,
               {m.kind, Quote(m.target)});

    std::set<std::string> seen;
    for (std::size_t i = 0; i < source_.labels.size(); ++i) {
      const room& r = source_.labels[i];
      const auto line = static_cast<std::size_t>(r.line);
      const std::optional<std::string> key = JumpKey(r.name);
      if (!key) continue;
      if (!seen.insert(*key).second) {
        Report(line, false, "duplicate-label", Message::kCheckDuplicateLabel,
               {Quote(r.name), std::to_string(source_.labels[*FindLabel(source_, *key)].line + 1)});
        continue;
      }
      if (i == 0 || *key == "common" || computed_target_ || named_.count(*key) || FallsInto(line))
        continue;
      Report(line, false, "unnamed-location", Message::kCheckUnnamedLocation, {Quote(r.name)});
    }
  }

  // Whether the run of the lines before a label goes on into it: the last
  // line with statements does not end in "end" or a goto.
  bool FallsInto(std::size_t label_line) const {
    // Walks upwards from the line above the label. With "end", a blank line and then the label,
    // the blank is skipped and kEnd answers false; with "pln x" in place of "end" the answer is
    // true.
    for (std::size_t n = label_line; n-- > 0;) {
      if (Trim(source_.lines[n]).empty()) continue;
      if (n < depth0_last_.size()) return depth0_last_[n] == Last::kOther;
      // The line has text but lies past the table, so no statement was recorded there that could
      // stop the run.
      return true;
    }
    return false;
  }

  struct MissingTarget {
    std::size_t line;
    std::string kind, target;
  };
  enum class Last { kOther, kEnd, kGoto };

  const QuestSource& source_;
  const Language language_;
  std::vector<Finding> findings_;
  std::set<std::string> named_;
  std::vector<MissingTarget> missing_;
  bool computed_target_ = false;
  std::set<std::string> stored_names_;
  std::set<std::string> items_;  // items that inv statements name
  bool computed_name_ = false;   // a name built with "#": any word may be one
  // Indexed by line from 0; it can be shorter than the source, so a reader must check its size.
  std::vector<Last> depth0_last_;
  std::set<std::size_t> reported_after_end_;
};

}  // namespace

std::vector<Finding> CheckQuest(const QuestSource& source, Language language) {
  return Checker(source, language).Run();
}

int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             Language language) {
  bool json = false;
  std::vector<std::string> files;
  for (const std::string& a : args) {
    if (a == "--json")
      json = true;
    else
      files.push_back(a);
  }
  if (files.empty()) {
    err << "beresta-cli check: " << Say(Message::kCheckNoFiles, language) << "\n";
    return 2;
  }
  bool any_error = false;
  nlohmann::json records = nlohmann::json::array();
  for (const std::string& file : files) {
    std::vector<Finding> findings;
    try {
      findings = CheckQuest(ReadQuestSource(file), language);
    } catch (const QuestError& e) {
      findings.push_back({0, true, TerminalText(e.what()), "unreadable", {}});
    }
    for (const Finding& f : findings) {
      any_error |= f.error;
      const char* severity = f.error ? "error" : "warning";
      if (json)
        records.push_back({{"file", file},
                           {"line", f.line},
                           {"severity", severity},
                           {"code", f.code},
                           {"message", f.message}});
      else
        out << file << ":" << (f.line ? std::to_string(f.line) + ":" : std::string()) << " "
            << severity << ": " << f.message << "\n";
    }
  }
  if (json) out << records.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return any_error ? 1 : 0;
}

}  // namespace beresta
