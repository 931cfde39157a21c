#include "state/variable_store.h"

#include <charconv>
#include <chrono>
#include <cstring>
#include <limits>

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
// bytes at a time (the last eight overlapping the ones before), and any
// spelling of a name hashes as the name.
std::uint64_t NameHash(std::string_view s) {
  constexpr std::uint64_t kCase = 0x2020202020202020ull;
  constexpr std::uint64_t kMul = 0xBF58476D1CE4E5B9ull;
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
  auto mix = [&](std::uint64_t w) {
    h = (h ^ (w | kCase)) * kMul;
    h ^= h >> 29;
  };
  if (s.size() < 8) {
    std::uint64_t w = 0;
    for (char c : s) w = (w << 8) | static_cast<unsigned char>(c);
    mix(w);
  } else {
    std::uint64_t w;
    for (std::size_t i = 0; i + 8 < s.size(); i += 8) {
      std::memcpy(&w, s.data() + i, 8);
      mix(w);
    }
    std::memcpy(&w, s.data() + s.size() - 8, 8);
    mix(w);
  }
  return h * 0x94D049BB133111EBull;
}

// Whether the stored name is the raw name lower-cased.
bool IsLowered(std::string_view stored, std::string_view raw) {
  const std::size_t n = stored.size();
  if (n != raw.size()) return false;
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i)
      if (stored[i] != LowerCyrByte(raw[i])) return false;
    return true;
  }
  std::uint64_t a, b;
  for (std::size_t i = 0; i + 8 < n; i += 8) {
    std::memcpy(&a, stored.data() + i, 8);
    std::memcpy(&b, raw.data() + i, 8);
    if (a != LowerCyrWord(b)) return false;
  }
  std::memcpy(&a, stored.data() + n - 8, 8);
  std::memcpy(&b, raw.data() + n - 8, 8);
  return a == LowerCyrWord(b);
}

}  // namespace

namespace {

// Whether a value's text is arithmetic (and so is computed when stored);
// an integer's text is only when it has a sign.
bool IsArithmeticValue(const Value& value) {
  if (value.IsString()) return IsArithmeticText(value.AsString(), true);
  if (value.IsInteger()) return value.AsInteger() < 0;
  return IsArithmeticText(value.Text(), true);
}

}  // namespace

template <typename Matches>
int VariableStore::Probe(std::uint64_t hash, Matches matches) const {
  if (slots_.empty()) return -1;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.index == kEmpty) return -1;
    if (slot.hash == hash && matches(variable_table_[slot.index].name))
      return static_cast<int>(slot.index);
  }
}

void VariableStore::AddSlot(std::uint64_t hash, std::size_t index) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>(hash) & mask;
  while (slots_[i].index != kEmpty) i = (i + 1) & mask;
  slots_[i] = {hash, index};
}

void VariableStore::Rebuild(std::size_t more) {
  std::size_t size = 16;
  while (size < 2 * (variable_table_.size() + more)) size *= 2;
  slots_.assign(size, Slot{});
  for (std::size_t i = 0; i < variable_table_.size(); ++i)
    AddSlot(NameHash(variable_table_[i].name), i);
}

int VariableStore::Find(std::string_view name) const {
  return Probe(NameHash(name), [&](const std::string& stored) { return IsLowered(stored, name); });
}

int VariableStore::FindAndKeep(std::string_view name, VariableSlot& slot) const {
  const int index = Find(name);
  slot.generation = generation_;
  slot.found = index >= 0;
  slot.index = slot.found ? static_cast<std::size_t>(index) : variable_table_.size();
  slot.name.assign(name);
  slot.plain = !name.empty() && name.front() != '%' && !IsRndName(name) &&
               TrimView(name).size() == name.size() && !IsArithmeticText(name, true);
  return index;
}

int VariableStore::FindExact(std::string_view name) const {
  return Probe(NameHash(name), [&](const std::string& stored) { return stored == name; });
}

bool VariableStore::VariableExists(std::string_view name) const {
  if (IsRndName(name)) return true;
  return Find(TrimView(name)) >= 0;
}

int VariableStore::VariableIndex(std::string_view name) const {
  return FindExact(name);
}

void VariableStore::SetVariable(std::string_view raw_name, Value value, bool is_string) {
  VariableSlot none;
  SetVariable(raw_name, std::move(value), is_string, none);
}

void VariableStore::SetVariable(std::string_view raw_name, Value value, bool is_string,
                                VariableSlot& slot) {
  // Text and arithmetic values are stored as their text (computed); other
  // numbers as they are.
  if (value.IsString()) return SetVariableText(raw_name, value.AsString(), is_string, slot);
  if (IsArithmeticValue(value)) return SetVariableText(raw_name, value.Text(), is_string, slot);
  const std::string_view name = TrimView(raw_name);
  if (variable* entry = StoreTarget(name, slot))
    entry->value = std::move(value);
  else if (!IsRndName(name))
    AddEntry(name, std::move(value), is_string);
}

