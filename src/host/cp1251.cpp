#include "host/cp1251.h"

#include <iconv.h>

#include <cerrno>

namespace beresta {
namespace {

// One conversion descriptor per call keeps the converter free of shared
// state; callers convert whole texts, so the cost is per text, not per byte.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as it can; returns false at an input sequence it cannot
  // convert, leaving `in` at that sequence.
  bool Run(std::string_view& in, std::string& out) {
    char buffer[1024];
    while (!in.empty()) {
      char* src = const_cast<char*>(in.data());
      std::size_t src_left = in.size();
      char* dst = buffer;
      std::size_t dst_left = sizeof buffer;
      const std::size_t rc = iconv(cd_, &src, &src_left, &dst, &dst_left);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      in.remove_prefix(in.size() - src_left);
      if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  Converter conv("UTF-8", "CP1251");
  if (!conv.ok()) {
    for (char c : bytes)
      out += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : "\xEF\xBF\xBD";
    return out;
  }
  while (!conv.Run(bytes, out)) {
    out += "\xEF\xBF\xBD";
    bytes.remove_prefix(1);
  }
  return out;
}

bool Utf8ToCp1251(std::string_view utf8, std::string& bytes) {
  bytes.clear();
  Converter conv("CP1251", "UTF-8");
  return conv.ok() && conv.Run(utf8, bytes);
}

}  // namespace beresta
