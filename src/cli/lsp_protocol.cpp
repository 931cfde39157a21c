#include "cli/lsp_protocol.h"

#include <cerrno>
#include <cstdlib>

#include "base/platform.h"
#include "base/text.h"
#include "host/quest_encoding.h"

namespace beresta {
namespace {

// No client sends headers this long; past it the block is garbage.
constexpr std::size_t kLongestHeaderBlock = 8192;

// One character's length at the front of the text and its UTF-16 units.
std::size_t NextCharacter(std::string_view text, std::size_t& units) {
  char32_t c;
  const std::size_t length = DecodeUtf8(text, c);
  units = length == 4 ? 2 : 1;
  return length == 0 ? 1 : length;
}

bool ParseLength(std::string_view value, std::size_t max, std::size_t& length) {
  const std::string trimmed = Trim(value);
  if (trimmed.empty() || trimmed.size() > 19) return false;
  length = 0;
  for (char c : trimmed) {
    if (!IsDigit(c)) return false;
    length = length * 10 + static_cast<std::size_t>(c - '0');
  }
  return length <= max;
}

}  // namespace

bool MessageReader::Fill() {
  if (ended_) return false;
  if (pos_ > 0 && pos_ >= buffer_.size() / 2) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  char chunk[1 << 16];
  for (;;) {
    const long n = platform::ReadSome(fd_, chunk, sizeof chunk);
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
}

void MessageReader::Resynchronise() {
  for (;;) {
    const std::size_t at = buffer_.find("Content-Length:", pos_);
    if (at != std::string::npos) {
      pos_ = at;
      return;
    }
    // Keep what could be the start of the header behind the last break.
    pos_ = std::max(pos_, buffer_.size() > 16 ? buffer_.size() - 16 : pos_);
    if (!Fill()) {
      pos_ = buffer_.size();
      return;
    }
  }
}

MessageReader::Status MessageReader::Next(std::string& body, std::string& error) {
  // After a block without a length, at the next one: the error is answered
  // before anything further is read.
  if (resynchronise_) {
    resynchronise_ = false;
    Resynchronise();
  }
  // The header block, up to an empty line.
  std::size_t end;
  for (;;) {
    end = buffer_.find("\r\n\r\n", pos_);
    if (end != std::string::npos && end - pos_ <= kLongestHeaderBlock) break;
    if (buffer_.size() - pos_ > kLongestHeaderBlock) {
      error = "a header block without an end";
      pos_ += 1;
      resynchronise_ = true;
      return Status::kBadFrame;
    }
    if (!Fill()) {
      if (Trim(std::string_view(buffer_).substr(pos_)).empty()) return Status::kEnd;
      error = "the input ended inside a message's headers";
      pos_ = buffer_.size();
      return Status::kBadFrame;
    }
  }
  const std::string_view headers = std::string_view(buffer_).substr(pos_, end - pos_);
  std::size_t length = 0;
  bool has_length = false, bad_length = false;
  for (std::size_t b = 0; b <= headers.size();) {
    std::size_t e = headers.find("\r\n", b);
    if (e == std::string_view::npos) e = headers.size();
    const std::string_view line = headers.substr(b, e - b);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos &&
        LowerAscii(Trim(line.substr(0, colon))) == "content-length") {
      has_length = true;
      bad_length = !ParseLength(line.substr(colon + 1), max_body_, length);
      if (bad_length && ParseLength(line.substr(colon + 1), SIZE_MAX / 2, length)) {
        // Too long to take: its bytes are passed over.
        pos_ = end + 4;
        for (std::size_t left = length; left > 0;) {
          const std::size_t have = std::min(left, buffer_.size() - pos_);
          pos_ += have;
          left -= have;
          if (left > 0 && !Fill()) break;
        }
        error =
            "a message of " + std::to_string(length) + " bytes, more than " + SizeText(max_body_);
        return Status::kBadFrame;
      }
    }
    b = e + 2;
  }
  if (!has_length || bad_length) {
    error = has_length ? "a Content-Length that is no number" : "a message without Content-Length";
    pos_ = end + 4;
    resynchronise_ = true;
    return Status::kBadFrame;
  }
  pos_ = end + 4;
  while (buffer_.size() - pos_ < length) {
    if (!Fill()) {
      error = "the input ended inside a message";
      pos_ = buffer_.size();
      return Status::kBadFrame;
    }
  }
  body.assign(buffer_, pos_, length);
  pos_ += length;
  return Status::kMessage;
}

bool MessageReader::MoreWaiting() {
  if (buffer_.find("\r\n\r\n", pos_) != std::string::npos) return true;
  if (ended_) return false;
  return platform::InputWaiting(fd_);
}

std::string FrameMessage(std::string_view body) {
  std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  framed += body;
  return framed;
}

std::size_t Utf16Units(std::string_view utf8, std::size_t characters) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < characters && !utf8.empty(); ++i) {
    std::size_t u;
    utf8.remove_prefix(NextCharacter(utf8, u));
    units += u;
  }
  return units;
}

std::size_t CharactersInUnits(std::string_view utf8, std::size_t units) {
  std::size_t characters = 0;
  for (std::size_t seen = 0; seen < units && !utf8.empty(); ++characters) {
    std::size_t u;
    utf8.remove_prefix(NextCharacter(utf8, u));
    seen += u;
  }
  return characters;
}

std::size_t ByteOfCharacter(std::string_view utf8, std::size_t characters) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < characters && at < utf8.size(); ++i) {
    std::size_t u;
    at += NextCharacter(utf8.substr(at), u);
  }
  return at;
}

}  // namespace beresta
