#include "state/inventory_store.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/quest_error.h"

namespace beresta {
namespace {

// The standard text-to-integer conversion: an optional sign and decimal
// digits, within the 32-bit range.
std::int64_t ToInteger(const std::string& text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Checking the whole text first matters because strtoll would skip leading spaces and stop
  // quietly at trailing junk. Empty text and a lone sign fail here too.
  bool digits = i < text.size();
  for (std::size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') digits = false;
  // strtoll sets errno only on failure, so an old ERANGE would otherwise be taken for its own.
  errno = 0;
  const long long n = digits ? std::strtoll(text.c_str(), nullptr, 10) : 0;
  if (!digits || errno == ERANGE || n < INT_MIN || n > INT_MAX)
    throw QuestError("'" + text + "' is not a valid integer value");
  return n;
}

}  // namespace

int InventoryStore::InventoryIndexPlain(std::string_view item) const {
  const std::string lowered = LowerCaseCyr(item);
  for (std::size_t i = 0; i < inventory_table_.size(); ++i)
    if (LowerCaseCyr(inventory_table_[i].name) == lowered) return static_cast<int>(i);
  return -1;
}

int InventoryStore::InventoryIndex(std::string_view item) const {
  if (!fast_paths_) return InventoryIndexPlain(item);
  if (index_.empty()) return -1;  // every condition asks, most quests hold nothing
  const auto it = index_.find(LowerCaseCyr(item));
  return it == index_.end() ? -1 : static_cast<int>(it->second);
}

bool InventoryStore::InventoryHolds(std::string_view item) const {
  const int index = InventoryIndex(item);
  return index >= 0 && inventory_table_[static_cast<std::size_t>(index)].held;
}

void InventoryStore::InventoryAdd(const std::string& item) {
  const int index = InventoryIndex(item);
  if (index >= 0) {
    inventory& entry = inventory_table_[static_cast<std::size_t>(index)];
    // An item already held gets no second line in the host's list.
    if (entry.held) return;
    entry.held = true;
  } else {
    // The size before push_back is the position the new entry is about to take.
    index_.emplace(LowerCaseCyr(item), inventory_table_.size());
    inventory_table_.push_back({item, true});
  }
  host_.InventoryAddLine(item);
}

void InventoryStore::InventoryRemove(const std::string& item) {
  const int index = InventoryIndex(item);
  if (index < 0) {
    index_.emplace(LowerCaseCyr(item), inventory_table_.size());
    inventory_table_.push_back({item, false});
    return;
  }
  inventory_table_[static_cast<std::size_t>(index)].held = false;
  const std::string lowered = LowerCaseCyr(item);
  if (fast_paths_)
    host_.InventoryDeleteNamed(lowered);
  else
    host_.InventoryDeleteNamedPlain(lowered);
}

void InventoryStore::RunInvStatement(const std::vector<std::string>& toks) {
  if (toks.empty()) return;
  const std::string sign = Trim(toks[0]);
  const bool adding = !sign.empty() && sign[0] == '+';
  const bool removing = !sign.empty() && sign[0] == '-';
  if (!adding && !removing) return;

  std::int64_t amount = 1;
  std::string item;
  if (toks.size() == 4) {
    amount = ToInteger(toks[2]);
    item = toks[3];
  } else if (toks.size() == 3) {
    item = toks[2];
  } else if (adding && toks.size() > 4) {
    // Longer additions join the remaining tokens into one name with an amount of 1; a removal of
    // that length does nothing.
    for (std::size_t i = 2; i < toks.size(); ++i) item += toks[i];
    item = Trim(item);
  } else {
    return;
  }

  const std::string counter = "inv_" + item;
  const Value count = AddCount(variables_.ReadVariable(counter), adding ? amount : -amount);
  variables_.SetVariable(counter, count, false);
  // The sign of the stored count decides, not that of the statement: taking 1 from 3 leaves 2 and
  // the item stays held, while taking 3 leaves 0 and removes it.
  if (variables_.ReadVariable(counter).ToNumber() > 0)
    InventoryAdd(item);
  else
    InventoryRemove(item);
}

void InventoryStore::ReplaceTable(r_inventory table) {
  inventory_table_ = std::move(table);
  index_.clear();
  index_.reserve(inventory_table_.size());
  // With equal lower-cased names, emplace would keep the first position and leave later entries
  // unreachable by name.
  for (std::size_t i = 0; i < inventory_table_.size(); ++i)
    index_.emplace(LowerCaseCyr(inventory_table_[i].name), i);
}

void InventoryStore::Clear() {
  inventory_table_.clear();
  index_.clear();
  host_.InventoryClear();
}

}  // namespace beresta
