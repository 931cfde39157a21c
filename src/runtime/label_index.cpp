#include "runtime/label_index.h"

namespace beresta {

void LabelIndex::Clear() {
  fixed_.clear();
  with_groups_.clear();
}

void LabelIndex::Add(std::size_t table_index, const std::optional<std::string>& key) {
  if (key)
    fixed_.try_emplace(*key, table_index);  // a later label of the same name is never reached
  else
    with_groups_.push_back(table_index);
}

std::size_t LabelIndex::FirstFixed(std::string_view target) const {
  const auto it = fixed_.find(target);
  return it == fixed_.end() ? kNone : it->second;
}

}  // namespace beresta
