#include "window/test_hooks.h"

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace beresta {
namespace {

QStringList ButtonTexts(const QDialog& box) {
  QStringList texts;
  if (const auto* buttons = box.findChild<QDialogButtonBox*>())
    for (QAbstractButton* b : buttons->buttons())
      // The detailed text's own button is no answer to the box.
      if (buttons->buttonRole(b) != QDialogButtonBox::ActionRole)
        texts << QString(b->text()).remove('&');
  return texts;
}

// Lets the queued answer reply once the box is showing, so the box's own
// event loop is the one that ends.
void AnswerWhenShown(QDialog& box, std::function<void()> reply) {
  // The box is the timer's context: if it is destroyed first, the reply is dropped and its
  // reference to the box is never used.
  QTimer::singleShot(0, &box, std::move(reply));
}

}  // namespace

void ModalAnswers::AnswerInputBox(QInputDialog& box) {
  if (answers_.empty()) return;
  ModalAnswer answer = std::move(answers_.front());
  answers_.pop_front();
  AnswerWhenShown(box, [this, &box, answer] {
    seen_.push_back(
        {box.windowTitle(), box.labelText(), box.textValue(), {}, ButtonTexts(box), false, {}});
    if (auto* field = box.findChild<QLineEdit*>()) field->setText(answer.text);
    auto* buttons = box.findChild<QDialogButtonBox*>();
    QAbstractButton* button =
        buttons ? buttons->button(answer.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                : nullptr;
    if (button)
      button->click();
    else
      answer.ok ? box.accept() : box.reject();
  });
}

void ModalAnswers::AnswerErrorBox(QMessageBox& box) {
  if (answers_.empty()) return;
  answers_.pop_front();
  AnswerWhenShown(box, [this, &box] {
    seen_.push_back({box.windowTitle(),
                     {},
                     {},
                     box.text(),
                     ButtonTexts(box),
                     box.icon() == QMessageBox::Critical,
                     box.detailedText()});
    if (QAbstractButton* ok = box.button(QMessageBox::Ok))
      ok->click();
    else
      box.accept();
  });
}

}  // namespace beresta
