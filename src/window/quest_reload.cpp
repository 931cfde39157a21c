#include "window/quest_reload.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "host/cp1251.h"
#include "window/ui_text.h"

namespace beresta {
namespace {

std::string Local(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// Our own message (UTF-8) as the error box takes it.
std::string BoxText(const std::string& utf8) {
  std::string bytes;
  return Utf8ToCp1251(utf8, bytes) ? bytes : utf8;
}

}  // namespace

QuestReload::QuestReload(QWidget* window, GameSession& session, QtHost& host,
                         std::function<void(const std::function<void()>&)> run,
                         std::function<void()> replayed, std::function<void()> afresh)
    : QObject(window),
      window_(window),
      session_(session),
      host_(host),
      run_(std::move(run)),
      replayed_(std::move(replayed)),
      afresh_(std::move(afresh)) {
  ask_reload = [this] {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Beresta"),
                    Ui::tr("Файл квеста изменился. Загрузить новый текст и повторить "
                           "на нём ходы этой игры?"),
                    QMessageBox::NoButton, window_);
    QPushButton* reload = box.addButton(Ui::tr("Перезагрузить"), QMessageBox::AcceptRole);
    box.addButton(Ui::tr("Не сейчас"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == reload;
  };
  ask_autosave = [this] {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Beresta"),
                    Ui::tr("Файл квеста изменился с тех пор, как игра сохранена."),
                    QMessageBox::NoButton, window_);
    QPushButton* keep =
        box.addButton(Ui::tr("Продолжить со старым текстом"), QMessageBox::RejectRole);
    QPushButton* replay = box.addButton(Ui::tr("Повторить ходы на новом"), QMessageBox::AcceptRole);
    box.addButton(Ui::tr("Начать заново"), QMessageBox::DestructiveRole);
    box.setDefaultButton(replay);
    box.exec();
    if (box.clickedButton() == keep) return AutosaveAnswer::kContinue;
    return box.clickedButton() == replay ? AutosaveAnswer::kReplay : AutosaveAnswer::kAfresh;
  };
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
    // An editor's save often comes as several changes, or as a new file put
    // in the old one's place: one question, once they are through.
    QTimer::singleShot(0, this, [this] { FileChanged(); });
  });
}

void QuestReload::Watch(const std::string& quest_file) {
  const QString path = QFileInfo(QFile::decodeName(quest_file.c_str())).absoluteFilePath();
  if (!watched_.isEmpty()) watcher_.removePath(watched_);
  watched_ = path;
  if (QFileInfo(path).isFile()) watcher_.addPath(path);
}

void QuestReload::FileChanged() {
  // A file put in the old one's place is watched anew.
  if (!watched_.isEmpty() && !watcher_.files().contains(watched_) && QFileInfo(watched_).isFile())
    watcher_.addPath(watched_);
  if (asking_ || watched_.isEmpty()) return;
  const std::string file = Local(watched_);
  // Unchanged bytes (a touch, a save of the same text) are no new text.
  const std::string sha = FileSha256(file);
  if (sha.empty() || sha == session_.quest_sha256()) return;
  asking_ = true;
  const bool reload = ask_reload();
  asking_ = false;
  if (reload) Reload();
}

void QuestReload::Reload() {
  session_.WhenIdle([this] {
    const std::string file = session_.quest_file();
    ReplayReport report;
    run_([&] { report = session_.ReplayOn(file); });
    host_.FlushLog();
    if (replayed_) replayed_();
    if (report.Stopped()) host_.ReportError(BoxText(report.stopped));
  });
}

void QuestReload::AfterAutosave(const std::string& quest_file) {
  const std::string sha = FileSha256(quest_file);
  if (sha.empty() || session_.quest_sha256().empty() || sha == session_.quest_sha256()) return;
  switch (ask_autosave()) {
    case AutosaveAnswer::kContinue:
      return;
    case AutosaveAnswer::kReplay:
      Reload();
      return;
    case AutosaveAnswer::kAfresh:
      if (afresh_) afresh_();
      return;
  }
}

}  // namespace beresta
