#include "host/inventory_names.h"

#include "base/text.h"
#include "host/host.h"

namespace beresta {

bool IsLoweredAs(std::string_view text, std::string_view lowered) {
  // LowerCaseCyr keeps the length: a text of another length is another name.
  if (text.size() != lowered.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (LowerCyrByte(text[i]) != lowered[i]) return false;
  return true;
}

void InventoryNames::Add(std::string_view line) {
  ++counts_[LowerCaseCyr(line)];
}

void InventoryNames::Remove(std::string_view line) {
  const auto it = counts_.find(LowerCaseCyr(line));
  // A name at 0 stays, so that an item taken and dropped again and again
  // allocates nothing (the table keeps every name ever held anyway).
  if (it != counts_.end() && it->second > 0) --it->second;
}

void Host::InventoryDeleteNamedPlain(std::string_view lowered) {
  for (int i = InventoryCount() - 1; i >= 0; --i)
    if (LowerCaseCyr(InventoryLine(i)) == lowered) InventoryDeleteLine(i);
}

}  // namespace beresta
