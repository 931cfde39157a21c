// The one exception type of the player. Everything that ends a run with a
// message for the error box (file, tokenizer, conversion and floating-point
// errors) throws it; only the host's event handlers catch it.
#pragma once

#include <stdexcept>
#include <string>

namespace beresta {

// What ends an event that ran out of memory (std::bad_alloc, or a text or
// table past its type's largest size), wherever in the event it happened.
inline constexpr char kOutOfMemory[] = "Out of memory";

class QuestError : public std::runtime_error {
 public:
  explicit QuestError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace beresta
