// The quest's variables: string and numeric ones, created by their first
// store and kept in order of creation. Names are trimmed and lower-cased
// when stored; reads compare lower-cased but untrimmed names. "rnd" is no
// stored variable: every read of it draws a new random number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "state/value.h"

namespace beresta {

struct variable {
  std::string name;
  bool is_string = false;
  Value value;
  bool operator==(const variable&) const = default;
};
using r_variables = std::vector<variable>;

class VariableStore {
 public:
  const r_variables& variable_table() const { return variable_table_; }

  bool VariableExists(std::string_view name) const;
  // Index of the entry with exactly this (trimmed, lower-cased) name, or -1.
  int VariableIndex(std::string_view name) const;
  void SetVariable(std::string_view name, Value value, bool is_string);
  Value ReadVariable(std::string_view name);
  Value ValueOf(std::string_view name);
  // VariableExists(name) ? ValueOf(name) : nothing, with one lookup where
  // the two look up the same entry.
  std::optional<Value> ValueIfExists(std::string_view name);
  // perkill: every variable goes.
  void Clear();
  // The whole table at once (a restored game); names must be distinct.
  void ReplaceTable(r_variables table);

 private:
  // Index of the entry whose name equals the name lower-cased, or -1.
  int Find(std::string_view name) const;
  // ValueOf's answer for the entry found by the name.
  Value ValueOfEntry(std::string_view name, std::size_t index);
  // Index of the entry with exactly this name, or -1.
  int FindExact(std::string_view name) const;

  r_variables variable_table_;
  // The entries by the hash of their name (NameHash), so reads stay fast
  // with many variables; an entry found is checked by its name in the table.
  // Keyed by a number, the map hashes nothing itself and never walks its
  // entries comparing texts.
  std::unordered_multimap<std::uint64_t, std::size_t> index_;
};

}  // namespace beresta