void VariableStore::SetVariableText(std::string_view raw_name, std::string_view text,
                                    bool is_string, VariableSlot& slot) {
  // Computed into a buffer kept for it and copied into the entry's own room.
  const bool computed = IsArithmeticText(text, true);
  if (computed) Calculate(text, computed_, number_path_);
  SetVariableComputed(raw_name, computed ? std::string_view(computed_) : text, is_string, slot);
}

void VariableStore::SetVariableComputed(std::string_view raw_name, std::string_view value,
                                        bool is_string, VariableSlot& slot) {
  const std::string_view name = TrimView(raw_name);
  if (variable* entry = StoreTarget(name, slot))
    entry->value.AssignString(value);
  else if (!IsRndName(name))
    AddEntry(name, Value::String(std::string(value)), is_string);
}

variable* VariableStore::StoreTarget(std::string_view name, VariableSlot& slot) {
  // "rnd" exists without an entry: storing to it changes nothing.
  if (IsRndName(name)) return nullptr;
  const int index = Find(name, slot);
  return index < 0 ? nullptr : &variable_table_[static_cast<std::size_t>(index)];
}

void VariableStore::AddEntry(std::string_view name, Value value, bool is_string) {
  std::string lowered = LowerCaseCyr(name);
  if (2 * (variable_table_.size() + 1) > slots_.size()) Rebuild(1);
  AddSlot(NameHash(lowered), variable_table_.size());
  variable_table_.push_back({std::move(lowered), is_string, std::move(value)});
}

Value VariableStore::ReadVariable(std::string_view name) {
  VariableSlot none;
  return ReadVariable(name, none);
}

Value VariableStore::ReadVariable(std::string_view name, VariableSlot& slot) {
  Value made;
  const Value& read = Read(name, slot, made);
  return &read == &made ? std::move(made) : read;
}

const Value& VariableStore::Read(std::string_view name, VariableSlot& slot, Value& made) {
  if (IsArithmeticText(name, true))
    return made = Value::String(EvalArithmetic(name, 15, number_path_));
  const bool want_string = !name.empty() && name.front() == '%';
  if (want_string) name.remove_prefix(1);
  // Also as "%rnd".
  if (name == "rnd") return made = Value::Real(RandomFraction());
  const int index = Find(name, slot);
  if (index < 0) return made = want_string ? Value::String("") : Value::Integer(0);
  const variable& entry = variable_table_[static_cast<std::size_t>(index)];
  if (entry.is_string == want_string) return entry.value;
  return made = Value::Integer(static_cast<std::int64_t>(entry.value.Text().size()));
}

Value VariableStore::ValueOf(std::string_view name) {
  VariableSlot none;
  return ValueOf(name, none);
}

Value VariableStore::ValueOf(std::string_view name, VariableSlot& slot) {
  if (name == "rnd") return ReadVariable("rnd");
  const int index = Find(name, slot);
  if (index < 0) return Value::String(std::string(name));
  return ValueOfEntry(name, static_cast<std::size_t>(index));
}

std::optional<Value> VariableStore::ValueIfExists(std::string_view name) {
  VariableSlot none;
  return ValueIfExists(name, none);
}

std::optional<Value> VariableStore::ValueIfExists(std::string_view name, VariableSlot& slot) {
  // VariableExists trims and knows "rnd" in any case; ValueOf does neither.
  if (IsRndName(name) || TrimView(name).size() != name.size()) {
    if (!VariableExists(name)) return std::nullopt;
    return ValueOf(name);
  }
  const int index = Find(name, slot);
  if (index < 0) return std::nullopt;
  return ValueOfEntry(name, static_cast<std::size_t>(index));
}

const std::string* VariableStore::TextIfExists(std::string_view name, VariableSlot& slot,
                                               std::string& text) {
  // A lookup by the name as it stands, which finds nothing where the name
  // is not trimmed; the slot then tells what kind of name it is.
  const int index = Find(name, slot);
  assert(SameText(slot.name, name));
  if (slot.plain || (!IsRndName(name) && TrimView(name).size() == name.size())) {
    if (index < 0) return nullptr;
    // As ValueOfEntry answers, an entry's own string read in place.
    const variable& entry = variable_table_[static_cast<std::size_t>(index)];
    if ((slot.plain || AnswersWithItsValue(entry, name)) && entry.value.IsString())
      return &entry.value.AsString();
  }
  std::optional<Value> value = ValueIfExists(name, slot);
  if (!value) return nullptr;
  text = std::move(*value).Text();
  return &text;
}

bool VariableStore::AnswersWithItsValue(const variable& entry, std::string_view name) {
  // A string variable reads as its "%" form would: its own value; so does a
  // numeric one by a plain name (what ReadVariable comes to for it).
  return entry.is_string || (!name.empty() && name.front() != '%' && !IsArithmeticText(name, true));
}

Value VariableStore::ValueOfEntry(std::string_view name, std::size_t index) {
  const variable& entry = variable_table_[index];
  if (AnswersWithItsValue(entry, name)) return entry.value;
  return ReadVariable(name);
}

bool ReadCount(std::string_view text, std::int64_t& count) {
  if (text.empty() || text.size() > kIntegerSumDigits) return false;
  count = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    count = count * 10 + (c - '0');
  }
  return true;
}

