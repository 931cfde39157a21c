#include "arith/inline_arithmetic.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <vector>

#include "arith/power.h"
#include "base/float_errors.h"
#include "base/text.h"

namespace beresta {

bool IsOperatorChar(char c) {
  switch (c) {
    case '+':
    case '(':
    case ')':
    case '-':
    case '*':
    case '^':
    case '/':
    case '=':
      return true;
    default:
      return false;
  }
}

bool IsNumberChar(char c) {
  return IsDigit(c) || c == ',' || c == '.' || c == '-' || c == '\0';
}

namespace {

// Stands for the end of the text; no rule of the grammar accepts it.
constexpr char kEnd = '\t';

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Reads the next character other than a space; past the end it keeps
  // yielding kEnd without moving.
  void Next() {
    do {
      if (pos_ >= text_.size()) {
        current_ = kEnd;
        return;
      }
      current_ = text_[pos_++];
    } while (current_ == ' ');
  }

  char current() const { return current_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  char current_ = kEnd;
};

double Checked(double value) {
  if (std::isinf(value)) RaiseOverflow();
  return value;
}

// Rounds an extended value to double, raising overflow when it lies beyond
// the double range (checked before the cast, which would be undefined).
double ToDouble(Extended value) {
  if (std::fabs(value) > DBL_MAX) {
    // Up to half a unit in the last place above DBL_MAX still rounds down.
    const Extended limit = static_cast<Extended>(DBL_MAX) + std::ldexp(Extended(1), 970);
    if (std::fabs(value) >= limit) RaiseOverflow();
    return value < 0 ? -DBL_MAX : DBL_MAX;
  }
  return static_cast<double>(value);
}

// The number text holds digits and points and starts with a digit; a second
// point cuts it.
double ConvertNumber(std::string_view number) {
  const std::size_t firstPoint = number.find('.');
  if (firstPoint != std::string_view::npos) {
    const std::size_t secondPoint = number.find('.', firstPoint + 1);
    if (secondPoint != std::string_view::npos) number = number.substr(0, secondPoint);
  }
  double value = 0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                         std::chars_format::fixed);
  if (ec == std::errc::result_out_of_range) {
    // Out of range with a non-zero integer digit means too large; otherwise
    // the value is too small even for a denormal and quietly becomes 0.
    const std::string_view whole = number.substr(0, firstPoint);
    if (whole.find_first_not_of('0') != std::string_view::npos) RaiseOverflow();
    return 0;
  }
  (void)ptr;
  return value;
}

double ReadNumberAt(Reader& reader) {
  // Gathered on the stack while it fits, which numbers nearly always do.
  char inlineRoom[64];
  std::size_t size = 0;
  std::string number;
  while (IsDigit(reader.current()) || reader.current() == '.') {
    if (size < sizeof inlineRoom) {
      inlineRoom[size++] = reader.current();
    } else {
      if (number.empty()) number.assign(inlineRoom, size);
      number += reader.current();
    }
    reader.Next();
  }
  return ConvertNumber(number.empty() ? std::string_view(inlineRoom, size) : number);
}

double Combine(double value, char op, double factor) {
  switch (op) {
    case '*':
      return Checked(value * factor);
    case '/':
      return factor != 0 ? Checked(value / factor) : value;
    default:  // '^': the power is taken in extended precision, then rounded
      return ToDouble(Power<Extended>(value, factor));
  }
}

// One open expression: the sum so far and the product so far, with the
// operators that wait for their right operand (0 when none).
struct Level {
  double sum = 0;
  char sumOp = 0;
  double product = 0;
  char productOp = 0;
  bool negated = false;  // a "-" in front of the bracket that opened it
};

// Recursive descent, unrolled into an explicit stack of bracket levels so
// that deeply nested text cannot exhaust the call stack.
double Evaluate(std::string_view text) {
  Reader reader(text);
  std::vector<Level> outer;
  Level level;
  for (;;) {
    // A factor: signs bind to it, tighter than any operator.
    bool negate = false;
    reader.Next();
    while (reader.current() == '+' || reader.current() == '-') {
      if (reader.current() == '-') negate = !negate;
      reader.Next();
    }
    if (reader.current() == '(') {
      outer.push_back(level);
      level = Level{};
      level.negated = negate;
      continue;
    }
    double factor = IsDigit(reader.current()) ? ReadNumberAt(reader) : 0.0;
    if (negate) factor = -factor;

    for (;;) {
      level.product = level.productOp ? Combine(level.product, level.productOp, factor) : factor;
      const char c = reader.current();
      if (c == '*' || c == '/' || c == '^') {
        level.productOp = c;
        break;
      }
      if (level.sumOp == '+') {
        level.sum = Checked(level.sum + level.product);
      } else if (level.sumOp == '-') {
        level.sum = Checked(level.sum - level.product);
      } else {
        level.sum = level.product;
      }
      level.productOp = 0;
      if (c == '+' || c == '-') {
        level.sumOp = c;
        break;
      }
      if (outer.empty()) return level.sum;
      // The bracket's expression has ended; the character after it (normally
      // the closing bracket) is consumed unseen.
      reader.Next();
      factor = level.negated ? -level.sum : level.sum;
      level = outer.back();
      outer.pop_back();
    }
  }
}

std::string WriteFixed(double value, int decimals) {
  // Enough for 309 integer digits, a sign, a point and 255 decimals.
  char buffer[600];
  const auto conversion =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, conversion.ptr);
  // Only zeros after the point are trailing zeros.
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return text;
  std::size_t end = text.size();
  while (end > point + 1 && text[end - 1] == '0') --end;
  if (end == point + 1) end = point;
  text.resize(end);
  return text;
}

}  // namespace

std::string EvalArithmetic(std::string_view text, std::uint8_t decimals) {
  return WriteFixed(Evaluate(text), decimals);
}

}  // namespace beresta
