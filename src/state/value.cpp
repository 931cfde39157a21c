#include "state/value.h"

#include <limits>
#include <utility>

#include "base/number_text.h"

namespace beresta {

std::string Value::Text() && {
  if (auto* s = std::get_if<std::string>(&data_)) return std::move(*s);
  return std::as_const(*this).Text();
}

std::string Value::Text() const& {
  if (const auto* s = std::get_if<std::string>(&data_)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&data_)) return std::to_string(*i);
  return WriteNumber(std::get<double>(data_));
}

double Value::ToNumber() const {
  if (const auto* i = std::get_if<std::int64_t>(&data_)) return static_cast<double>(*i);
  if (const auto* r = std::get_if<double>(&data_)) return *r;
  return ToDouble(std::get<std::string>(data_));
}

Value AddCount(const Value& value, std::int64_t count) {
  if (value.IsInteger()) {
    const std::int64_t n = value.AsInteger();
    std::int64_t sum;
    if (!__builtin_add_overflow(n, count, &sum)) return Value::Integer(sum);
  }
  return Value::Real(value.ToNumber() + static_cast<double>(count));
}

}  // namespace beresta
