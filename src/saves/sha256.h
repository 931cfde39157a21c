// SHA-256 of a byte string: a save names the quest it belongs to by the
// digest of the quest file's bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace beresta {

class Sha256 {
 public:
  Sha256();
  void Update(std::string_view bytes);
  std::array<std::uint8_t, 32> Finish();

 private:
  void Block(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t total_ = 0;  // bytes seen
};

// The digest as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace beresta
