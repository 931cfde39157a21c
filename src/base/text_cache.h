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

template <typename T>
class TextCache {
 public:
  explicit TextCache(std::size_t entries = limits::kTextCacheEntries,
                     std::size_t bytes = limits::kTextCacheBytes)
      : entries_(entries), bytes_bound_(bytes) {}

  // Shared, so that a caller keeps its entry while a click handled meanwhile
  // empties the cache.
  std::shared_ptr<const T> Find(std::string_view text) const {
    const auto it = map_.find(text);
    return it == map_.end() ? nullptr : it->second;
  }
  std::shared_ptr<const T> Insert(std::string_view text, T value) {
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
