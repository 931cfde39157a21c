#include "cli/lsp_document.h"

#include <exception>

#include "base/limits.h"
#include "base/text.h"
#include "cli/lsp_protocol.h"
#include "host/cp1251.h"
#include "host/quest_encoding.h"
#include "runtime/quest_file.h"

namespace beresta {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

}  // namespace

DiskForm ReadDiskForm(const std::string& path) {
  DiskForm form;
  if (path.empty()) return form;
  try {
    const std::string bytes = ReadQuestFile(path);
    form.known = true;
    form.bom = bytes.starts_with(kBom);
    std::vector<std::string> lines = SplitQuestLines(bytes);
    form.cp1251 = !ConvertQuestLines(lines, QuestEncoding::kAuto).from_utf8;
  } catch (const std::exception&) {
    // Not on disk yet, or unreadable: the text is taken as the editor's UTF-8.
  }
  return form;
}

LspDocument::LspDocument(std::string path, std::string text, DiskForm disk, std::size_t max_bytes,
                         Language language)
    : path_(std::move(path)), disk_(disk), max_bytes_(max_bytes), language_(language) {
  Replace(std::move(text));
}

void LspDocument::Replace(std::string text) {
  text_ = std::move(text);
  lines_ = SplitQuestLines(text_);
  analysis_.reset();
}

std::size_t LspDocument::OffsetOf(EditorPosition position) const {
  // The editor's lines end at LF, CR LF or CR, as the loader's do, but they
  // go on past a NUL.
  std::size_t at = 0;
  for (std::size_t line = 0; line < position.line; ++line) {
    const std::size_t brk = text_.find_first_of("\r\n", at);
    if (brk == std::string::npos) return text_.size();
    at = brk + (text_.compare(brk, 2, "\r\n") == 0 ? 2 : 1);
  }
  std::size_t end = text_.find_first_of("\r\n", at);
  if (end == std::string::npos) end = text_.size();
  const std::string_view line = std::string_view(text_).substr(at, end - at);
  return at + ByteOfCharacter(line, CharactersInUnits(line, position.character));
}

void LspDocument::Edit(EditorPosition from, EditorPosition to, const std::string& text) {
  const std::size_t b = OffsetOf(from);
  const std::size_t e = std::max(b, OffsetOf(to));
  std::string changed = text_.substr(0, b);
  changed += text;
  changed.append(text_, e);
  Replace(std::move(changed));
}

const LspDocument::Analysis& LspDocument::Analysed() {
  if (analysis_) return *analysis_;
  analysis_.emplace();
  Analysis& a = *analysis_;
  std::string bytes;
  bool converted = false;
  // A quest not on disk yet is taken as the player's own Windows-1251, as
  // long as it holds only characters that the code page has.
  converted = (disk_.cp1251 || !disk_.known) && Utf8ToCp1251(text_, bytes);
  if (!converted) bytes = disk_.bom && !text_.starts_with(kBom) ? std::string(kBom) + text_ : text_;
  const std::size_t nul = bytes.find('\0');
  if ((nul == std::string::npos ? bytes.size() : nul) > max_bytes_) {
    a.refusal = "Quest file \"" + path_ + "\" is larger than " + SizeText(max_bytes_);
    a.findings.push_back({0, true, a.refusal, "too-large", {}});
    return a;
  }
  try {
    a.source = QuestSourceFromBytes(path_, std::move(bytes));
    // Converted, each character of the editor's text is one byte of a line;
    // else the loader keeps the text's own bytes (UTF-8 with a character
    // that Windows-1251 lacks is read as Windows-1251).
    columns_are_bytes_ = !converted && !a.source->conversion.from_utf8;
    a.findings = CheckQuest(*a.source, language_);
    // An editor that decoded a Windows-1251 file as UTF-8 shows "\uFFFD" for
    // every letter it could not read; what it holds is no longer the quest.
    if (disk_.known && disk_.cp1251 && text_.find("\xEF\xBF\xBD") != std::string::npos)
      a.findings.insert(a.findings.begin(),
                        {1, true, Say(Message::kCheckEditorMisread, language_), "editor-misread",
                         Say(Message::kCheckEditorMisread, Language::kEnglish)});
    a.outline = OutlineQuest(*a.source);
  } catch (const std::exception& e) {
    a.findings.push_back({0, true, e.what(), "unreadable", {}});
  }
  return a;
}

const QuestSource* LspDocument::source() {
  const Analysis& a = Analysed();
  return a.source ? &*a.source : nullptr;
}

std::size_t LspDocument::Skipped(std::size_t line) const {
  return line == 0 && text_.starts_with(kBom) ? 1 : 0;
}

EditorPosition LspDocument::PositionOf(std::size_t line, std::size_t column) {
  Analysed();  // which tells how the lines were made
  if (line >= lines_.size()) return {line, 0};
  const std::string& text = lines_[line];
  if (columns_are_bytes_) {
    const std::string_view before = std::string_view(text).substr(0, column);
    return {line, Utf16Units(before, before.size())};
  }
  return {line, Utf16Units(text, column + Skipped(line)) - Utf16Units(text, Skipped(line))};
}

std::size_t LspDocument::ColumnOf(EditorPosition position) {
  Analysed();
  if (position.line >= lines_.size()) return 0;
  const std::string& line = lines_[position.line];
  if (columns_are_bytes_) return ByteOfCharacter(line, CharactersInUnits(line, position.character));
  const std::size_t skipped = Skipped(position.line);
  const std::size_t characters =
      CharactersInUnits(line, position.character + Utf16Units(line, skipped));
  return characters > skipped ? characters - skipped : 0;
}

std::string LspDocument::LineText(std::size_t line) const {
  if (line >= lines_.size()) return {};
  return lines_[line].substr(ByteOfCharacter(lines_[line], Skipped(line)));
}

}  // namespace beresta
