// The line tokenizer: cuts one text into the tokens every other stage works
// on. A blank is a token of its own, control characters never form tokens,
// quoted text is one token without its quotes. The stream reader keeps a
// fixed 4096-byte buffer, which is where the "Line too long" limit comes from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/limits.h"

namespace beresta {

using tokens = std::vector<std::string>;

// Token kinds as AdvanceToken returns them; every other token's kind is the
// value of its single byte.
enum : std::uint8_t {
  kTokenEnd = 0,
  kTokenWord = 1,
  kTokenQuoted = 2,
  kTokenInteger = 3,
  kTokenNumber = 4,
};

// A read-only byte stream over a text.
class MemoryStream {
 public:
  explicit MemoryStream(std::string_view data) : data_(data) {}
  // Copies up to `count` bytes into `dest`; returns how many.
  std::size_t Read(char* dest, std::size_t count);

 private:
  std::string_view data_;
  std::size_t offset_ = 0;
};

class TSarvelParser {
 public:
  static constexpr std::size_t kBufferSize = limits::kLineLength;

  explicit TSarvelParser(MemoryStream& stream);
  TSarvelParser(const TSarvelParser&) = delete;
  TSarvelParser& operator=(const TSarvelParser&) = delete;

  std::uint8_t AdvanceToken();
  std::string TokenText() const;
  std::uint8_t TokenKind() const { return token_kind_; }
  std::int32_t LineNumber() const { return line_number_; }
  // Where the current token stands in the buffer, its quotes included: the
  // offsets in the text itself while the text fits one buffer.
  std::size_t TokenBegin() const { return token_start_; }
  std::size_t TokenEnd() const { return position_; }

 private:
  void SkipSeparators();
  void RefillBuffer();
  [[noreturn]] void RaiseParseError(const char* message) const;

  MemoryStream& stream_;
  char buffer_[kBufferSize];
  // Offsets into buffer_: they stand for the reader's pointers.
  std::size_t fill_end_ = 0;
  std::size_t position_ = 0;
  std::size_t usable_end_ = 0;
  std::size_t token_start_ = 0;
  std::size_t text_end_ = 0;
  std::int32_t line_number_ = 1;
  char saved_byte_ = 0;
  std::uint8_t token_kind_ = kTokenEnd;
};

// Cuts a text into tokens (without the message processing that the engine's
// Tokenize adds). Throws QuestError "Line too long on line 1" for a text of
// 4096 bytes or more without line feeds.
void TokenizeText(std::string_view text, tokens& result);
// Its plain twin: every text read by TSarvelParser.
void TokenizeByReader(std::string_view text, tokens& result);
// Throws what TokenizeText throws for the text, making no tokens.
void CheckTokenizes(std::string_view text);

// One token of a line and where it stands: the bytes [begin, end), a quoted
// text's quotes included, for editors that point at a token.
struct TokenSpan {
  std::size_t begin = 0, end = 0;
  std::uint8_t kind = kTokenEnd;
  std::string text;  // as TokenizeText gives it
};
// The tokens of a line without line feeds as TokenizeText cuts them, the
// blanks in front included; throws what TokenizeText throws.
std::vector<TokenSpan> TokenSpans(std::string_view line);

}  // namespace beresta
