#include "expressions/substitution.h"

#include <algorithm>
#include <unordered_set>

#include "expressions/arith/inline_arithmetic.h"
#include "expressions/bounded_text.h"

namespace beresta {
namespace {

using tokens = std::vector<std::string>;

// For every "#" token the index of the "$" that closes it, counting nesting;
// -1 for a "#" that nothing closes and for every other token. The closing
// "$" of a "#" depends only on the tokens after it, so one stack pass finds
// them all.
std::vector<int> MatchGroups(const tokens& toks) {
  std::vector<int> match(toks.size(), -1);
  std::vector<int> open;
  for (std::size_t i = 0; i < toks.size(); ++i) {
    if (toks[i] == "#") {
      open.push_back(static_cast<int>(i));
    } else if (toks[i] == "$" && !open.empty()) {
      match[static_cast<std::size_t>(open.back())] = static_cast<int>(i);
      open.pop_back();
    }
  }
  return match;
}

std::string Join(const tokens& toks, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) out += toks[i];
  return out;
}

// Every occurrence of `pattern`, left to right and without looking into the
// text put in, is replaced by `value`.
std::string ReplaceAll(const std::string& s, const std::string& pattern, const std::string& value) {
  std::size_t hit = s.find(pattern);
  if (hit == std::string::npos) return s;
  std::string out;
  std::size_t pos = 0;
  for (; hit != std::string::npos; hit = s.find(pattern, pos)) {
    AppendBounded(out, std::string_view(s).substr(pos, hit - pos));
    AppendBounded(out, value);
    pos = hit + pattern.size();
  }
  AppendBounded(out, std::string_view(s).substr(pos));
  return out;
}

const std::string* FirstGroup(const std::vector<std::string>& list) {
  const auto it = std::find_if(list.begin(), list.end(), [](const auto& e) { return !e.empty(); });
  return it == list.end() ? nullptr : &*it;
}

}  // namespace

std::vector<std::string> Substitution::Cut(std::string_view text) {
  tokens toks;
  tokenize_(text, toks);
  return toks;
}

std::string Substitution::Substitute(const std::string& text, bool valueMode) {
  const tokens toks = Cut(text);
  const std::vector<int> match = MatchGroups(toks);
  std::string out;
  for (std::size_t i = 0; i < toks.size();) {
    std::string piece;
    if (match[i] >= 0) {
      const auto close = static_cast<std::size_t>(match[i]);
      piece = "#" + Join(toks, i + 1, close) + "$";
      i = close + 1;
    } else {
      // A "#" that nothing closes is plain text like any other token.
      piece = toks[i++];
    }
    AppendBounded(out, ExpandText(piece, valueMode).Text());
  }
  return out;
}

std::vector<std::string> Substitution::GroupContents(const std::string& text) {
  const tokens toks = Cut(text);
  const std::vector<int> match = MatchGroups(toks);
  std::vector<std::string> list;
  for (std::size_t i = 0; i < toks.size();) {
    if (match[i] >= 0) {
      const auto close = static_cast<std::size_t>(match[i]);
      list.push_back(Join(toks, i + 1, close));
      i = close + 1;
    } else {
      list.emplace_back();
      ++i;
    }
  }
  return list;
}

int Substitution::CountGroups(const std::vector<std::string>& list) {
  return static_cast<int>(
      std::count_if(list.begin(), list.end(), [](const auto& e) { return !e.empty(); }));
}

bool Substitution::FindLevel(const std::string& text, std::vector<std::string>& parent) {
  // Down through the first group of each level to a content without groups;
  // the groups of the last level that had any are the ones replaced.
  std::vector<std::string> level = GroupContents(text);
  bool found = false;
  while (const std::string* first = FirstGroup(level)) {
    const std::string content = *first;
    parent = std::move(level);
    found = true;
    level = GroupContents(content);
  }
  return found;
}

std::string Substitution::ReplaceLevel(const std::string& text,
                                       const std::vector<std::string>& parent) {
  const int n = CountGroups(parent);
  std::string replaced = text;
  std::unordered_set<std::string_view> done;
  for (const std::string& g : parent) {
    if (g.empty()) continue;
    const Value v = n == 1 ? variables_.ReadVariable(g) : LastOperandValue(g);
    // A group met again at this level was replaced everywhere already; only
    // a value holding its own group could bring it back, and replacing that
    // once more per copy would double the text within one pass.
    if (!done.insert(g).second) continue;
    replaced = ReplaceAll(replaced, "#" + g + "$", v.Text());
  }
  return replaced;
}

Value Substitution::ExpandText(const std::string& text, bool valueMode) {
  if (text.empty()) return Value::String("");
  std::string current = text;
  // Texts already expanded: one coming back means the passes would cycle.
  std::vector<std::string> seen;
  for (int pass = 0; !current.empty(); ++pass) {
    std::vector<std::string> parent;
    if (!FindLevel(current, parent)) break;
    // The text of the last pass allowed has still gone through the
    // tokenizer, like every other result.
    if (pass == kMaxPasses) break;
    std::string next = ReplaceLevel(current, parent);
    if (next == current || std::find(seen.begin(), seen.end(), next) != seen.end()) {
      current = std::move(next);
      break;
    }
    if (next.size() >= kTokenizerLine) {
      // The next pass cannot cut a line this long: the tokenizer raises "Line
      // too long". Only a value typed with line breaks in it gets past that,
      // and it must not grow on from here.
      Cut(next);
      throw QuestError("Text too long");
    }
    seen.push_back(std::move(current));
    current = std::move(next);
  }
  if (valueMode) return ComputeValue(current);
  return Value::String(std::move(current));
}

Value Substitution::LastOperandValue(const std::string& content) {
  std::string part;
  for (const std::string& t : Cut(content)) {
    // An arithmetic sign is a part of its own; a new part starts after it.
    if (!t.empty() && std::string_view("*+-/^").find(t.front()) != std::string_view::npos)
      part.clear();
    else
      part += t;
  }
  return variables_.ReadVariable(part);
}

Value Substitution::ComputeValue(const std::string& text) {
  std::string joined;
  for (const std::string& t : Cut(text)) {
    if (IsArithmeticText(t, false)) {
      AppendBounded(joined, t);
      continue;
    }
    if (!variables_.VariableExists(t)) variables_.SetVariable(t, Value::Integer(0), false);
    AppendBounded(joined, variables_.ValueOf(t).Text());
  }
  if (IsArithmeticText(joined, true) && !IsOperatorChar(joined.front()))
    return Value::String(EvalArithmetic(joined, 15));
  return Value::String(std::move(joined));
}

}  // namespace beresta
