// A hash for the texts the caches and indexes are keyed by: lines, names and
// argument texts, looked up several times for every line run. Eight bytes
// are mixed at a time, so it costs a few instructions a word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace beresta {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const {
    constexpr std::uint64_t kMul = 0xBF58476D1CE4E5B9ull;
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      h = (h ^ w) * kMul;
      h ^= h >> 29;
    }
    std::uint64_t tail = 0;
    for (; i < s.size(); ++i) tail = (tail << 8) | static_cast<unsigned char>(s[i]);
    h = (h ^ tail) * kMul;
    h ^= h >> 32;
    return static_cast<std::size_t>(h * 0x94D049BB133111EBull);
  }
};

}  // namespace beresta
