// Feeds arbitrary bytes to both evaluators. QuestError is their way of
// rejecting input; anything else (a crash, a hang, a sanitizer report) is a
// fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "arith/inline_arithmetic.h"
#include "arith/math_expression.h"
#include "base/quest_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  beresta::IsArithmeticText(text, true);
  beresta::IsArithmeticText(text, false);
  try {
    beresta::EvalArithmetic(text);
  } catch (const beresta::QuestError&) {
  }
  try {
    std::string result;
    beresta::Calculate(text, result);
  } catch (const beresta::QuestError&) {
  }
  long double value;
  if (beresta::ReadNumber(text, value)) beresta::WriteNumber(value);
  return 0;
}
