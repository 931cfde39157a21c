#include "arith/math_expression.h"

#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <vector>

#include "arith/power.h"
#include "base/float_errors.h"
#include "base/limits.h"
#include "base/text.h"

namespace beresta {
namespace {

// The constants as 15-digit texts, the way every value lives between
// operations.
constexpr std::string_view kPiText = "3,14159265358979";
constexpr std::string_view kEulerText = "2,71828182845905";

Extended Checked(Extended value) {
  if (std::isinf(value)) RaiseOverflow();
  return value;
}

enum class Pass {
  kFunction,
  kFactorial,
  kPower,
  kDivision,
  kMultiplication,
  kSubtraction,
  kAddition
};

constexpr Pass kPasses[] = {Pass::kFunction, Pass::kFactorial,      Pass::kPower,
                            Pass::kDivision, Pass::kMultiplication, Pass::kSubtraction,
                            Pass::kAddition};

// The list of TokenNode records as the passes walk it: nodes by pointer,
// null at the end.
class LinkedTokens {
 public:
  using Node = TokenNode*;
  static constexpr Node kEnd = nullptr;
  explicit LinkedTokens(TokenNode* first) : first_(first) {}
  Node First() const { return first_; }
  static Node Next(Node node) { return node->next.get(); }
  static std::string_view Text(Node node) { return node->text; }
  static void RemoveNext(Node node) { node->next = std::move(node->next->next); }
  static void SetText(Node node, std::string_view text) { node->text.assign(text); }

