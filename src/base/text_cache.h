// What a text compiles to, kept by the text itself for texts that come back
// (the lines of a loop, their statements and arguments). The entries are
// pure functions of their text, so a hit is always right; the bounds (entries
// and bytes of text) keep a quest that makes endless distinct texts from
// growing the cache: when full, it starts again empty.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/limits.h"
#include "base/text_hash.h"

namespace beresta {

// A kept form held by a run that reads it across message places, where a
// nested event may empty the cache it came from (a load, a restore, a full
// cache starting again): the form lives while the run holds it.
template <typename T>
using Pinned = std::shared_ptr<const T>;

template <typename T>
class TextCache {
 public:
  explicit TextCache(std::size_t entries = limits::kTextCacheEntries,
                     std::size_t bytes = limits::kTextCacheBytes)
      : entries_(entries), bytes_bound_(bytes) {}

  Pinned<T> Find(std::string_view text) const {
    const auto it = map_.find(text);
    return it == map_.end() ? nullptr : it->second;
  }
  Pinned<T> Insert(std::string_view text, T value) {
    if (map_.size() >= entries_ || bytes_ + text.size() > bytes_bound_) Clear();
    bytes_ += text.size();
    auto entry = std::make_shared<const T>(std::move(value));
    map_.insert_or_assign(std::string(text), entry);
    return entry;
  }
  void Clear() {
    map_.clear();
    bytes_ = 0;
  }
  std::size_t Size() const { return map_.size(); }

 private:
  std::size_t entries_;
  std::size_t bytes_bound_;
  std::size_t bytes_ = 0;  // of the texts kept
  std::unordered_map<std::string, std::shared_ptr<const T>, TextHash, std::equal_to<>> map_;
};

}  // namespace beresta
