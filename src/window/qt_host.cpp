#include "window/qt_host.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "window/end_follower.h"
#include "window/pane_text.h"

namespace beresta {
namespace {

constexpr char16_t kBreak = QChar::ParagraphSeparator;

QStringList ButtonTexts(const QDialog& box) {
  QStringList texts;
  if (const auto* buttons = box.findChild<QDialogButtonBox*>())
    for (const QAbstractButton* b : buttons->buttons()) texts << QString(b->text()).remove('&');
  return texts;
}

// Lets the queued answer reply once the box is showing, so the box's own
// event loop is the one that ends.
void AnswerWhenShown(QDialog& box, std::function<void()> reply) {
  QTimer::singleShot(0, &box, std::move(reply));
}

}  // namespace

QtHost::QtHost(TLinksRichEdit* story, QPlainTextEdit* log, QListWidget* inventory,
               QWidget* dialog_parent)
    : story_(story),
      log_(log),
      inventory_(inventory),
      dialog_parent_(dialog_parent),
      log_follower_(new EndFollower(log)),
      log_at_line_start_(AtLineStart(*log->document())) {
  story_->SetHost(this);
}

std::int32_t QtHost::StoryAppendLine(const std::string& text) {
  return story_->AppendLine(text);
}

void QtHost::StoryAppend(const std::string& text) {
  story_->Append(text);
}

std::string QtHost::StoryText() const {
  return story_->Text();
}

void QtHost::StorySetText(const std::string& text) {
  story_->SetText(text);
}

void QtHost::StorySelect(std::int32_t start, std::int32_t length) {
  story_->Select(start, length);
}

void QtHost::StoryBoldSelection() {
  story_->BoldSelection();
}

std::int32_t QtHost::StorySelectionStart() const {
  return story_->SelectionStart();
}

std::vector<TLink>& QtHost::LinkList() {
  return story_->LinkList;
}

void QtHost::ClearLinks() {
  story_->LinkList.clear();
  ++link_epoch_;
}

void QtHost::LogAppendLine(const std::string& text) {
  // The pane's line rule, kept as a flag so that the batch never needs the
  // pane's text.
  if (log_at_line_start_) {
    log_batch_ += PaneString(text);
    log_batch_ += QChar(kBreak);
    return;
  }
  log_batch_ += QChar(kBreak);
  log_batch_ += PaneString(text);
  log_at_line_start_ = text.empty() || text.back() == '\r' || text.back() == '\n';
}

void QtHost::FlushLog() {
  if (log_batch_.isEmpty()) return;
  QTextCursor cursor(log_->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(log_batch_, QTextCharFormat());
  log_batch_.clear();
  log_follower_->TextAdded();
}

std::string QtHost::LogText() {
  FlushLog();
  return PaneText(*log_->document());
}

void QtHost::InventoryAddLine(const std::string& text) {
  auto* item = new QListWidgetItem(PaneString(text));
  // The bytes as given, so that reading the line back is exact.
  item->setData(Qt::UserRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  inventory_->addItem(item);
}

int QtHost::InventoryCount() const {
  return inventory_->count();
}

std::string QtHost::InventoryLine(int index) const {
  const QListWidgetItem* item = inventory_->item(index);
  if (!item) return {};
  return item->data(Qt::UserRole).toByteArray().toStdString();
}

void QtHost::InventoryDeleteLine(int index) {
  if (index < 0 || index >= inventory_->count()) return;
  delete inventory_->takeItem(index);
}

void QtHost::InventoryClear() {
  inventory_->clear();
}

std::string QtHost::AskText() {
  if (aborting_) throw RunAborted{};
  FlushLog();
  QInputDialog box(dialog_parent_);
  box.setWindowTitle(QStringLiteral("Ввод"));
  box.setInputMode(QInputDialog::TextInput);
  box.setLabelText(QString());
  box.setTextValue(QString());
  box.setOkButtonText(QStringLiteral("OK"));
  box.setCancelButtonText(QStringLiteral("Cancel"));
  box.setWindowModality(Qt::ApplicationModal);
  if (!answers_.empty()) {
    ModalAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    AnswerWhenShown(box, [this, &box, answer] {
      seen_.push_back({box.windowTitle(), box.labelText(), box.textValue(), {}, ButtonTexts(box)});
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
  const int result = box.exec();
  if (aborting_) throw RunAborted{};
  return result == QDialog::Accepted ? PaneBytes(box.textValue()) : std::string();
}

void QtHost::ProcessMessages() {
  if (aborting_) throw RunAborted{};
  if (since_messages_.isValid() && since_messages_.elapsed() < message_interval_ms_) return;
  FlushLog();
  QElapsedTimer cost;
  cost.start();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Painting a window whose panes keep growing may take longer than the
  // run between two rounds; spacing the rounds by twice their cost keeps
  // the run at two thirds of the time at least, and a click is still
  // handled within a fraction of a second.
  message_interval_ms_ =
      std::clamp<qint64>(2 * cost.elapsed(), kMinMessageIntervalMs, kMaxMessageIntervalMs);
  since_messages_.start();
  if (aborting_) throw RunAborted{};
}

void QtHost::ReportError(const std::string& message) {
  if (aborting_) return;
  FlushLog();
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Beresta"),
                  MessageString(ErrorBoxText(message)), QMessageBox::Ok, dialog_parent_);
  box.setWindowModality(Qt::ApplicationModal);
  if (!answers_.empty()) {
    answers_.pop_front();
    AnswerWhenShown(box, [this, &box] {
      seen_.push_back({box.windowTitle(),
                       {},
                       {},
                       box.text(),
                       ButtonTexts(box),
                       box.icon() == QMessageBox::Critical});
      if (QAbstractButton* ok = box.button(QMessageBox::Ok))
        ok->click();
      else
        box.accept();
    });
  }
  box.exec();
}

void QtHost::RequestAbort() {
  aborting_ = true;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QDialog*>(widget); box && box->isVisible()) box->reject();
}

}  // namespace beresta
