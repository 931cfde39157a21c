#include "window/qt_host.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

#include "host/pane_lines.h"
#include "window/end_follower.h"
#include "window/pane_text.h"
#include "window/ui_text.h"

namespace beresta {

// Not modal in Qt's sense: a modal box holds back the main window's close
// request, and the window could never be closed while a quest asks in a
// loop. The gate keeps the main window from taking clicks instead.
void QtHost::RunBox(QDialog& box) {
  box.setWindowModality(Qt::NonModal);
  const InputOnlyTo gate(&box);
  QEventLoop loop;
  QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
  ++boxes_open_;
  box.show();
  if (box.isVisible()) loop.exec();
  --boxes_open_;
}

QtHost::QtHost(TLinksRichEdit* story, LogPane* log, QListWidget* inventory, QWidget* dialog_parent)
    : story_(story),
      log_(log),
      inventory_(inventory),
      dialog_parent_(dialog_parent),
      log_follower_(new EndFollower(log)) {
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

void QtHost::StorySelect(std::int32_t start, std::int32_t length) {
  story_->Select(start, length);
}

void QtHost::StoryBoldSelection() {
  story_->BoldSelection();
}

void QtHost::StoryDropBold() {
  story_->DropBold();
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
  log_->Lines().AppendLine(text);
  log_changed_ = true;
}

void QtHost::FlushLog() {
  if (!log_changed_) return;
  log_changed_ = false;
  log_shown_.start();
  log_follower_->BeforeAdding();
  log_->Changed();
  log_follower_->TextAdded();
}

void QtHost::FlushPanes() {
  FlushLog();
  story_->Flush();
}

std::string QtHost::LogText() {
  return log_->Lines().Text();
}

void QtHost::InventoryAddLine(const std::string& text) {
  auto* item = new QListWidgetItem(PaneString(text));
  // The bytes as given, so that reading the line back is exact.
  item->setData(Qt::UserRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  inventory_->addItem(item);
  inventory_names_.Add(text);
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
  inventory_names_.Remove(InventoryLine(index));
  delete inventory_->takeItem(index);
}

void QtHost::InventoryClear() {
  inventory_->clear();
  inventory_names_.Clear();
}

void QtHost::InventoryDeleteNamed(std::string_view lowered) {
  for (int left = inventory_names_.Count(lowered), i = inventory_->count() - 1; left > 0 && i >= 0;
       --i) {
    // The bytes shared with the item, not copied.
    const QByteArray bytes = inventory_->item(i)->data(Qt::UserRole).toByteArray();
    if (!IsLoweredAs(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                     lowered))
      continue;
    InventoryDeleteLine(i);
    --left;
  }
}

std::string QtHost::AskText() {
  if (aborting_) throw RunAborted{};
  FlushPanes();
  QInputDialog box(dialog_parent_);
  box.setWindowTitle(QStringLiteral("Ввод"));
  box.setInputMode(QInputDialog::TextInput);
  box.setLabelText(QString());
  box.setTextValue(QString());
  // The prompt stays empty; screen readers name the field by the question,
  // the story's last line.
  const QStringList question = LastLines(StoryText(), 1);
  if (auto* field = box.findChild<QLineEdit*>()) {
    field->setAccessibleName(question.isEmpty() ? box.windowTitle() : question.front());
    if (auto* label = box.findChild<QLabel*>()) {
      label->setBuddy(field);
      label->setAccessibleName(field->accessibleName());
    }
  }
  modals_.AnswerInputBox(box);
  RunBox(box);
  if (aborting_) throw RunAborted{};
  return box.result() == QDialog::Accepted ? PaneBytes(box.textValue()) : std::string();
}

void QtHost::ProcessMessages() {
  if (aborting_) throw RunAborted{};
  if (!messages_due_.Due()) return;
  ReleaseHeldInput();
  HandleEvents();
}

void QtHost::PauseTick() {
  if (aborting_) throw RunAborted{};
  // What came before the pause is seen during it: shown and painted at
  // its first tick, not some milliseconds into the wait.
  if (story_->HasBatch()) {
    FlushPanes();
    messages_due_.MakeDue();
  }
  if (!messages_due_.Due()) return;
  const InputHold hold(held_, on_escape_);
  struct InRound {
    bool& flag;
    explicit InRound(bool& f) : flag(f) { flag = true; }
    ~InRound() { flag = false; }
  } in_round(in_pause_round_);
  HandleEvents();
}

void QtHost::HandleEvents() {
  QElapsedTimer cost;
  cost.start();
  // The story's batch shows itself on a timer of its own; the log is shown
  // as often. Every round would repaint it and its scroll bars each few
  // milliseconds, which costs more than the lines.
  if (!log_shown_.isValid() || log_shown_.hasExpired(TLinksRichEdit::kShowIntervalMs)) FlushLog();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Showing the batches and painting may take longer than the run between
  // two rounds; spacing the rounds by four times their cost keeps the run
  // at four fifths of the time at least, and a click is still handled
  // within a fraction of a second.
  messages_due_.Restart(static_cast<int>(std::clamp<qint64>(
      kRoundCostFactor * cost.elapsed(), kMinMessageIntervalMs, kMaxMessageIntervalMs)));
  if (aborting_) throw RunAborted{};
}

void QtHost::ReportError(const std::string& message) {
  ReportErrorAt(message, ErrorPlace());
}

void QtHost::ReportErrorAt(const std::string& message, const ErrorPlace& place) {
  if (aborting_) return;
  FlushPanes();
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Beresta"),
                  MessageString(ErrorBoxText(message)), QMessageBox::Ok, dialog_parent_);
  // The message stays the quest's own; where it came from is the detail.
  QStringList detail;
  if (!place.file.empty()) detail << Ui::tr("Файл: ") + QFile::decodeName(place.file.c_str());
  if (place.line) detail << Ui::tr("Строка: %1").arg(*place.line);
  if (!place.location.empty()) detail << Ui::tr("Локация: ") + MessageString(place.location);
  if (!place.statement.empty()) detail << Ui::tr("Оператор: ") + MessageString(place.statement);
  if (place.line || !place.statement.empty()) box.setDetailedText(detail.join(u'\n'));
  modals_.AnswerErrorBox(box);
  RunBox(box);
}

void QtHost::RequestAbort() {
  aborting_ = true;
  messages_due_.MakeDue();  // ProcessMessages throws it at the next place
  held_.clear();
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QDialog*>(widget); box && box->isVisible()) box->reject();
}

}  // namespace beresta
