#include "arith/inline_arithmetic.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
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

  // The run of digits and points that starts at the current character, as
  // the character loop would gather it, and the reader moved past it; empty
  // (the reader unmoved) where a space follows the run, which the loop
  // reads through.
  std::string_view TakeNumberRun() {
    const std::size_t start = pos_ - 1;
    std::size_t end = pos_;
    while (end < text_.size() && (IsDigit(text_[end]) || text_[end] == '.')) ++end;
    if (end < text_.size() && text_[end] == ' ') return {};
    pos_ = end;
    Next();
    return text_.substr(start, end - start);
  }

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

// The number text read exactly where it has at most 19 digits, no more
// than 2^53 without its point and at most 22 after it: the integer and the
// power of ten are exact doubles, and one division rounds correctly, as the
// library's reading does. False for any other text.
bool ConvertNumberFast(std::string_view number, double& value) {
  std::uint64_t digits = 0;
  std::size_t count = 0, fraction = 0;
  bool point = false;
  for (char c : number) {
    if (c == '.') {
      if (point) break;  // a second point cuts the number
      point = true;
      continue;
    }
    if (++count > 19) return false;
    digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    if (point) ++fraction;
  }
  constexpr std::uint64_t kExact = std::uint64_t{1} << 53;
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (fraction >= std::size(kPow10)) return false;
  if (digits <= kExact || fraction == 0) {
    // Both exact, or one conversion of an integer, which rounds correctly.
    value = static_cast<double>(digits) / kPow10[fraction];
    return true;
  }
#if defined(__SIZEOF_INT128__)
  // digits / 10^fraction is digits * 2^64 / 5^fraction, shifted down by
  // 64 + fraction: a quotient of more than 64 bits, rounded to 53 with the
  // remainder as the sticky bit.
  using u128 = unsigned __int128;
  static constexpr std::array<std::uint64_t, std::size(kPow10)> kPow5 = [] {
    std::array<std::uint64_t, std::size(kPow10)> table{};
    table[0] = 1;
    for (std::size_t i = 1; i < table.size(); ++i) table[i] = table[i - 1] * 5;
    return table;
  }();
  const std::uint64_t pow5 = kPow5[fraction];
  const u128 numerator = static_cast<u128>(digits) << 64;
  const u128 quotient = numerator / pow5;
  const bool sticky = numerator % pow5 != 0;
  const auto high = static_cast<std::uint64_t>(quotient >> 64);
  assert(high != 0);
  const int drop = 128 - __builtin_clzll(high) - 53;
  auto mantissa = static_cast<std::uint64_t>(quotient >> drop);
  const u128 rest = quotient & ((u128{1} << drop) - 1);
  const u128 half = u128{1} << (drop - 1);
  if (rest > half || (rest == half && (sticky || (mantissa & 1)))) ++mantissa;
  // The mantissa (at most 2^53) is exact, and so is its product with a
  // power of two that keeps the value normal (from about 1e-6 up).
  const int power = drop - 64 - static_cast<int>(fraction);
  const std::uint64_t bits = static_cast<std::uint64_t>(power + 1023) << 52;
  double scale;
  std::memcpy(&scale, &bits, sizeof scale);
  value = static_cast<double>(mantissa) * scale;
  return true;
#else
  return false;
#endif
}

double ReadNumberAt(Reader& reader, NumberPath path) {
  if (path == NumberPath::kFast) {
    // Read in place where no space breaks the number.
    const std::string_view run = reader.TakeNumberRun();
    if (!run.empty()) {
      double value;
      return ConvertNumberFast(run, value) ? value : ConvertNumber(run);
    }
  }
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
  const std::string_view text = number.empty() ? std::string_view(inlineRoom, size) : number;
  double value;
  if (path == NumberPath::kFast && ConvertNumberFast(text, value)) return value;
  return ConvertNumber(text);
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
double Evaluate(std::string_view text, NumberPath path) {
  Reader reader(text);
  // The open levels, the first few without the heap.
  constexpr std::size_t kInline = 8;
  Level inlineOuter[kInline];
  std::vector<Level> moreOuter;
  std::size_t depth = 0;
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
      if (depth < kInline)
        inlineOuter[depth] = level;
      else
        moreOuter.push_back(level);
      ++depth;
      level = Level{};
      level.negated = negate;
      continue;
    }
    double factor = IsDigit(reader.current()) ? ReadNumberAt(reader, path) : 0.0;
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
      if (depth == 0) return level.sum;
      // The bracket's expression has ended; the character after it (normally
      // the closing bracket) is consumed unseen.
      reader.Next();
      factor = level.negated ? -level.sum : level.sum;
      if (--depth < kInline) {
        level = inlineOuter[depth];
      } else {
        level = moreOuter.back();
        moreOuter.pop_back();
      }
    }
  }
}

