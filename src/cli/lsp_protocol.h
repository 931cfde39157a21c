// The language server's wire: JSON-RPC messages framed by Content-Length
// headers, and the UTF-16 columns the protocol counts positions in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace beresta {

// Reads framed messages from a file descriptor through a buffer of its own.
class MessageReader {
 public:
  MessageReader(int fd, std::size_t max_body) : fd_(fd), max_body_(max_body) {}

  enum class Status {
    kMessage,   // `body` holds one message's content
    kBadFrame,  // `error` says what was wrong; reading goes on after it
    kEnd,       // the input ended
  };
  Status Next(std::string& body, std::string& error);
  // Whether a further message waits: whole in the buffer, or bytes are ready
  // on the descriptor without blocking.
  bool MoreWaiting();

 private:
  bool Fill();  // false at the end of the input
  // Drops the bytes up to the next header block.
  void Resynchronise();

  int fd_;
  std::size_t max_body_;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool ended_ = false;
  bool resynchronise_ = false;
};

// A framed message.
std::string FrameMessage(std::string_view body);

// UTF-16 units of the first `characters` characters of a UTF-8 text; a byte
// that is no part of a valid sequence counts as one character, as the
// conversion to Windows-1251 counts it.
std::size_t Utf16Units(std::string_view utf8, std::size_t characters);
// The characters that the first `units` UTF-16 units cover; a position
// between the halves of a surrogate pair stands after the pair.
std::size_t CharactersInUnits(std::string_view utf8, std::size_t units);
// The byte offset of a character index.
std::size_t ByteOfCharacter(std::string_view utf8, std::size_t characters);

}  // namespace beresta
