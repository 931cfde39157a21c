// Replaying a game's moves on a new script: the reload that keeps the
// reader's place.
#include <deque>
#include <optional>
#include <utility>

#include "base/quest_error.h"
#include "host/cp1251.h"
#include "saves/game_session.h"

namespace beresta {
namespace {

// The caption of the first link to the target in a state's panes, for a
// message; UTF-8.
std::string CaptionOf(const HostState& host, const std::string& target) {
  for (const TLink& link : host.links) {
    if (link.LinkTarget != target || link.LinkLength < 2) continue;
    const auto start = static_cast<std::size_t>(link.LinkStart);
    if (start >= host.story.size()) break;
    return Cp1251ToUtf8(host.story.substr(start, static_cast<std::size_t>(link.LinkLength - 1)));
  }
  return Cp1251ToUtf8(target);
}

// The first live link to the target, as a click would find it.
bool HasLink(Host& host, const std::string& target) {
  for (const TLink& link : host.LinkList())
    if (link.LinkTarget == target && link.LinkLength >= 2) return true;
  return false;
}

}  // namespace

std::string ReplayStopText(const ReplayReport& report, Language language) {
  const bool ru = language == Language::kRussian;
  switch (report.stop) {
    case ReplayReport::Stop::kNone:
      return {};
    case ReplayReport::Stop::kRunning:
      return ru ? "Нельзя перезагрузить квест, пока он идёт."
                : "The quest cannot be reloaded while it runs.";
    case ReplayReport::Stop::kCannotLoad:
      return (ru ? "Квест не загрузить: " : "The quest cannot be loaded: ") + report.detail;
    case ReplayReport::Stop::kLinkGone: {
      const std::string move = std::to_string(report.replayed + 1);
      const std::string moves = std::to_string(report.moves);
      return ru ? "Ход " + move + " из " + moves + " («" + report.detail +
                      "») сделать нельзя: в новом тексте нет этой ссылки."
                : "Move " + move + " of " + moves + " (\"" + report.detail +
                      "\") can no longer be made: the new text has no such link.";
    }
  }
  return {};
}

std::vector<Move> GameSession::Moves() const {
  std::vector<Move> moves;
  for (std::size_t i = 0; i < undo_.size(); ++i) {
    const std::optional<Move>& move = undo_.MoveOf(i);
    if (!move) {
      moves.clear();  // the moves before an unknown one lead nowhere
      continue;
    }
    moves.push_back(*move);
  }
  return moves;
}

ReplayReport GameSession::ReplayOn(const std::string& quest_file) {
  ReplayReport report;
  if (Running()) {
    report.stop = ReplayReport::Stop::kRunning;
    report.stopped = ReplayStopText(report, language_);
    return report;
  }
  // The steps from the last one whose move is unknown on: the first state
  // and the moves made from it.
  std::size_t first = 0;
  for (std::size_t i = 0; i < undo_.size(); ++i)
    if (!undo_.MoveOf(i)) first = i + 1;
  std::vector<Move> from;
  for (std::size_t i = first; i < undo_.size(); ++i) from.push_back(*undo_.MoveOf(i));
  report.moves = from.size();
  const std::string old_file = quest_file_;
  if (from.empty()) {
    // Nothing to make again: the new script under the game as it stands.
    Load(quest_file);
    return report;
  }
  // The old steps stay until the replay ends: a move that cannot be made is
  // named by its link's caption in the state it was made from.
  UndoHistory old = std::move(undo_);
  undo_ = UndoHistory(limits_.undo_bytes, limits_.undo_steps, old.keeps_deltas());
  redo_.Clear();
  Put(old.At(first));
  SetQuestFile(quest_file);
  quest_sha256_ = FileSha256(quest_file);
  if (from.front().kind == Move::Kind::kClick) {
    // A game whose history begins after its load: its state takes the new
    // script as it stands.
    try {
      engine_.ReplaceScript(quest_file);
    } catch (const QuestError& error) {
      report.stop = ReplayReport::Stop::kCannotLoad;
      report.detail = Cp1251ToUtf8(ErrorBoxText(error.what()));
      report.stopped = ReplayStopText(report, language_);
      Changed();
      return report;
    }
  }
  for (std::size_t i = 0; i < from.size(); ++i) {
    const Move& move = from[i];
    std::deque<std::string> answers;
    if (move.kind != Move::Kind::kEdit) answers.assign(move.answers.begin(), move.answers.end());
    engine_.SetAnswerSource([&answers]() -> std::optional<std::string> {
      if (answers.empty()) return std::nullopt;
      std::string answer = std::move(answers.front());
      answers.pop_front();
      return answer;
    });
    if (move.kind == Move::Kind::kClick && !HasLink(host_, move.text)) {
      engine_.SetAnswerSource(nullptr);
      report.stop = ReplayReport::Stop::kLinkGone;
      report.detail = CaptionOf(old.At(first + i).host, move.text);
      break;
    }
    switch (move.kind) {
      case Move::Kind::kLoad:
        // A load of the game's own quest loads the new file.
        Load(move.text == old_file || move.text == quest_file ? quest_file : move.text);
        break;
      case Move::Kind::kRestart:
        Restart();
        break;
      case Move::Kind::kClick:
        Click(move.text);
        break;
      case Move::Kind::kEdit:
        if (move.answers.size() == 2)
          EditVariable(move.text, move.answers[0], move.answers[1] == "string");
        break;
    }
    engine_.SetAnswerSource(nullptr);
    ++report.replayed;
  }
  report.stopped = ReplayStopText(report, language_);
  Changed();
  return report;
}

}  // namespace beresta
