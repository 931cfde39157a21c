#include "window/pane_text.h"

#include "host/pane_lines.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <array>
#include <vector>

#include "host/cp1251.h"

namespace beresta {
namespace {

constexpr char16_t kBreak = QChar::ParagraphSeparator;
constexpr char16_t kControlPictures = 0x2400;

bool IsControlByte(unsigned char b) {
  return (b < 0x20 && b != '\t') || b == 0x7F;
}

struct ByteTables {
  std::array<char16_t, 256> to_char{};
  // Per UTF-16 unit its byte, or -1, looked up directly (the whole story
  // goes through it each time it is read) but in pages of 256 units: the
  // bytes' characters lie in a handful of them.
  static constexpr std::uint8_t kNoPage = 0xFF;
  std::array<std::uint8_t, 256> page_of{};
  std::vector<std::array<std::int16_t, 256>> pages;

  ByteTables() {
    page_of.fill(kNoPage);
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      char16_t c;
      if (IsControlByte(byte)) {
        // U+2421 is the picture of DEL.
        c = byte == 0x7F ? char16_t{0x2421} : static_cast<char16_t>(kControlPictures + byte);
      } else {
        const QString s =
            QString::fromStdString(Cp1251ToUtf8(std::string(1, static_cast<char>(b))));
        // The one undefined byte comes back as U+FFFD, which no other byte
        // produces, so it still maps back to itself.
        c = s.size() == 1 ? s.at(0).unicode() : char16_t{0xFFFD};
      }
      to_char[byte] = c;
      std::uint8_t& page = page_of[c >> 8];
      if (page == kNoPage) {
        page = static_cast<std::uint8_t>(pages.size());
        pages.emplace_back().fill(-1);
      }
      std::int16_t& entry = pages[page][c & 0xFF];
      if (entry < 0) entry = static_cast<std::int16_t>(b);
    }
  }

  std::int16_t ToByte(char16_t c) const {
    const std::uint8_t page = page_of[c >> 8];
    return page == kNoPage ? std::int16_t{-1} : pages[page][c & 0xFF];
  }
};

const ByteTables& Tables() {
  static const ByteTables tables;
  return tables;
}

}  // namespace

void AppendPaneString(QString& text, std::string_view bytes, std::vector<int>* breaks) {
  const ByteTables& t = Tables();
  // Written through the buffer: appending a character at a time checks the
  // string's sharing and capacity for each.
  const qsizetype from = text.size();
  text.resize(from + static_cast<qsizetype>(bytes.size()));
  char16_t* const start = reinterpret_cast<char16_t*>(text.data()) + from;
  char16_t* out = start;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      if (breaks) breaks->push_back(static_cast<int>(from + (out - start)));
      *out++ = kBreak;
      ++i;
    } else {
      *out++ = t.to_char[static_cast<unsigned char>(bytes[i])];
    }
  }
  text.truncate(from + (out - start));
}

QString PaneString(std::string_view bytes) {
  QString text;
  AppendPaneString(text, bytes);
  return text;
}

std::string PaneBytes(QStringView text) {
  const ByteTables& t = Tables();
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) {
    if (c.unicode() == kBreak) {
      bytes += "\r\n";
      continue;
    }
    const std::int16_t byte = t.ToByte(c.unicode());
    bytes += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return bytes;
}

QString MessageString(std::string_view bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!utf8.hasError()) return text;
  return PaneString(bytes);
}

QStringList LastLines(const std::string& story, int count) {
  QStringList lines;
  std::size_t end = story.size();
  while (end > 0 && lines.size() < count) {
    std::size_t start = story.rfind('\n', end - 1);
    start = start == std::string::npos ? 0 : start + 1;
    std::string line = story.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    const QString text = PaneString(line).trimmed();
    if (!text.isEmpty()) lines.prepend(text.left(200));
    end = start == 0 ? 0 : start - 1;
  }
  return lines;
}

std::int32_t PaneLength(const QTextDocument& doc) {
  // characterCount() includes the separator behind the last block.
  const std::int64_t length = std::int64_t{doc.characterCount()} - 1 + (doc.blockCount() - 1);
  return static_cast<std::int32_t>(std::min<std::int64_t>(length, INT32_MAX));
}

int ToQtPosition(const QTextDocument& doc, std::int64_t offset) {
  offset = std::clamp<std::int64_t>(offset, 0, PaneLength(doc));
  // Block b starts at pane offset position + b: the last block that starts
  // at or before the offset holds it.
  int low = 0, high = doc.blockCount() - 1;
  while (low < high) {
    const int mid = low + (high - low + 1) / 2;
    if (doc.findBlockByNumber(mid).position() + std::int64_t{mid} <= offset)
      low = mid;
    else
      high = mid - 1;
  }
  const QTextBlock block = doc.findBlockByNumber(low);
  const std::int64_t within = offset - (block.position() + std::int64_t{low});
  const int text_length = block.length() - 1;
  if (within <= text_length) return block.position() + static_cast<int>(within);
  return block.position() + text_length + 1;  // on the LF: behind the break
}

std::int32_t ToPaneOffset(const QTextDocument& doc, int position) {
  position = std::clamp(position, 0, doc.characterCount() - 1);
  const std::int64_t offset = std::int64_t{position} + doc.findBlock(position).blockNumber();
  return static_cast<std::int32_t>(std::min<std::int64_t>(offset, INT32_MAX));
}

std::string PaneText(const QTextDocument& doc) {
  // The raw text keeps no-break spaces, which toPlainText() turns into blanks.
  QString raw = doc.toRawText();
  if (raw.endsWith(QChar(kBreak)) && raw.size() > doc.characterCount() - 1) raw.chop(1);
  return PaneBytes(raw);
}

bool AtLineStart(const QTextDocument& doc) {
  const int count = doc.characterCount();
  if (count <= 1) return true;
  if (doc.lastBlock().length() == 1) return true;  // an empty line behind a break
  const char16_t last = doc.characterAt(count - 2).unicode();
  return last == kControlPictures + '\r' || last == kControlPictures + '\n';
}

std::int32_t AppendPaneLine(QTextDocument& doc, std::string_view bytes,
                            const QTextCharFormat& format) {
  // The core's line rule, through an adapter that gathers the line and its
  // break so that the document takes them in one insertion.
  class DocumentPane {
   public:
    explicit DocumentPane(const QTextDocument& document) : doc_(document) {}
    bool AtLineStart() const { return beresta::AtLineStart(doc_); }
    std::int32_t Length() const { return PaneLength(doc_); }
    void Add(std::string_view text) { added += PaneString(text); }
    void AddBreak() { added += QChar(kBreak); }
    QString added;

   private:
    const QTextDocument& doc_;
  } pane(doc);
  const std::int32_t start = AppendPaneLine(pane, bytes);
  QTextCursor cursor(&doc);
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(pane.added, format);
  return start;
}

void AppendPaneText(QTextDocument& doc, std::string_view bytes, const QTextCharFormat& format) {
  if (bytes.empty()) return;
  QTextCursor cursor(&doc);
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(PaneString(bytes), format);
}

}  // namespace beresta