 private:
  TokenNode* first_;
};

static_assert(TokenArray::kOwnRoom >= kNumberTextRoom);

// A result written back into the list as its text.
template <typename List>
void SetNumber(List& list, typename List::Node node, Extended value, NumberPath path) {
  char buffer[kNumberTextRoom];
  list.SetText(node, std::string_view(buffer, WriteNumberInto(buffer, value, path)));
}

template <typename List>
bool RuleApplies(Pass pass, const List& list, typename List::Node current) {
  const std::string_view text = list.Text(current);
  switch (pass) {
    case Pass::kFunction:
      return IsLetterToken(text);
    case Pass::kFactorial:
      return list.Text(list.Next(current)) == "!";
    case Pass::kPower:
      return text == "^";
    case Pass::kDivision:
      return text == "/" || text == ":";
    case Pass::kMultiplication:
      return text == "*";
    case Pass::kSubtraction:
      return text == "-";
    case Pass::kAddition:
      return text == "+";
  }
  return false;
}

template <typename List>
void ApplyFunctionRule(List& list, typename List::Node current, std::uint16_t& code,
                       NumberPath path) {
  const Extended arg = ToFloat(list.Text(list.Next(current)), path);
  Extended value;
  code = ApplyFunction(list.Text(current), arg, value);
  list.RemoveNext(current);
  SetNumber(list, current, value, path);
}

template <typename List>
void ApplyFactorialRule(List& list, typename List::Node current, std::uint16_t& code,
                        NumberPath path) {
  const std::string_view text = list.Text(current);
  if (!IsNumberToken(text)) {
    code = kCalcNotANumber;
    return;
  }
  if (ToFloat(text, path) < 0) {
    code = kCalcNegativeOperand;
    return;
  }
  list.RemoveNext(current);
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, Factorial(text, path));
  list.SetText(current, std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
}

// previous, operator (current), next become one token holding the result;
// current then points at it.
template <typename List>
void ApplyOperatorRule(List& list, Pass pass, typename List::Node& previous,
                       typename List::Node& current, std::uint16_t& code, NumberPath path) {
  const std::string_view left = list.Text(previous);
  const std::string_view right = list.Text(list.Next(current));
  // An operator that is the first token is its own previous token.
  if (!AllNumbers({left, right}, code) || previous == current) {
    code = kCalcNotANumber;
    return;
  }
  Extended result = 0;
  switch (pass) {
    case Pass::kPower: {
      const Extended exponent = ToFloat(right, path);
      const Extended base = ToFloat(left, path);
      if (exponent > 0 && exponent < 1 && base < 0) {
        code = kCalcNegativeOperand;
        return;
      }
      result = Power(base, exponent);
      break;
    }
    case Pass::kDivision: {
      const Extended divisor = ToFloat(right, path);
      if (divisor == 0) {
        code = kCalcDivisionByZero;
        return;
      }
      result = Checked(ToFloat(left, path) / divisor);
      break;
    }
    case Pass::kMultiplication: {
      const Extended a = ToFloat(left, path);
      result = Checked(a * ToFloat(right, path));
      break;
    }
    case Pass::kSubtraction: {
      const Extended a = ToFloat(left, path);
      result = Checked(a - ToFloat(right, path));
      break;
    }
    default: {
      const Extended a = ToFloat(left, path);
      result = Checked(a + ToFloat(right, path));
      break;
    }
  }
  SetNumber(list, previous, result, path);
  list.RemoveNext(current);   // the next operand
  list.RemoveNext(previous);  // the operator
  current = previous;
}

// The three tokens of a text that is operand, operator, operand, where
// `operand` takes one from position i on (advancing it); the operator's
// pass. A colon divides as the slash it normalises to.
template <typename Operand>
bool CutOperation(std::string_view text, std::size_t& i, TokenArray& tokens, Pass& pass,
                  const Operand& operand) {
  std::string_view left, right;
  if (!operand(left) || i >= text.size()) return false;
  switch (text[i++]) {
    case '^':
      pass = Pass::kPower;
      break;
    case '/':
    case ':':
      pass = Pass::kDivision;
      break;
    case '*':
      pass = Pass::kMultiplication;
      break;
    case '-':
      pass = Pass::kSubtraction;
      break;
    case '+':
      pass = Pass::kAddition;
      break;
    default:
      return false;
  }
  const std::size_t op = i - 1;
  if (!operand(right) || i != text.size()) return false;
  return tokens.Add(left) && tokens.Add(text.substr(op, 1)) && tokens.Add(right);
}

// Where normalised text is one operation, number operator number (each
// number a run of digits and commas or a bracketed operand that reads as a
// number): its three tokens, as CutIntoArray cuts them, and the operator's
// pass, the one rule of the passes that applies to them. False for any
// other text.
bool CutOneOperation(std::string_view text, TokenArray& tokens, Pass& pass) {
  const auto number_byte = [](char c) { return c == ',' || IsDigit(c); };
  std::size_t i = 0;
  const auto operand = [&](std::string_view& out) {
    const std::size_t start = i;
    if (i < text.size() && text[i] == '[') {
      const std::size_t close = text.find(']', i + 1);
      if (close == std::string_view::npos) return false;
      out = text.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < text.size() && number_byte(text[i])) ++i;
      out = text.substr(start, i - start);
    }
    // A NUL ends the cut's text; a bracketed operand must read as a number
    // for no other rule (a function, a factorial, a sign) to take it.
    return IsNumberToken(out) && out.find('\0') == std::string_view::npos;
  };
  return CutOperation(text, i, tokens, pass, operand);
}

// CutOneOperation before normalising, for a text that normalising would
// only give commas for its points: each number a run of digits with at most
// one decimal mark (bracketed, with at most one sign in front), which reads
// the same with either mark, and one sign, star, caret, slash or colon
// between them. False for any other text.
bool CutOneOperationUnnormalised(std::string_view text, TokenArray& tokens, Pass& pass) {
  std::size_t i = 0;
  const auto number = [&](std::size_t start) {
    bool digit = false, mark = false;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (IsDigit(c)) {
        digit = true;
      } else if ((c == ',' || c == '.') && !mark) {
        mark = true;
      } else {
        break;
      }
    }
    return digit && i - start <= limits::kMathTokenLength;
  };
  const auto operand = [&](std::string_view& out) {
    std::size_t start = i;
    const bool bracketed = i < text.size() && text[i] == '[';
    if (bracketed) {
      start = ++i;
      if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    }
    if (!number(start)) return false;
    out = text.substr(start, i - start);
    if (!bracketed) return true;
    if (i >= text.size() || text[i] != ']') return false;
    ++i;
    return true;
  };
  return CutOperation(text, i, tokens, pass, operand);
}

// Reduces the list in place; result is the text of its first token.
template <typename List>
std::uint16_t Reduce(List& list, std::string& result, NumberPath path) {
  result.clear();
  const auto first = list.First();
  if (first == List::kEnd) return kCalcOk;
  std::uint16_t code = kCalcOk;
  for (Pass pass : kPasses) {
    bool changed;
    do {
      if (list.Next(first) == List::kEnd) break;
      changed = false;
      auto current = first;
      auto previous = first;
      while (list.Next(current) != List::kEnd) {
        if (RuleApplies(pass, list, current)) {
          switch (pass) {
            case Pass::kFunction:
              ApplyFunctionRule(list, current, code, path);
              break;
            case Pass::kFactorial:
              ApplyFactorialRule(list, current, code, path);
              break;
            default:
              ApplyOperatorRule(list, pass, previous, current, code, path);
              break;
          }
          changed = true;
        }
        previous = current;
        if (code != kCalcOk) {
          result = list.Text(first);
          return code;
        }
        if (list.Next(current) != List::kEnd) current = list.Next(current);
      }
    } while (changed);
  }
  result = list.Text(first);
  return code;
}

}  // namespace