bool VariableStore::StepCounter(std::string_view word, VariableSlot& word_slot, std::int64_t step,
                                std::string_view name, VariableSlot& name_slot,
                                MessagePlaces& places, std::uint64_t count) {
  assert(step != 0);
  // Value mode reads a plain name as its entry's own value: a string as it
  // stands, an integer as its digits.
  const int index = Find(word, word_slot);
  if (index < 0 || !word_slot.plain) return false;
  const Value& value = variable_table_[static_cast<std::size_t>(index)].value;
  if (value.IsString() && step > 0 && step < 10) {
    // Most steps: up by a digit, stored back to the count's own digits,
    // written as the sum would be (no zero in front, and with up to 14
    // digits within the integer sum's bound): the step added in place.
    const std::string& text = value.AsString();
    const std::size_t n = text.size();
    bool digits = n > 0 && n < kIntegerSumDigits && (text[0] != '0' || n == 1);
    for (std::size_t i = 0; digits && i < n; ++i)
      digits = static_cast<unsigned char>(text[i] - '0') <= 9;
    if (digits && Find(TrimView(name), name_slot) == index) {
      // Nothing between the read and the store can change the store where
      // no round is due at the places.
      if (!places.Skip(count)) return false;
      std::string& stepped = variable_table_[static_cast<std::size_t>(index)].value.StringInPlace();
      int carry = static_cast<int>(step);
      for (std::size_t i = n; carry != 0 && i > 0;) {
        const int digit = stepped[--i] - '0' + carry;
        carry = digit / 10;
        stepped[i] = static_cast<char>('0' + digit % 10);
      }
      if (carry != 0) stepped.insert(0, 1, static_cast<char>('0' + carry));
      return true;
    }
  }
  std::int64_t counted = 0;
  if (value.IsString()) {
    if (!ReadCount(value.AsString(), counted)) return false;
  } else if (value.IsInteger() && value.AsInteger() >= 0 && value.AsInteger() < kIntegerSumBound) {
    counted = value.AsInteger();
  } else {
    return false;
  }
  // Within the bounds the integer sum sums exactly; past them Calculate's
  // passes decide.
  if (counted + (step < 0 ? -step : step) >= kIntegerSumBound) return false;
  if (!places.Skip(count)) return false;
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, counted + step);
  SetVariableComputed(name,
                      std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)),
                      false, name_slot);
  return true;
}

void VariableStore::CountVisitPlain(std::string_view target, std::string_view counter) {
  SetVariable("previous_loc", ValueOf("current_loc"), true);
  SetVariable("current_loc", Value::String(std::string(target)), true);
  SetVariable(counter, AddCount(ReadVariable(counter), 1), false);
}

void VariableStore::CountVisit(std::string_view target, std::string_view counter,
                               VisitSlots& slots) {
  // What the stores in place rely on: names that SetVariable would not
  // trim, and a counter that is no other variable of the three.
  assert(TrimView(target).size() == target.size() && counter.size() == target.size() + 6 &&
         counter.substr(0, 6) == "count_" && counter.substr(6) == target);
  const int current = FindFixed("current_loc", slots.current);
  const int previous = FindFixed("previous_loc", slots.previous);
  const int count = Find(counter, slots.counter);
  if (current >= 0 && previous >= 0 && count >= 0) {
    variable& current_entry = variable_table_[static_cast<std::size_t>(current)];
    variable& previous_entry = variable_table_[static_cast<std::size_t>(previous)];
    variable& count_entry = variable_table_[static_cast<std::size_t>(count)];
    // ValueOf("current_loc") is the entry's value; a text that is not
    // arithmetic is stored as it stands, and so is the target. The counter
    // reads as its integer where it is a numeric variable, and the sum of a
    // count that does not overflow is stored as it stands. In a loop the
    // target is where the run is already, and previous_loc holds it too:
    // a store of the same text changes nothing.
    if (current_entry.value.IsString() && !count_entry.is_string && count_entry.value.IsInteger() &&
        count_entry.value.AsInteger() >= 0 &&
        count_entry.value.AsInteger() < std::numeric_limits<std::int64_t>::max()) {
      const std::string& now = current_entry.value.AsString();
      const bool staying = SameText(now, target);
      if (!IsArithmeticText(target, true) && (staying || !IsArithmeticText(now, true))) {
        if (!previous_entry.value.IsString() || !SameText(previous_entry.value.AsString(), now))
          previous_entry.value = current_entry.value;
        if (!staying) current_entry.value.AssignString(target);
        count_entry.value.AssignInteger(count_entry.value.AsInteger() + 1);
        return;
      }
    }
  }
  SetVariable("previous_loc", ValueOf("current_loc", slots.current), true, slots.previous);
  SetVariable("current_loc", Value::String(std::string(target)), true, slots.current);
  SetVariable(counter, AddCount(ReadVariable(counter, slots.counter), 1), false, slots.counter);
}

void VariableStore::ReplaceTable(r_variables table) {
  variable_table_ = std::move(table);
  ++generation_;
  Rebuild(0);
}

void VariableStore::Clear() {
  ++generation_;
  variable_table_.clear();
  slots_.clear();
}

}  // namespace beresta
