#include "state/variable_store.h"

#include <chrono>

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

int VariableStore::Find(std::string_view lowered) const {
  const auto it = index_.find(lowered);
  return it == index_.end() ? -1 : static_cast<int>(it->second);
}

bool VariableStore::VariableExists(std::string_view name) const {
  if (LowerCyrName(name).view() == "rnd") return true;
  return Find(LowerCyrName(TrimView(name)).view()) >= 0;
}

int VariableStore::VariableIndex(std::string_view name) const {
  return Find(name);
}

void VariableStore::SetVariable(std::string_view raw_name, Value value, bool is_string) {
  // An integer's text can be arithmetic too ("-5").
  const std::string number_text = value.IsString() ? std::string() : value.Text();
  const std::string& text = value.IsString() ? value.AsString() : number_text;
  Value stored;
  if (IsArithmeticText(text, true)) {
    std::string result;
    Calculate(text, result);
    stored = Value::String(std::move(result));
  } else {
    stored = std::move(value);
  }
  const LowerCyrName name(TrimView(raw_name));
  // "rnd" exists without an entry: storing to it changes nothing.
  if (name.view() == "rnd") return;
  const auto it = index_.find(name.view());
  if (it != index_.end()) {
    variable_table_[it->second].value = std::move(stored);
    return;
  }
  index_.emplace(std::string(name.view()), variable_table_.size());
  variable_table_.push_back({std::string(name.view()), is_string, std::move(stored)});
}

Value VariableStore::ReadVariable(std::string_view name) {
  if (IsArithmeticText(name, true)) return Value::String(EvalArithmetic(name, 15));
  const bool want_string = !name.empty() && name.front() == '%';
  if (want_string) name.remove_prefix(1);
  Value result = want_string ? Value::String("") : Value::Integer(0);
  const int index = Find(LowerCyrName(name).view());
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
  const int index = Find(LowerCyrName(name).view());
  if (index < 0) return Value::String(std::string(name));
  // A string variable reads as its "%" form would: its own value.
  const variable& entry = variable_table_[static_cast<std::size_t>(index)];
  if (entry.is_string) return entry.value;
  return ReadVariable(name);
}

void VariableStore::ReplaceTable(r_variables table) {
  variable_table_ = std::move(table);
  index_.clear();
  index_.reserve(variable_table_.size());
  for (std::size_t i = 0; i < variable_table_.size(); ++i)
    index_.emplace(variable_table_[i].name, i);
}

void VariableStore::Clear() {
  variable_table_.clear();
  index_.clear();
}

}  // namespace beresta
