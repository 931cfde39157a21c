// What the player carries: the inventory table (every item name ever added or
// removed, held or not), the inv_<item> counters in the variable store and
// the window's inventory list, kept in step.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/host.h"
#include "state/variable_store.h"

namespace beresta {

struct inventory {
  std::string name;
  bool held = false;
  bool operator==(const inventory&) const = default;
};
using r_inventory = std::vector<inventory>;

class InventoryStore {
 public:
  InventoryStore(VariableStore& variables, Host& host) : variables_(variables), host_(host) {}

  const r_inventory& inventory_table() const { return inventory_table_; }

  bool InventoryHolds(std::string_view item) const;
  int InventoryIndex(std::string_view item) const;
  void InventoryAdd(const std::string& item);
  void InventoryRemove(const std::string& item);

  // «inv+» and «inv-», given the tokens of their two arguments joined.
  void RunInvStatement(const std::vector<std::string>& toks);
  // "invkill": the table and the list are emptied; the counters stay.
  void Clear();
  // The whole table at once (a restored game), the window's list left to
  // the caller; names must be distinct as LowerCaseCyr sees them.
  void ReplaceTable(r_inventory table);

 private:
  VariableStore& variables_;
  Host& host_;
  r_inventory inventory_table_;
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace beresta