bool IsNumberToken(std::string_view text) {
  if (text.empty()) return false;
  const char first = text.front();
  if (first == '+' || first == '-') return text.size() > 1;
  return first == ',' || first == '.' || IsDigit(first);
}

bool IsLetterToken(std::string_view text) {
  return !text.empty() && text.front() >= 'a' && text.front() <= 'z';
}

bool AllNumbers(std::initializer_list<std::string_view> operands, std::uint16_t& code) {
  for (std::string_view operand : operands) {
    if (!IsNumberToken(operand)) {
      code = kCalcNotANumber;
      return false;
    }
  }
  return true;
}

std::uint16_t ApplyFunction(std::string_view name, Extended arg, Extended& value) {
  value = 0;
  std::uint16_t code = kCalcOk;
  if (name == "ln") {
    if (arg <= 0) return kCalcDomain;
    value = std::log(arg);
  } else if (name == "sin") {
    value = std::sin(arg);
  } else if (name == "cos") {
    value = std::cos(arg);
  } else if (name == "tan") {
    const Extended c = std::cos(arg);
    if (c == 0) return kCalcDomain;
    value = std::sin(arg) / c;
  } else if (name == "ctg") {
    const Extended s = std::sin(arg);
    if (s == 0) return kCalcDomain;
    value = std::cos(arg) / s;
  } else if (name == "abs") {
    value = std::fabs(arg);
  } else if (name == "sqrt") {
    if (arg < 0) return kCalcDomain;
    value = std::sqrt(arg);
  } else {
    code = kCalcUnknownFunction;
  }
  value = Checked(value);
  return code;
}

std::uint32_t Factorial(std::string_view operand, NumberPath path) {
  const Extended whole = std::trunc(ToFloat(operand.empty() ? "0" : operand, path));
  if (!(whole >= -9223372036854775808.0L && whole < 9223372036854775808.0L)) {
    RaiseInvalidOperation();
  }
  // The low 32 bits of the 64-bit integer part.
  const auto n =
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(whole)));
  if (n == 0) return 0;
  std::uint32_t product = 1;
  for (std::uint32_t i = 2; i <= n && i != 0; ++i) {
    product *= i;
    // 34! holds the factor 2 thirty-two times, so from there on the wrapped
    // product is 0 and stays 0: stopping here changes no result.
    if (product == 0) break;
  }
  return product;
}

std::uint16_t EvaluateTokens(TokenNode* first, std::string& result, NumberPath path) {
  LinkedTokens list(first);
  return Reduce(list, result, path);
}

namespace {

// EvaluateText's fast form: `out` is cut to its first `keep` bytes and the
// value appended to them. The text may lie in `out`: it is normalised into
// a buffer of its own before `out` changes.
std::uint16_t EvaluateAppending(std::string_view text, std::string& out, std::size_t keep,
                                NumberPath path) {
  {
    // Read in place: a result comes out the same as from the normalised
    // text, which a failing operation (whose partial result is a token's
    // text) is left to.
    TokenArray array;
    Pass pass;
    if (CutOneOperationUnnormalised(text, array, pass)) {
      TokenArray::Node previous = array.First(), current = array.Next(previous);
      std::uint16_t code = kCalcOk;
      ApplyOperatorRule(array, pass, previous, current, code, path);
      if (code == kCalcOk) {
        // The result is in the list's own room, not in the text.
        out.resize(keep);
        out += array.Text(array.First());
        return code;
      }
    }
  }
  // Normalising never lengthens a text; a short one is normalised and cut
  // on the stack.
  constexpr std::size_t kShort = 256;
  char shortText[kShort];
  std::string longText;
  char* normal = shortText;
  if (text.size() > kShort) {
    longText.resize(text.size());
    normal = longText.data();
  }
  const std::string_view normalised(normal, NormaliseInOnePass(text, normal));
  out.resize(keep);
  TokenArray array;
  Pass pass;
  if (CutOneOperation(normalised, array, pass)) {
    // What Reduce comes to for these three tokens.
    TokenArray::Node previous = array.First(), current = array.Next(previous);
    std::uint16_t code = kCalcOk;
    ApplyOperatorRule(array, pass, previous, current, code, path);
    out += array.Text(array.First());
    return code;
  }
  std::string value;
  std::uint16_t code = kCalcOk;
  if (CutIntoArray(normalised, array)) {
    code = Reduce(array, value, path);
  } else if (std::unique_ptr<TokenNode> tokens = MakeTokens(normalised)) {
    code = EvaluateTokens(tokens.get(), value, path);
  }
  out += value;
  return code;
}

}  // namespace

