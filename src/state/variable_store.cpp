#include "state/variable_store.h"

#include <chrono>
#include <cstring>

#include "arith/inline_arithmetic.h"
#include "arith/math_expression.h"

namespace beresta {
namespace {

// A fresh generator seeded from the high-resolution clock at every read.
double RandomFraction() {
  std::uint64_t x = static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  // splitmix64: spreads nearby clock readings over the whole range.
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  return static_cast<double>(x >> 11) * 0x1.0p-53;
}

}  // namespace

namespace {

// Lower-casing only ever sets the 0x20 bit, so a text and its lower-cased
// form agree on every byte with that bit set: the hash mixes eight such
// bytes at a time, and any spelling of a name hashes as the name.
std::uint64_t NameHash(std::string_view s) {
  constexpr std::uint64_t kCase = 0x2020202020202020ull;
  constexpr std::uint64_t kMul = 0xBF58476D1CE4E5B9ull;
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    h = (h ^ (w | kCase)) * kMul;
    h ^= h >> 29;
  }
  std::uint64_t tail = 0;
  for (; i < s.size(); ++i) tail = (tail << 8) | (static_cast<unsigned char>(s[i]) | 0x20u);
  h = (h ^ tail) * kMul;
  h ^= h >> 32;
  return h * 0x94D049BB133111EBull;
}

// Whether the stored name is the raw name lower-cased.
bool IsLowered(std::string_view stored, std::string_view raw) {
  if (stored.size() != raw.size()) return false;
  std::size_t i = 0;
  for (; i + 8 <= stored.size(); i += 8) {
    std::uint64_t a, b;
    std::memcpy(&a, stored.data() + i, 8);
    std::memcpy(&b, raw.data() + i, 8);
    if (a != LowerCyrWord(b)) return false;
  }
  for (; i < stored.size(); ++i)
    if (stored[i] != LowerCyrByte(raw[i])) return false;
  return true;
}

}  // namespace

namespace {

bool IsRnd(std::string_view name) {
  return name.size() == 3 && LowerCyrByte(name[0]) == 'r' && LowerCyrByte(name[1]) == 'n' &&
         LowerCyrByte(name[2]) == 'd';
}

// Whether a value's text is arithmetic (and so is computed when stored);
// an integer's text is only when it has a sign.
bool IsArithmeticValue(const Value& value) {
  if (value.IsString()) return IsArithmeticText(value.AsString(), true);
  if (value.IsInteger()) return value.AsInteger() < 0;
  return IsArithmeticText(value.Text(), true);
}

}  // namespace

int VariableStore::Find(std::string_view name) const {
  const auto [from, to] = index_.equal_range(NameHash(name));
  for (auto it = from; it != to; ++it)
    if (IsLowered(variable_table_[it->second].name, name)) return static_cast<int>(it->second);
  return -1;
}

int VariableStore::FindExact(std::string_view name) const {
  const auto [from, to] = index_.equal_range(NameHash(name));
  for (auto it = from; it != to; ++it)
    if (variable_table_[it->second].name == name) return static_cast<int>(it->second);
  return -1;
}

bool VariableStore::VariableExists(std::string_view name) const {
  if (IsRnd(name)) return true;
  return Find(TrimView(name)) >= 0;
}

int VariableStore::VariableIndex(std::string_view name) const {
  return FindExact(name);
}

void VariableStore::SetVariable(std::string_view raw_name, Value value, bool is_string) {
  Value stored;
  if (IsArithmeticValue(value)) {
    std::string result;
    Calculate(value.Text(), result);
    stored = Value::String(std::move(result));
  } else {
    stored = std::move(value);
  }
  const std::string_view name = TrimView(raw_name);
  // "rnd" exists without an entry: storing to it changes nothing.
  if (IsRnd(name)) return;
  const int index = Find(name);
  if (index >= 0) {
    variable_table_[static_cast<std::size_t>(index)].value = std::move(stored);
    return;
  }
  std::string lowered = LowerCaseCyr(name);
  index_.emplace(NameHash(lowered), variable_table_.size());
  variable_table_.push_back({std::move(lowered), is_string, std::move(stored)});
}

Value VariableStore::ReadVariable(std::string_view name) {
  if (IsArithmeticText(name, true)) return Value::String(EvalArithmetic(name, 15));
  const bool want_string = !name.empty() && name.front() == '%';
  if (want_string) name.remove_prefix(1);
  Value result = want_string ? Value::String("") : Value::Integer(0);
  const int index = Find(name);
  if (index >= 0) {
    const variable& entry = variable_table_[static_cast<std::size_t>(index)];
    if (entry.is_string == want_string)
      result = entry.value;
    else
      result = Value::Integer(static_cast<std::int64_t>(entry.value.Text().size()));
  }
  if (name == "rnd") result = Value::Real(RandomFraction());
  return result;
}

Value VariableStore::ValueOf(std::string_view name) {
  if (name == "rnd") return ReadVariable("rnd");
  const int index = Find(name);
  if (index < 0) return Value::String(std::string(name));
  return ValueOfEntry(name, static_cast<std::size_t>(index));
}

std::optional<Value> VariableStore::ValueIfExists(std::string_view name) {
  // VariableExists trims and knows "rnd" in any case; ValueOf does neither.
  if (IsRnd(name) || TrimView(name).size() != name.size()) {
    if (!VariableExists(name)) return std::nullopt;
    return ValueOf(name);
  }
  const int index = Find(name);
  if (index < 0) return std::nullopt;
  return ValueOfEntry(name, static_cast<std::size_t>(index));
}

Value VariableStore::ValueOfEntry(std::string_view name, std::size_t index) {
  // A string variable reads as its "%" form would: its own value.
  const variable& entry = variable_table_[index];
  if (entry.is_string) return entry.value;
  // What ReadVariable comes to for a plain name of a numeric entry, without
  // looking it up again.
  if (!name.empty() && name.front() != '%' && !IsArithmeticText(name, true)) return entry.value;
  return ReadVariable(name);
}

void VariableStore::ReplaceTable(r_variables table) {
  variable_table_ = std::move(table);
  index_.clear();
  index_.reserve(variable_table_.size());
  for (std::size_t i = 0; i < variable_table_.size(); ++i)
    index_.emplace(NameHash(variable_table_[i].name), i);
}

void VariableStore::Clear() {
  variable_table_.clear();
  index_.clear();
}

}  // namespace beresta
