// The labels by the key a jump finds them by. A label whose name holds no
// group always substitutes to the same lower-cased text, so it is found by a
// lookup; labels with groups are substituted at every search, in table
// order, up to the first fixed label that matches, so the first match in
// table order still wins.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/text.h"
#include "base/text_hash.h"

namespace beresta {

class LabelIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  void Clear();
  // Labels are added in table order; a label holding a group has no key.
  void Add(std::size_t table_index, const std::optional<std::string>& key);
  // The table index of the first label without groups whose key this is.
  std::size_t FirstFixed(std::string_view target) const {
    if (last_known_ && SameText(last_target_, target)) return last_found_;
    return FirstFixedLookedUp(target);
  }
  // The table indexes of the labels with groups, in table order.
  const std::vector<std::size_t>& WithGroups() const { return with_groups_; }

 private:
  std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> fixed_;
  // The last search and its answer: a loop jumps to the same label again and
  // again. Dropped whenever the index changes.
  mutable bool last_known_ = false;
  mutable std::string last_target_;
  mutable std::size_t last_found_ = kNone;
  std::vector<std::size_t> with_groups_;

  // FirstFixed by the map, kept as the last search.
  std::size_t FirstFixedLookedUp(std::string_view target) const;
};

}  // namespace beresta