std::uint16_t EvaluateText(std::string_view text, std::string& result, NumberPath path) {
  if (path == NumberPath::kPlain) {
    // Normalised first: text may refer to result, which is cleared next.
    const std::string normal = NormaliseText(text);
    result.clear();
    std::unique_ptr<TokenNode> tokens = MakeTokens(normal);
    if (!tokens) return kCalcOk;
    return EvaluateTokens(tokens.get(), result, path);
  }
  return EvaluateAppending(text, result, 0, path);
}

bool BracketsBalanced(std::string_view text) {
  // Deleting "()" pairs until none is left empties exactly the properly
  // nested sequences, which a running count recognises in one pass.
  long long open = 0;
  for (char c : text) {
    if (c == '(') {
      ++open;
    } else if (c == ')') {
      if (--open < 0) return false;
    }
  }
  return open == 0;
}

void ExpandBrackets(std::string_view text, std::size_t& position, int& depth, std::string& output,
                    std::uint16_t& code, NumberPath path) {
  output.clear();
  if (code != kCalcOk) return;
  // The walk descends one level per "(". The levels are kept on a stack of
  // their own rather than the call stack so that deep nesting is safe; level
  // 0 is this call's and builds output.
  std::vector<std::string> nested;
  ++depth;
  auto level = [&]() -> std::string& { return nested.empty() ? output : nested.back(); };
  // Ends the innermost group: its contents are evaluated and appended to the
  // enclosing level. False when that failed, which stops every level.
  auto closeGroup = [&]() {
    const std::string contents = std::move(nested.back());
    nested.pop_back();
    std::string value;
    code = EvaluateText(contents, value, path);
    std::string& into = level();
    into += '[';
    into += value;
    into += ']';
    return code == kCalcOk;
  };
  while (position < text.size()) {
    const char c = text[position++];
    if (c == '(') {
      nested.emplace_back();
      ++depth;
    } else if (c == ')') {
      --depth;
      if (nested.empty()) return;  // this call's level is closed
      if (!closeGroup()) return;
    } else {
      level() += c;
    }
  }
  // The text ended inside groups: each of them ends with it.
  while (!nested.empty()) {
    if (!closeGroup()) return;
  }
}

namespace {

// Where the brackets of a text stand, the first few of them; `all` where
// those are every bracket in it.
struct BracketPlaces {
  static constexpr std::size_t kKept = 16;
  std::size_t at[kKept];
  std::size_t count = 0;
  bool all = true;
};

// ExpandBrackets over the whole text in one buffer: an open group's
// contents are the end of `output` from where the group opened, replaced
// by "[value]" when it closes. The brackets are found from `places`
// where it holds them all.
void ExpandGroups(std::string_view text, const BracketPlaces& places, std::string& output,
                  std::uint16_t& code, NumberPath path) {
  output.clear();
  // Where each open group starts; the first few without the heap.
  constexpr std::size_t kInline = 16;
  std::size_t inlineStarts[kInline];
  std::vector<std::size_t> moreStarts;
  std::size_t open = 0;
  const auto start = [&](std::size_t level) -> std::size_t& {
    return level < kInline ? inlineStarts[level] : moreStarts[level - kInline];
  };
  const auto closeGroup = [&] {
    const std::size_t from = start(--open);
    // The group's contents are replaced in place by "[value]".
    code = EvaluateAppending(std::string_view(output).substr(from), output, from, path);
    output.insert(output.begin() + static_cast<std::ptrdiff_t>(from), '[');
    output += ']';
    if (code == kCalcOk) return true;
    // What the enclosing levels held is not the output.
    if (open) output.resize(start(0));
    return false;
  };
  // The bytes between brackets are copied a stretch at a time.
  std::size_t known = 0;  // the next of the places
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t bracket = i;
    if (places.all) {
      bracket = known < places.count ? places.at[known++] : text.size();
    } else {
      while (bracket < text.size() && text[bracket] != '(' && text[bracket] != ')') ++bracket;
    }
    output.append(text.substr(i, bracket - i));
    if (bracket == text.size()) break;
    i = bracket;
    if (text[i] == '(') {
      if (open >= kInline) moreStarts.resize(open + 1 - kInline);
      start(open++) = output.size();
    } else {
      if (open == 0) return;  // the top level is closed
      if (!closeGroup()) return;
    }
  }
  // The text ended inside groups: each of them ends with it.
  while (open) {
    if (!closeGroup()) return;
  }
}

