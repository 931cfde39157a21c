// The quest's variables: string and numeric ones, created by their first
// store and kept in order of creation. Names are trimmed and lower-cased
// when stored; reads compare lower-cased but untrimmed names. "rnd" is no
// stored variable: every read of it draws a new random number.
#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arith/inline_arithmetic.h"
#include "base/number_text.h"
#include "base/text.h"
#include "host/message_places.h"
#include "state/value.h"

namespace beresta {

struct variable {
  std::string name;
  bool is_string = false;
  Value value;
  bool operator==(const variable&) const = default;
};
using r_variables = std::vector<variable>;

// Where a lookup by a name found its entry last time, kept by the caller of
// a lookup that comes back with the same name (a statement run in a loop).
// It holds while the name is the same and no variable has been removed
// since (entries are only ever appended otherwise); a name found nowhere
// stays so while no entry has been added either. Else the name is looked up
// anew.
struct VariableSlot {
  std::uint64_t generation = 0;
  bool found = false;
  std::size_t index = 0;  // found: the entry; else the table's size then
  std::string name;
  // The name is read as it stands and reads its entry's own value: trimmed,
  // with no "%" in front, neither "rnd" nor arithmetic text.
  bool plain = false;
};

// The slots of goto's bookkeeping, kept by the engine from jump to jump:
// `previous` and `current` are only ever used for their one name each.
struct VisitSlots {
  VariableSlot previous, current, counter;
};

// "rnd" in any case: a name read as a new random number.
inline bool IsRndName(std::string_view name) {
  return name.size() == 3 && LowerCyrByte(name[0]) == 'r' && LowerCyrByte(name[1]) == 'n' &&
         LowerCyrByte(name[2]) == 'd';
}

// 1 to kIntegerSumDigits digits, read as a number: an operand of the
// store's integer sum (a counter's count, a step).
bool ReadCount(std::string_view text, std::int64_t& count);

class VariableStore {
 public:
  VariableStore() = default;
  VariableStore(const VariableStore&) = delete;
  // Slots kept by callers belong to one store for its whole life.
  VariableStore& operator=(const VariableStore&) = delete;

  const r_variables& variable_table() const { return variable_table_; }

  // The number conversions' form that arithmetic values are computed with
  // (the plain one with the engine's fast paths off).
  void set_fast_paths(bool on) { number_path_ = on ? NumberPath::kFast : NumberPath::kPlain; }
  NumberPath number_path() const { return number_path_; }

  bool VariableExists(std::string_view name) const;
  // Index of the entry with exactly this (trimmed, lower-cased) name, or -1.
  int VariableIndex(std::string_view name) const;
  void SetVariable(std::string_view name, Value value, bool is_string);
  // The same through a slot kept for the name.
  void SetVariable(std::string_view name, Value value, bool is_string, VariableSlot& slot);
  // SetVariable(name, Value::String(text), is_string, slot) without making
  // the value first.
  void SetVariableText(std::string_view name, std::string_view text, bool is_string,
                       VariableSlot& slot);
  // The same for a value already computed as SetVariableText computes an
  // arithmetic text (stored as it stands).
  void SetVariableComputed(std::string_view name, std::string_view value, bool is_string,
                           VariableSlot& slot);
  Value ReadVariable(std::string_view name);
  Value ReadVariable(std::string_view name, VariableSlot& slot);
  Value ValueOf(std::string_view name);
  Value ValueOf(std::string_view name, VariableSlot& slot);
  // VariableExists(name) ? ValueOf(name) : nothing, with one lookup where
  // the two look up the same entry.
  std::optional<Value> ValueIfExists(std::string_view name);
  std::optional<Value> ValueIfExists(std::string_view name, VariableSlot& slot);
  // The text of ValueIfExists(name, slot), or null where that is nothing:
  // an entry's own string read in place, any other in `text`. It holds
  // until the store next changes.
  const std::string* TextIfExists(std::string_view name, VariableSlot& slot, std::string& text);
  // The entry a lookup kept in `slot` for one name alone found, where the
  // slot still holds and the name reads that entry's own value (what
  // TextIfExists reads in place or makes the text of); else null, and the
  // name is to be looked up (TextIfExists, which keeps it in the slot).
  const variable* KeptEntry(const VariableSlot& slot) const {
    if (slot.generation != generation_ || !slot.found || !slot.plain) return nullptr;
    assert(slot.index < variable_table_.size());
    return &variable_table_[slot.index];
  }
  // Changes whenever entries are removed (see VariableSlot); while it and
  // the table's size stay, the same names have entries.
  std::uint64_t generation() const { return generation_; }
  // Whether an entry has exactly this name, lower-cased and untrimmed (a
  // name with a blank at an edge has none but in a restored table).
  bool HasEntry(std::string_view name, VariableSlot& slot) const { return Find(name, slot) >= 0; }
  // ReadVariable(name, slot) without a copy where it is an entry's own
  // value; any other is made in `made`. It holds until the store next
  // changes.
  const Value& Read(std::string_view name, VariableSlot& slot, Value& made);
  // The counter step `name=word+N` (a negative `step` for `-N`), the whole
  // assignment at once: where `word` reads as its entry's own value (a plain
  // name) and that is a count of plain digits whose sum with the step stays
  // within the integer sum's bounds, and `places` stands at once for the
  // `count` message places of the step's substitutions (no round is due),
  // the sum is stored as SetVariableText(name, "<count>+N", false, name_slot)
  // would compute and store it. False where any of that does not hold, with
  // nothing changed and no place made: the caller then substitutes and
  // stores as the rule is written (its plain twin).
  bool StepCounter(std::string_view word, VariableSlot& word_slot, std::int64_t step,
                   std::string_view name, VariableSlot& name_slot, MessagePlaces& places,
                   std::uint64_t count);
  // goto's bookkeeping for a target (trimmed and lower-cased) and its visit
  // counter ("count_" and the target): the value of current_loc stored as
  // previous_loc, the target as current_loc, the counter's value plus 1 as
  // the counter, each as SetVariable stores it. Where the three entries are
  // there and hold what a loop leaves in them, the stores are made in place.
  void CountVisit(std::string_view target, std::string_view counter, VisitSlots& slots);
  // The same, through SetVariable each: the rule as it is written.
  void CountVisitPlain(std::string_view target, std::string_view counter);
  // perkill: every variable goes.
  void Clear();
  // The whole table at once (a restored game); names must be distinct.
  void ReplaceTable(r_variables table);

