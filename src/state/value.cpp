/*
 * Gives a value's text or number by its kind, and adds whole counts, staying in integers while the
 * sum fits.
 */
#include "state/value.h"

#include <limits>
#include <utility>

#include "base/number_text.h"

namespace beresta {

std::string Value::Text() && {
  if (IsString()) return std::move(text_);
  return std::as_const(*this).Text();
}

std::string Value::Text() const& {
  switch (kind_) {
    case Kind::kString:
      return text_;
    case Kind::kInteger:
      return std::to_string(number_.integer);
    case Kind::kReal:
      break;
  }
  // Only a real gets here; the other kinds have returned.
  return WriteNumber(number_.real);
}

double Value::ToNumber() const {
  if (IsInteger()) return static_cast<double>(number_.integer);
  if (IsReal()) return number_.real;
  return ToDouble(text_);
}

Value AddCount(const Value& value, std::int64_t count) {
  if (value.IsInteger()) {
    const std::int64_t n = value.AsInteger();
    std::int64_t sum;
    // A sum beyond 64 bits falls through to real arithmetic: 9223372036854775807 plus 1 gives the
    // real 9223372036854775808, with double's rounding.
    if (!__builtin_add_overflow(n, count, &sum)) return Value::Integer(sum);
  }
  return Value::Real(value.ToNumber() + static_cast<double>(count));
}

}  // namespace beresta
