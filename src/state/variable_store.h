// The quest's variables: string and numeric ones, created by their first
// store and kept in order of creation. Names are trimmed and lower-cased
// when stored; reads compare lower-cased but untrimmed names. "rnd" is no
// stored variable: every read of it draws a new random number.
#pragma once

#include <cstdint>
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
  // perkill: every variable goes.
  void Clear();
  // The whole table at once (a restored game); names must be distinct.
  void ReplaceTable(r_variables table);

 private:
  // Index of the entry whose name equals the lower-cased key, or -1.
  int Find(std::string_view lowered) const;

  r_variables variable_table_;
  // Lookup by name beside the table, so reads stay fast with many variables.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> index_;
};

}  // namespace beresta
