// The value of a variable: a string, an integer or a real, with the text form
// that substitution prints and comparisons see.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "base/text.h"

namespace beresta {

class Value {
 public:
  Value() : data_(std::string()) {}
  static Value String(std::string text) { return Value(Data(std::move(text))); }
  static Value Integer(std::int64_t number) { return Value(Data(number)); }
  static Value Real(double number) { return Value(Data(number)); }

  bool IsString() const { return std::holds_alternative<std::string>(data_); }
  bool IsInteger() const { return std::holds_alternative<std::int64_t>(data_); }
  bool IsReal() const { return std::holds_alternative<double>(data_); }
  std::int64_t AsInteger() const { return std::get<std::int64_t>(data_); }
  double AsReal() const { return std::get<double>(data_); }
  const std::string& AsString() const { return std::get<std::string>(data_); }

  // The string itself, an integer in decimal, a real in the general form with
  // up to 15 significant digits and a decimal comma.
  std::string Text() const&;
  // A temporary value gives its string away instead of a copy.
  std::string Text() &&;

  // The value as a number; a string must be a number text ("." or "," as
  // its decimal mark), else the conversion error names it, and within the
  // double range, else "Floating point overflow".
  double ToNumber() const;

  bool operator==(const Value& other) const { return data_ == other.data_; }

 private:
  using Data = std::variant<std::string, std::int64_t, double>;
  explicit Value(Data data) : data_(std::move(data)) {}
  Data data_;
};

// The value plus a whole count, as the counters count: an integer stays an
// integer; a real or a number text gives a real.
Value AddCount(const Value& value, std::int64_t count);

}  // namespace beresta
