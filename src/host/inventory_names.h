// Beside a host's inventory lines, how many of them bear each name as
// LowerCaseCyr sees it, so that deleting a name reads no line when none
// bears it and stops at the last one that does.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/text_hash.h"

namespace beresta {

// Whether the text, lower-cased as LowerCaseCyr does, is `lowered`, without
// a lower-cased copy.
bool IsLoweredAs(std::string_view text, std::string_view lowered);

class InventoryNames {
 public:
  void Add(std::string_view line);
  void Remove(std::string_view line);
  void Clear() { counts_.clear(); }
  // The lines that bear this lower-cased name.
  int Count(std::string_view lowered) const {
    const auto it = counts_.find(lowered);
    return it == counts_.end() ? 0 : it->second;
  }

 private:
  std::unordered_map<std::string, int, TextHash, std::equal_to<>> counts_;
};

}  // namespace beresta
