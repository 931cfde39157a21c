#include "host/cp1251.h"

#include <iterator>

#include "host/quest_encoding.h"

namespace beresta {
namespace {

// The code points of the bytes 0x80 to 0xBF; 0x98 is undefined. From 0xC0 on
// the bytes are А to я in order (U+0410 on).
constexpr char16_t kHighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

}  // namespace

char32_t Cp1251CodePoint(unsigned char byte) {
  if (byte < 0x80) return byte;
  return byte >= 0xC0 ? 0x0410 + (byte - 0xC0) : kHighHalf[byte - 0x80];
}

int Cp1251Byte(char32_t code) {
  if (code < 0x80) return static_cast<int>(code);
  if (code >= 0x0410 && code <= 0x044F) return static_cast<int>(code - 0x0410 + 0xC0);
  // U+FFFD stands for the undefined byte and has no byte of its own.
  if (code == 0xFFFD) return -1;
  for (std::size_t i = 0; i < std::size(kHighHalf); ++i)
    if (kHighHalf[i] == code) return static_cast<int>(0x80 + i);
  return -1;
}

// By table: the log of a long run is megabytes, converted whole at the end.
std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  AppendCp1251AsUtf8(out, bytes);
  return out;
}

void AppendCp1251AsUtf8(std::string& out, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      // A run of ASCII goes over whole.
      std::size_t end = i + 1;
      while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80) ++end;
      out.append(bytes, i, end - i);
      i = end - 1;
      continue;
    }
    const char32_t code = Cp1251CodePoint(b);
    if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

char* WriteCp1251AsUtf8(unsigned char b, char* out) {
  if (b < 0x80) {
    *out++ = static_cast<char>(b);
    return out;
  }
  const char32_t code = b >= 0xC0 ? 0x0410 + (b - 0xC0) : kHighHalf[b - 0x80];
  if (code < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code >> 6));
  } else {
    *out++ = static_cast<char>(0xE0 | (code >> 12));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  *out++ = static_cast<char>(0x80 | (code & 0x3F));
  return out;
}

// By our own table, as the other way: the same on every system.
bool Utf8ToCp1251(std::string_view utf8, std::string& bytes) {
  bytes.clear();
  bytes.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t c;
    const std::size_t length = DecodeUtf8(utf8, c);
    const int byte = length == 0 ? -1 : Cp1251Byte(c);
    if (byte < 0) return false;
    bytes += static_cast<char>(byte);
    utf8.remove_prefix(length);
  }
  return true;
}

std::string SystemTextToCp1251(const std::string& text) {
  std::string bytes;
  return Utf8ToCp1251(text, bytes) ? bytes : text;
}

}  // namespace beresta
