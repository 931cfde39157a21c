// The value of a variable: a string, an integer or a real, with the text form
// that substitution prints and comparisons see.
#pragma once

#include <cassert>
#include <cstdint>
#include <string>

#include "base/text.h"

namespace beresta {

class Value {
 public:
  Value() = default;
  static Value String(std::string text) {
    Value v;
    v.text_ = std::move(text);
    return v;
  }
  static Value Integer(std::int64_t number) {
    Value v;
    v.kind_ = Kind::kInteger;
    v.number_.integer = number;
    return v;
  }
  static Value Real(double number) {
    Value v;
    v.kind_ = Kind::kReal;
    v.number_.real = number;
    return v;
  }

  // Makes this the string value of `text`, keeping the room it has.
  void AssignString(std::string_view text) {
    kind_ = Kind::kString;
    text_.assign(text);
  }

  // Makes this the integer value `number`.
  void AssignInteger(std::int64_t number) {
    kind_ = Kind::kInteger;
    number_.integer = number;
    text_.clear();
  }

  bool IsString() const { return kind_ == Kind::kString; }
  bool IsInteger() const { return kind_ == Kind::kInteger; }
  bool IsReal() const { return kind_ == Kind::kReal; }
  std::int64_t AsInteger() const { return number_.integer; }
  double AsReal() const { return number_.real; }
  const std::string& AsString() const { return text_; }
  // A string value's text, changed in place.
  std::string& StringInPlace() {
    assert(IsString());
    return text_;
  }

  // The string itself, an integer in decimal, a real in the general form with
  // up to 15 significant digits and a decimal comma.
  std::string Text() const&;
  // A temporary value gives its string away instead of a copy.
  std::string Text() &&;

  // The value as a number; a string must be a number text ("." or "," as
  // its decimal mark), else the conversion error names it, and within the
  // double range, else "Floating point overflow".
  double ToNumber() const;

  bool operator==(const Value& other) const {
    if (kind_ != other.kind_) return false;
    switch (kind_) {
      case Kind::kString:
        return text_ == other.text_;
      case Kind::kInteger:
        return number_.integer == other.number_.integer;
      case Kind::kReal:
        return number_.real == other.number_.real;
    }
    return false;
  }

 private:
  // A plain tagged record rather than a variant: values are moved and
  // stored on every pass of a loop, and this moves without a visit.
  enum class Kind : std::uint8_t { kString, kInteger, kReal };
  Kind kind_ = Kind::kString;
  union Number {
    std::int64_t integer;
    double real;
  } number_{0};
  std::string text_;  // the string of a string value, else empty
};

// The value plus a whole count, as the counters count: an integer stays an
// integer; a real or a number text gives a real.
Value AddCount(const Value& value, std::int64_t count);

}  // namespace beresta