// WriteFixed for 15 decimals by exact integer arithmetic: the double is
// m * 2^-s, so its value times 10^15 is m * 5^15 / 2^(s - 15), below 2^88,
// rounded to nearest with ties to even as the library rounds. False where
// the value is not finite, or integral and of 2^64 or more.
bool WriteFixedFast(double value, char* buffer, std::size_t& length) {
#if !defined(__SIZEOF_INT128__)
  (void)value, (void)buffer, (void)length;
  return false;
#else
  using u128 = unsigned __int128;
  if (!std::isfinite(value)) return false;
  char* out = buffer;
  if (std::signbit(value)) *out++ = '-';
  // The magnitude is m * 2^shift, m an integer below 2^53.
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased != 0) m |= std::uint64_t{1} << 52;
  const int shift = (biased != 0 ? biased : 1) - 1075;
  constexpr std::uint64_t kScale = 1'000'000'000'000'000;  // 10^15
  constexpr std::uint64_t kPow5 = 30'517'578'125;          // 5^15
  u128 scaled = 0;                                         // the value times 10^15, rounded
  if (shift >= 0) {
    if (shift > 10) return false;
    scaled = static_cast<u128>(m << shift) * kScale;
  } else {
    const u128 product = static_cast<u128>(m) * kPow5;  // times 2^(shift + 15)
    const int down = -shift - 15;
    if (down <= 0) {
      scaled = product << -down;
    } else if (down < 127) {
      scaled = product >> down;
      const u128 rest = product & ((u128{1} << down) - 1);
      const u128 half = u128{1} << (down - 1);
      if (rest > half || (rest == half && (scaled & 1))) ++scaled;
    }
  }
  std::uint64_t whole, decimals;
  if (scaled >> 64 == 0) {
    // The common case, in one word.
    const auto narrow = static_cast<std::uint64_t>(scaled);
    whole = narrow / kScale;
    decimals = narrow % kScale;
  } else {
    whole = static_cast<std::uint64_t>(scaled / kScale);
    decimals = static_cast<std::uint64_t>(scaled % kScale);
  }
  char digits[20];
  char* end = digits + sizeof digits;
  char* first = end;
  std::uint64_t w = whole;
  do {
    *--first = static_cast<char>('0' + w % 10);
    w /= 10;
  } while (w != 0);
  out = std::copy(first, end, out);
  if (decimals != 0) {
    *out++ = '.';
    int count = 15;
    while (decimals % 10 == 0) {
      decimals /= 10;
      --count;
    }
    // Two digits at a time, from the last.
    int i = count;
    for (; i >= 2; i -= 2, decimals /= 100) {
      const auto pair = static_cast<int>(decimals % 100);
      out[i - 1] = static_cast<char>('0' + pair % 10);
      out[i - 2] = static_cast<char>('0' + pair / 10);
    }
    if (i == 1) out[0] = static_cast<char>('0' + decimals);
    out += count;
  }
  length = static_cast<std::size_t>(out - buffer);
  return true;
#endif
}

// The written value in `buffer` (kArithmeticTextRoom bytes); its length.
std::size_t WriteFixed(char* buffer, double value, int decimals, NumberPath path) {
  std::size_t length;
  if (path == NumberPath::kFast && decimals == 15 && WriteFixedFast(value, buffer, length))
    return length;
  const auto conversion = std::to_chars(buffer, buffer + kArithmeticTextRoom, value,
                                        std::chars_format::fixed, decimals);
  const std::string_view text(buffer, static_cast<std::size_t>(conversion.ptr - buffer));
  // Only zeros after the point are trailing zeros.
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return text.size();
  std::size_t end = text.size();
  while (end > point + 1 && text[end - 1] == '0') --end;
  if (end == point + 1) end = point;
  return end;
}

}  // namespace

std::size_t EvalArithmeticInto(char* buffer, std::string_view text, std::uint8_t decimals,
                               NumberPath path) {
  return WriteFixed(buffer, Evaluate(text, path), decimals, path);
}

std::string EvalArithmetic(std::string_view text, std::uint8_t decimals, NumberPath path) {
  char buffer[kArithmeticTextRoom];
  return std::string(buffer, EvalArithmeticInto(buffer, text, decimals, path));
}

}  // namespace beresta