// Sums and differences of whole numbers, the arithmetic of counters, within
// kIntegerSumDigits and kIntegerSumBound: the result is the exact sum in
// decimal. False leaves the text to the passes.
bool IntegerSum(std::string_view text, std::string& result) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t sum = 0, magnitudes = 0;
  bool any_operator = i > 0;
  for (;;) {
    const std::size_t start = i;
    std::int64_t operand = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (i - start == kIntegerSumDigits) return false;
      operand = operand * 10 + (text[i++] - '0');
    }
    if (i == start) return false;
    magnitudes += operand;
    if (magnitudes >= kIntegerSumBound) return false;
    sum += negative ? -operand : operand;
    if (i == text.size()) break;
    if (text[i] != '+' && text[i] != '-') return false;
    negative = text[i++] == '-';
    any_operator = true;
  }
  // A lone number is handed back as written, which the passes do.
  if (!any_operator) return false;
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, sum);
  result.assign(digits, written.ptr);
  return true;
}

void Place(BracketPlaces& places, std::size_t at) {
  if (places.count < BracketPlaces::kKept)
    places.at[places.count++] = at;
  else
    places.all = false;
}

// BracketsBalanced(text), and in `unprepared` whether the text is free of
// what Calculate's first steps change: spaces, and the letters of names and
// of the constants, and in `places` where its brackets stand. One look at
// each byte for all three.
bool BracketsBalancedUnprepared(std::string_view text, bool& unprepared, BracketPlaces& places) {
  enum : std::uint8_t { kPlain, kOpen, kClose, kPrepared };
  static constexpr std::array<std::uint8_t, 256> kClass = [] {
    std::array<std::uint8_t, 256> table{};
    table['('] = kOpen;
    table[')'] = kClose;
    table[' '] = kPrepared;
    for (char c = 'a'; c <= 'z'; ++c) table[static_cast<unsigned char>(c)] = kPrepared;
    for (char c = 'A'; c <= 'Z'; ++c) table[static_cast<unsigned char>(c)] = kPrepared;
    return table;
  }();
  long long open = 0;
  bool prepared = false;
  for (const char& c : text) {
    switch (kClass[static_cast<unsigned char>(c)]) {
      case kOpen:
        ++open;
        Place(places, static_cast<std::size_t>(&c - text.data()));
        break;
      case kClose:
        if (--open < 0) return false;
        Place(places, static_cast<std::size_t>(&c - text.data()));
        break;
      case kPrepared:
        prepared = true;
        break;
      default:
        break;
    }
  }
  unprepared = !prepared;
  return open == 0;
}

}  // namespace

std::uint16_t Calculate(std::string_view text, std::string& result, NumberPath path) {
  result.clear();
  if (IntegerSum(text, result)) return kCalcOk;
  if (text.empty()) return kCalcEmpty;
  bool unprepared = false;
  BracketPlaces places;
  if (!BracketsBalancedUnprepared(text, unprepared, places)) return kCalcUnbalanced;

  std::uint16_t code = kCalcOk;
  if (path == NumberPath::kFast && unprepared) {
    // Expanded into result, whose room the caller may keep from call to
    // call, and evaluated from there.
    ExpandGroups(text, places, result, code, path);
    if (code != kCalcOk) return code;
    return EvaluateText(result, result, path);
  }

  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (c != ' ') s += c;
  }
  // Before lower-casing, so "PI" and "E" stay names.
  ReplaceAll(s, "pi", kPiText);
  ReplaceAll(s, "e", kEulerText);
  if (s.empty()) return kCalcEmpty;
  s = LowerAscii(s);

  std::size_t position = 0;
  int depth = 0;
  ExpandBrackets(s, position, depth, result, code, path);
  if (code != kCalcOk) return code;
  const std::string expanded = std::move(result);
  return EvaluateText(expanded, result, path);
}

}  // namespace beresta
