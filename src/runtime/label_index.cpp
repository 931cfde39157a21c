#include "runtime/label_index.h"

#include "base/text.h"

namespace beresta {

void LabelIndex::Clear() {
  last_known_ = false;
  fixed_.clear();
  with_groups_.clear();
}

void LabelIndex::Add(std::size_t table_index, const std::optional<std::string>& key) {
  last_known_ = false;
  if (key)
    fixed_.try_emplace(*key, table_index);  // a later label of the same name is never reached
  else
    with_groups_.push_back(table_index);
}

std::size_t LabelIndex::FirstFixedLookedUp(std::string_view target) const {
  const auto it = fixed_.find(target);
  last_found_ = it == fixed_.end() ? kNone : it->second;
  last_target_.assign(target);
  last_known_ = true;
  return last_found_;
}

}  // namespace beresta
