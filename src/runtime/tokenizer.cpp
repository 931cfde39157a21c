#include "runtime/tokenizer.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "base/quest_error.h"
#include "base/text.h"
#include "base/token_scan.h"

namespace beresta {
std::size_t MemoryStream::Read(char* dest, std::size_t count) {
  const std::size_t n = std::min(count, data_.size() - offset_);
  if (n > 0) std::memcpy(dest, data_.data() + offset_, n);
  offset_ += n;
  return n;
}

TSarvelParser::TSarvelParser(MemoryStream& stream) : stream_(stream) {
  buffer_[0] = 0;
  AdvanceToken();
}

void TSarvelParser::RaiseParseError(const char* message) const {
  char text[128];
  std::snprintf(text, sizeof text, "%s on line %d", message, line_number_);
  throw QuestError(text);
}

void TSarvelParser::RefillBuffer() {
  buffer_[usable_end_] = saved_byte_;
  const std::size_t rest = fill_end_ - position_;
  std::memmove(buffer_, buffer_ + position_, rest);
  fill_end_ = rest + stream_.Read(buffer_ + rest, kBufferSize - rest);
  position_ = 0;
  usable_end_ = fill_end_;
  if (fill_end_ == kBufferSize) {
    // A full buffer may end inside a line; only whole lines are tokenized.
    std::size_t i = kBufferSize - 2;
    while (i >= 1 && buffer_[i] != '\n') --i;
    if (i == 0) RaiseParseError("Line too long");
    usable_end_ = i + 1;
  }
  saved_byte_ = buffer_[usable_end_];
  buffer_[usable_end_] = 0;
}

void TSarvelParser::SkipSeparators() {
  for (;;) {
    const unsigned char c = static_cast<unsigned char>(buffer_[position_]);
    if (c == 0) {
      // The 0 at the usable end (or a NUL in the text itself).
      RefillBuffer();
      if (buffer_[position_] == 0) return;
      continue;
    }
    if (c >= 32) return;
    if (c == '\n') ++line_number_;
    ++position_;
  }
}

std::uint8_t TSarvelParser::AdvanceToken() {
  SkipSeparators();
  token_start_ = position_;
  const unsigned char c = static_cast<unsigned char>(buffer_[position_]);
  auto at = [this](std::size_t i) { return static_cast<unsigned char>(buffer_[i]); };
  std::uint8_t kind;
  if (scan::IsWordStart(c)) {
    kind = kTokenWord;
    position_ = scan::TokenEnd(std::string_view(buffer_, usable_end_), position_);
  } else if (c == '"') {
    kind = kTokenQuoted;
    ++position_;
    std::size_t out = token_start_;
    for (;;) {
      const unsigned char q = at(position_);
      if (q == 0 || q == '\r' || q == '\n') break;  // unclosed: ends here
      if (q == '"') {
        if (at(position_ + 1) == '"') {
          buffer_[out++] = '"';
          position_ += 2;
          continue;
        }
        ++position_;
        break;
      }
      buffer_[out++] = static_cast<char>(q);
      ++position_;
    }
    text_end_ = out;
  } else if (scan::IsNumberStart(c)) {
    const std::string_view usable(buffer_, usable_end_);
    position_ = scan::TokenEnd(usable, token_start_);
    kind = scan::IsFractionalNumber(usable, token_start_, position_) ? kTokenNumber : kTokenInteger;
  } else if (c == 0) {
    kind = kTokenEnd;
  } else {
    kind = c;
    ++position_;
  }
  token_kind_ = kind;
  return kind;
}

std::string TSarvelParser::TokenText() const {
  if (token_kind_ == kTokenQuoted)
    return std::string(buffer_ + token_start_, text_end_ - token_start_);
  return std::string(buffer_ + token_start_, position_ - token_start_);
}

namespace {

// A text that cuts plainly and is short enough for one buffer is cut by the
// reader's rules alone: no refill, no line count, no quoted text rewritten
// in place. Cut here straight from the text, without the copy into the
// reader's buffer.
bool IsPlainText(std::string_view text) {
  return text.size() < TSarvelParser::kBufferSize && scan::CutsPlainly(text);
}

// A text that is one word or one run of digits is its own only token: the
// common case of a name or a number read back, cut without the reader.
bool IsSingleToken(std::string_view text) {
  return text.size() < TSarvelParser::kBufferSize && scan::IsOneToken(text);
}

void CutPlainText(std::string_view text, tokens& result) {
  assert(IsPlainText(text));
  scan::ForEachToken(text, [&](std::string_view token) { result.emplace_back(token); });
}

}  // namespace

void TokenizeText(std::string_view text, tokens& result) {
  result.clear();
  if (IsSingleToken(text)) {
    result.emplace_back(text);
    return;
  }
  if (IsPlainText(text)) {
    // One allocation for the tokens of a short text.
    result.reserve(std::min<std::size_t>(text.size(), 16));
    CutPlainText(text, result);
    return;
  }
  TokenizeByReader(text, result);
}

void TokenizeByReader(std::string_view text, tokens& result) {
  result.clear();
  MemoryStream stream(text);
  TSarvelParser parser(stream);
  do {
    std::string token = parser.TokenText();
    if (result.empty() && (token.empty() || token == " ")) continue;
    result.push_back(std::move(token));
  } while (parser.AdvanceToken() != kTokenEnd);
}

void CheckTokenizes(std::string_view text) {
  if (IsSingleToken(text) || IsPlainText(text)) return;
  // The parser's errors come from its reading alone, not from the tokens.
  MemoryStream stream(text);
  TSarvelParser parser(stream);
  while (parser.AdvanceToken() != kTokenEnd) {
  }
}

std::vector<TokenSpan> TokenSpans(std::string_view line) {
  std::vector<TokenSpan> spans;
  MemoryStream stream(line);
  // A line shorter than the buffer is read into it whole at the first token,
  // so the buffer's offsets are the line's own.
  TSarvelParser parser(stream);
  for (std::uint8_t kind = parser.TokenKind(); kind != kTokenEnd; kind = parser.AdvanceToken())
    spans.push_back({parser.TokenBegin(), parser.TokenEnd(), kind, parser.TokenText()});
  return spans;
}

}  // namespace beresta
