// Where an error happened. Each run the error passes on its way out notes
// what it knows, and the innermost one's note stands: the line of the
// innermost location run, the statement of the innermost text run.
#include <algorithm>

#include "runtime/engine.h"

namespace beresta {
namespace {

// What is kept of a statement's text: enough to find it in the line.
constexpr std::size_t kStatementShown = 200;

std::string Shortened(std::string text) {
  if (text.size() > kStatementShown) text.resize(kStatementShown);
  return text;
}

}  // namespace

void Engine::NoteErrorLine(std::size_t line_index) {
  if (unwinding_.line_noted) return;
  unwinding_.line_noted = true;
  unwinding_.place.line = line_index + 1;
  // The location is the last label at or above the line (the table is in
  // file order).
  const auto after = std::upper_bound(
      room_table_.begin(), room_table_.end(), line_index,
      [](std::size_t index, const room& r) { return index < static_cast<std::size_t>(r.line); });
  unwinding_.place.location = after == room_table_.begin() ? std::string() : (after - 1)->name;
}

void Engine::NoteErrorPart(std::size_t part) {
  if (!unwinding_.statement_noted && !unwinding_.part) unwinding_.part = part;
}

void Engine::NoteErrorStatement(const std::string& line_text) {
  if (unwinding_.statement_noted) return;
  unwinding_.statement_noted = true;
  const std::optional<std::size_t> part = unwinding_.part;
  unwinding_.part.reset();
  // Too long to cut: the error is the line's own.
  if (line_text.size() >= limits::kLineLength) {
    unwinding_.place.statement = Shortened(line_text);
    return;
  }
  tokens toks;
  TokenizeText(line_text, toks);
  if (toks.empty()) return;
  toks[0] = Trim(toks[0]);
  const tokens statements = CutStatements(toks);
  unwinding_.place.statement =
      Shortened(Trim(part && *part < statements.size() ? statements[*part] : JoinTokens(toks)));
}

void Engine::NoteErrorFile(const std::string& file_name) {
  if (unwinding_.place.file.empty()) unwinding_.place.file = file_name;
}

ErrorPlace Engine::TakeErrorPlace() {
  ErrorPlace place = std::move(unwinding_.place);
  if (place.file.empty()) place.file = quest_name_;
  unwinding_ = Unwinding();
  return place;
}

}  // namespace beresta
