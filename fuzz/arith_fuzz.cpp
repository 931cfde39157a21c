// Feeds arbitrary bytes to both evaluators. QuestError is their way of
// rejecting input; anything else (a crash, a hang, a sanitizer report) is a
// fault, and so is any difference between the fast and the plain forms of
// either evaluator, Calculate's normalisation and the number conversions.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "arith/inline_arithmetic.h"
#include "arith/math_expression.h"
#include "arith/math_tokens.h"
#include "base/number_text.h"
#include "base/quest_error.h"

namespace {

using beresta::NumberPath;

// The result text and code, or the error's message.
std::string Calculated(std::string_view text, NumberPath path) {
  try {
    std::string result;
    const std::uint16_t code = beresta::Calculate(text, result, path);
    return result + '\n' + std::to_string(code);
  } catch (const beresta::QuestError& e) {
    return std::string("error\n") + e.what();
  }
}

void Agree(bool same) {
  if (!same) std::abort();
}

bool SameValue(long double a, long double b) {
  return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  beresta::IsArithmeticText(text, true);
  beresta::IsArithmeticText(text, false);
  const auto evaluated = [&](NumberPath path) {
    try {
      return beresta::EvalArithmetic(text, 15, path);
    } catch (const beresta::QuestError& e) {
      return std::string("error\n") + e.what();
    }
  };
  Agree(evaluated(NumberPath::kFast) == evaluated(NumberPath::kPlain));
  Agree(Calculated(text, NumberPath::kFast) == Calculated(text, NumberPath::kPlain));

  std::string normal(text.size(), '\0');
  normal.resize(beresta::NormaliseInOnePass(text, normal.data()));
  Agree(normal == beresta::NormaliseText(text));

  long double fast = 0, plain = 0;
  bool fastOverflow = false, plainOverflow = false;
  const bool fastRead = beresta::ReadNumber(text, fast, &fastOverflow, NumberPath::kFast);
  const bool plainRead = beresta::ReadNumber(text, plain, &plainOverflow, NumberPath::kPlain);
  Agree(fastRead == plainRead && fastOverflow == plainOverflow);
  if (fastRead) {
    Agree(SameValue(fast, plain));
    Agree(beresta::WriteNumber(fast, NumberPath::kFast) ==
          beresta::WriteNumber(fast, NumberPath::kPlain));
  }
  // The bytes as a long double's own (made canonical: the integer bit set
  // exactly where the exponent is not 0), for values no text reaches.
  if (size >= 10 && sizeof(long double) >= 10) {
    std::uint64_t mantissa;
    std::uint16_t exponent;
    std::memcpy(&mantissa, data, sizeof mantissa);
    std::memcpy(&exponent, data + 8, sizeof exponent);
    if ((exponent & 0x7fff) != 0x7fff) {
      mantissa = (exponent & 0x7fff) ? mantissa | (1ull << 63) : mantissa & ~(1ull << 63);
      long double raw = 0;
      std::memcpy(&raw, &mantissa, sizeof mantissa);
      std::memcpy(reinterpret_cast<char*>(&raw) + 8, &exponent, sizeof exponent);
      Agree(beresta::WriteNumber(raw, NumberPath::kFast) ==
            beresta::WriteNumber(raw, NumberPath::kPlain));
    }
  }
  return 0;
}
