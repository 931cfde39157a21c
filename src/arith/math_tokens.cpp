#include "arith/math_tokens.h"

#include <array>

#include "base/text.h"

namespace beresta {

// Move assignment detaches the remainder before deleting the old node, so each node dies with a
// null next.
TokenNode::~TokenNode() {
  while (next) next = std::move(next->next);
}

namespace {

enum class CharClass {
  kNone,
  kFactorial,
  kMultiply,
  kPlus,
  kMinus,
  kDivide,
  kPower,
  kNumber,
  kLetter,
  kBracket,
};

constexpr std::array<CharClass, 256> kClasses = [] {
  std::array<CharClass, 256> table{};
  table['!'] = CharClass::kFactorial;
  table['*'] = CharClass::kMultiply;
  table['+'] = CharClass::kPlus;
  table['-'] = CharClass::kMinus;
  table['/'] = CharClass::kDivide;
  table['^'] = CharClass::kPower;
  table['['] = CharClass::kBracket;
  table[','] = CharClass::kNumber;
  for (char c = '0'; c <= '9'; ++c) table[static_cast<unsigned char>(c)] = CharClass::kNumber;
  for (char c = 'a'; c <= 'z'; ++c) table[static_cast<unsigned char>(c)] = CharClass::kLetter;
  return table;
}();

CharClass Classify(char c) {
  return kClasses[static_cast<unsigned char>(c)];
}

class TokenSink {
 public:
  void Add(std::string_view text) {
    auto node = std::make_unique<TokenNode>(text);
    TokenNode* raw = node.get();
    if (last_) {
      last_->next = std::move(node);
    } else {
      first_ = std::move(node);
    }
    last_ = raw;
  }
  // Leaves last_ pointing into the list given away, so Add must not follow.
  std::unique_ptr<TokenNode> Take() { return std::move(first_); }

 private:
  std::unique_ptr<TokenNode> first_;
  TokenNode* last_ = nullptr;
};

}  // namespace

std::string NormaliseText(std::string_view text) {
  static constexpr std::string_view kReplacements[][2] = {
      {"+-", "-"}, {"-+", "-"}, {"--", "+"}, {"++", "+"}, {"[[", "["},
      {"]]", "]"}, {":", "/"},  {"**", "^"}, {".", ","},
  };
  // Terminates: every replacement other than ":" and "." shortens the text,
  // and those two leave none of their kind behind for a later cycle.
  std::string out(text);
  bool changed;
  do {
    changed = false;
    // ReplaceAll stands before || so that every rule runs in each cycle: "5---2" becomes "5+-2" in
    // the first and "5-2" in the second.
    for (const auto& r : kReplacements) changed = ReplaceAll(out, r[0], r[1]) || changed;
  } while (changed);
  return out;
}

// The bytes the replacements touch; every other byte is copied as it is.
constexpr std::array<bool, 256> kReplaced = [] {
  std::array<bool, 256> table{};
  for (char c : std::string_view("+-[]*:.")) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

std::size_t NormaliseInOnePass(std::string_view text, char* out) {
  char* const begin = out;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (!kReplaced[static_cast<unsigned char>(c)]) {
      *out++ = c;
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    switch (c) {
      case '+':
      case '-': {
        // "+-", "-+", "--" and "++" each keep the count of "-" even or odd
        // and shorten the run, until one sign is left.
        bool minus = c == '-';
        for (; end < text.size() && (text[end] == '+' || text[end] == '-'); ++end)
          minus ^= text[end] == '-';
        *out++ = minus ? '-' : '+';
        break;
      }
      case '[':
      case ']':
        while (end < text.size() && text[end] == c) ++end;
        *out++ = c;
        break;
      case '*': {
        // "**" is replaced from the left: a run of n stars leaves n / 2
        // carets and, for an odd n, one star.
        while (end < text.size() && text[end] == '*') ++end;
        const std::size_t run = end - i;
        std::memset(out, '^', run / 2);
        out += run / 2;
        if (run % 2) *out++ = '*';
        break;
      }
      case ':':
        *out++ = '/';
        break;
      case '.':
        *out++ = ',';
        break;
      default:
        *out++ = c;
        break;
    }
    i = end;
  }
  return static_cast<std::size_t>(out - begin);
}

bool CutIntoArray(std::string_view text, TokenArray& tokens) {
  // The pending token is always a run of the text: every byte but the
  // brackets of a bracketed operand joins it, and it is closed before one.
  CharClass current = CharClass::kNone;
  std::size_t start = 0, length = 0;
  bool nothingClassified = true;
  bool inBracket = false;
  const auto close = [&] {
    const bool added = tokens.Add(text.substr(start, length));
    length = 0;
    return added;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') break;
    if (inBracket) {
      if (c == ']') {
        if (length == 0) start = i;
        if (!close()) return false;  // even when empty: "[]" is an operand
        current = CharClass::kNone;
        inBracket = false;
      } else {
        if (length++ == 0) start = i;
      }
      continue;
    }
    const CharClass cls = Classify(c);
    if (cls != CharClass::kNone) {
      if (nothingClassified && (cls == CharClass::kPlus || cls == CharClass::kMinus)) {
        if (!tokens.Add("0")) return false;
      }
      nothingClassified = false;
      if (cls != current && length != 0 && !close()) return false;
      current = cls;
      if (cls == CharClass::kBracket) {
        inBracket = true;
        continue;
      }
    }
    if (length++ == 0) start = i;
  }
  return length == 0 || close();
}

std::unique_ptr<TokenNode> MakeTokens(std::string_view text) {
  TokenSink tokens;
  CharClass current = CharClass::kNone;
  std::string pending;
  bool nothingClassified = true;
  bool inBracket = false;
  for (char c : text) {
    if (c == '\0') break;
    if (inBracket) {
      if (c == ']') {
        tokens.Add(pending);  // even when empty: "[]" is an operand
        pending.clear();
        current = CharClass::kNone;
        inBracket = false;
      } else {
        pending += c;
      }
      continue;
    }
    const CharClass cls = Classify(c);
    if (cls != CharClass::kNone) {
      // A sign at the very start is an operation on 0.
      if (nothingClassified && (cls == CharClass::kPlus || cls == CharClass::kMinus)) {
        tokens.Add("0");
      }
      nothingClassified = false;
      // Neighbours of one class stay together, so "12,5+3" gives "12,5", "+" and "3".
      if (cls != current && !pending.empty()) {
        tokens.Add(pending);
        pending.clear();
      }
      current = cls;
      if (cls == CharClass::kBracket) {
        inBracket = true;
        continue;
      }
    }
    // Unclassified characters join whatever token is pending.
    pending += c;
  }
  // Also keeps the text of a bracket still open at the end.
  if (!pending.empty()) tokens.Add(pending);
  return tokens.Take();
}

}  // namespace beresta
