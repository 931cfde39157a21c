// A text built in a buffer of its own while it is short: the sides of a
// comparison and the parts of a condition, made and dropped for every `if`
// run, take no allocation (and no string to make and drop) until they
// outgrow it.
#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"

namespace beresta {

template <std::size_t N>
class ShortText {
 public:
  ShortText() = default;
  ShortText(const ShortText&) = delete;
  ShortText& operator=(const ShortText&) = delete;

  std::string_view View() const {
    return heap_ ? std::string_view(*heap_) : std::string_view(inline_, size_);
  }
  std::size_t size() const { return heap_ ? heap_->size() : size_; }
  bool empty() const { return size() == 0; }
  char front() const { return View().front(); }

  // Appends, or raises "Text too long" (AppendBounded) past the bound.
  void Append(std::string_view piece, std::size_t bound) {
    if (!heap_ && size_ + piece.size() <= N) {
      if (size_ > bound || piece.size() > bound - size_) RaiseTextTooLong(bound);
      if (!piece.empty()) std::memcpy(inline_ + size_, piece.data(), piece.size());
      size_ += piece.size();
      return;
    }
    if (!heap_) heap_.emplace(inline_, size_);
    AppendBounded(*heap_, piece, bound);
  }
  // The text becomes `text`, which may be a view of this one's own bytes.
  void Assign(std::string_view text) {
    if (!heap_ && text.size() <= N) {
      if (!text.empty()) std::memmove(inline_, text.data(), text.size());
      size_ = text.size();
      return;
    }
    if (heap_)
      heap_->assign(text);  // std::string's assign takes a view of itself too
    else
      heap_.emplace(text);
  }

 private:
  char inline_[N];
  std::size_t size_ = 0;
  std::optional<std::string> heap_;  // once the text outgrows the buffer
};

}  // namespace beresta
