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
  // A name looked up by its lower-cased form, which is never made: the
  // hash and the comparison lower-case byte by byte as they go.
  struct LoweredName {
    std::string_view raw;
  };
  // Index of the entry whose name equals the lower-cased name, or -1.
  int Find(LoweredName name) const;

  r_variables variable_table_;
  // Lookup by name beside the table, so reads stay fast with many variables.
  // The hash of a text is the hash of its lower-cased form, so a stored
  // (lower-case) name and any spelling of it meet in one bucket.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const;
    std::size_t operator()(LoweredName n) const { return (*this)(n.raw); }
  };
  struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
    bool operator()(std::string_view stored, LoweredName n) const;
    bool operator()(LoweredName n, std::string_view stored) const { return (*this)(stored, n); }
  };
  std::unordered_map<std::string, std::size_t, NameHash, NameEqual> index_;
};

}  // namespace beresta
