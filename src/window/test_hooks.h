// Test hooks of the window's modal boxes: answers that tests give in place
// of a person, and what each answered box showed. The host hands every box it
// opens to these hooks; with no answer queued the box waits for a person.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

class QInputDialog;
class QMessageBox;

namespace beresta {

// How a test answers the next modal box instead of a person.
struct ModalAnswer {
  bool ok = true;  // OK, or else Cancel (the error box has only OK)
  QString text;    // typed into the input box's field first
};

// What a modal box showed when a test answered it.
struct ModalSeen {
  QString title;
  QString prompt;  // the input box's prompt
  QString field;   // the input box's field as it opened
  QString text;    // the error box's message
  QStringList buttons;
  bool critical = false;  // the error icon
  QString detail;         // the error box's detailed text
};

class ModalAnswers {
 public:
  // Answers for the modal boxes, used in order as they open.
  void Queue(ModalAnswer answer) { answers_.push_back(std::move(answer)); }
  const std::vector<ModalSeen>& Seen() const { return seen_; }

  // When an answer is queued, takes it and lets it reply once the box shows.
  void AnswerInputBox(QInputDialog& box);
  void AnswerErrorBox(QMessageBox& box);

 private:
  std::deque<ModalAnswer> answers_;
  std::vector<ModalSeen> seen_;
};

}  // namespace beresta