 private:
  // Index of the entry whose name equals the name lower-cased, or -1.
  int Find(std::string_view name) const;
  // Find through a slot, which keeps what it found. The slot's answer is
  // checked inline: in a loop it is nearly always still right.
  int Find(std::string_view name, VariableSlot& slot) const {
    if (slot.generation == generation_ && SameText(slot.name, name)) {
      // Entries only go all together, changing the generation.
      assert(!slot.found || slot.index < variable_table_.size());
      if (slot.found) return static_cast<int>(slot.index);
      if (slot.index == variable_table_.size()) return -1;
    }
    return FindAndKeep(name, slot);
  }
  // Out of line, so that the slot's check above is inlined where it is asked.
  [[gnu::noinline]] int FindAndKeep(std::string_view name, VariableSlot& slot) const;
  // Find through a slot kept for this one name alone: an entry it found is
  // there while the generation is the same, without comparing the name.
  int FindFixed(std::string_view name, VariableSlot& slot) const {
    if (slot.found && slot.generation == generation_) {
      assert(slot.index < variable_table_.size() && SameText(slot.name, name));
      return static_cast<int>(slot.index);
    }
    return FindAndKeep(name, slot);
  }
  // The entry a store to the (trimmed) name replaces the value of, or null
  // where it makes one (or, for "rnd", none).
  variable* StoreTarget(std::string_view name, VariableSlot& slot);
  // Adds the entry of a name found nowhere.
  void AddEntry(std::string_view name, Value value, bool is_string);
  // ValueOf's answer for the entry found by the name.
  Value ValueOfEntry(std::string_view name, std::size_t index);
  // Whether ValueOf by `name` answers with the entry's own value.
  static bool AnswersWithItsValue(const variable& entry, std::string_view name);
  // Index of the entry with exactly this name, or -1.
  int FindExact(std::string_view name) const;

  // The index of the first entry after `hash`'s probe sequence whose name
  // `matches`, or -1.
  template <typename Matches>
  int Probe(std::uint64_t hash, Matches matches) const;
  // Puts an entry in the slots, which have room for it.
  void AddSlot(std::uint64_t hash, std::size_t index);
  // Slots for every entry of the table anew, with room for `more` besides.
  void Rebuild(std::size_t more);

  r_variables variable_table_;
  // The entries by the hash of their name, so reads stay fast with many
  // variables: open addressing over a power of two of slots, at most half
  // of them used, each with the hash and the entry's index; a slot whose
  // hash is the one looked for is checked by the entry's name.
  static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
  struct Slot {
    std::uint64_t hash = 0;
    std::size_t index = kEmpty;
  };
  std::vector<Slot> slots_;
  // Where SetVariableText computes an arithmetic text.
  std::string computed_;
  NumberPath number_path_ = NumberPath::kFast;
  // Changes whenever entries are removed, so that a VariableSlot kept from
  // before finds nothing.
  std::uint64_t generation_ = 1;
};

}  // namespace beresta
