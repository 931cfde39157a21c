// Opening quests: the open dialog's and a dropped file's quest, the recent
// list, starting afresh, the encoding quests are read in, and the settings
// file that keeps them.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>

#include "window/examples.h"
#include "window/form1.h"
#include "window/ui_text.h"

namespace beresta {

void TForm1::OpenQuest(const QString& path) {
  const QFileInfo file(path);
  if (!file.isFile()) {
    QMessageBox::warning(this, QStringLiteral("Beresta"), Ui::tr("Нет такого файла: %1").arg(path));
    settings_.recent.removeAll(file.absoluteFilePath());
    SaveSettings();
    return;
  }
  quest_file_ = file.absoluteFilePath().toLocal8Bit().toStdString();
  if (welcome_) welcome_->hide();
  if (run_depth_ == 0 && saves_->ContinueFromAutosave(quest_file_)) {
    text_export_->Forget();
    return;
  }
  StartAfresh();
}

void TForm1::StartUp(const QString& quest) {
  if (!quest.isEmpty()) {
    // Once the window shows: the quest may run for long.
    QTimer::singleShot(0, this, [this, quest] { OpenQuest(quest); });
    return;
  }
  if (ContinueFromAutosave()) return;
  if (!QFileInfo(QString::fromLocal8Bit(quest_file_)).isFile()) ShowWelcome();
}

void TForm1::ShowWelcome() {
  if (!welcome_) {
    welcome_ = new WelcomePage(client_);
    welcome_->open = [this] { menu_->open->trigger(); };
    welcome_->play = [this](const QString& path) { OpenQuest(path); };
  }
  welcome_->Fill(settings_.recent, ExampleQuests());
  welcome_->setGeometry(client_->rect());
  welcome_->show();
  welcome_->raise();
  welcome_->open_button->setFocus();
}

void TForm1::StartAfresh() {
  if (run_depth_ > 0) {
    // The engine is in use down the stack; it is replaced once the runs
    // have ended.
    restart_pending_ = true;
    Stop();
    return;
  }
  // An event like the others, so that it can be undone: the panes as a new
  // window has them, the tables emptied, then the load.
  NoteQuestOpened();
  text_export_->Forget();
  reading_->Restored(false);
  RunEvent([this] {
    session_->SetQuestFile(quest_file_);
    session_->Restart();
  });
}

void TForm1::SetQuestEncoding(const QString& name) {
  QuestEncoding encoding = QuestEncoding::kAuto;
  if (!ParseQuestEncoding(name.toStdString(), encoding)) return;
  for (QAction* action : menu_->encodings->actions())
    if (action->data().toString() == name) action->setChecked(true);
  settings_.encoding = name;
  engine_->SetQuestEncoding(encoding);
  SaveSettings();
}

void TForm1::RebuildRecentMenu(bool prune) {
  // Checked as the menu opens, so that a file gone since is not offered.
  QMenu* recent = menu_->recent;
  recent->clear();
  QStringList kept;
  for (const QString& path : settings_.recent) {
    if (!prune || QFileInfo(path).isFile()) {
      kept << path;
      continue;
    }
    NoteInLog(Ui::tr("Нет файла %1: он убран из недавних").arg(path));
  }
  if (kept != settings_.recent) {
    settings_.recent = kept;
    SaveSettings();
  }
  for (const QString& path : kept) {
    QAction* item = recent->addAction(QFileInfo(path).fileName());
    item->setToolTip(path);
    item->setData(path);
    connect(item, &QAction::triggered, this, [this, path] { OpenQuest(path); });
  }
  if (kept.isEmpty()) recent->addAction(Ui::tr("(пусто)"))->setEnabled(false);
}

void TForm1::BuildExamplesMenu() {
  const QList<ExampleQuest> examples = ListExamples(ExamplesFolder());
  for (const ExampleQuest& example : examples) {
    QAction* item = menu_->examples->addAction(example.title);
    item->setToolTip(example.path);
    item->setData(example.path);
    const QString path = example.path;
    connect(item, &QAction::triggered, this, [this, path] { OpenQuest(path); });
  }
  if (examples.isEmpty()) menu_->examples->addAction(Ui::tr("(нет)"))->setEnabled(false);
}

void TForm1::SaveSettings() {
  const bool written = SaveWindowSettings(settings_file_, settings_);
  NoteWrite(settings_failing_,
            written ? QString() : Ui::tr("Не удаётся записать настройки в %1").arg(settings_file_),
            Ui::tr("Настройки не записаны: они не сохранятся до следующего запуска. "
                   "Причина — в журнале."));
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* mime = event->mimeData();
  if (mime->hasUrls() && !mime->urls().isEmpty() && mime->urls().first().isLocalFile())
    event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  const QString path = urls.first().toLocalFile();
  // After the drop has finished: starting the quest may run for long.
  QTimer::singleShot(0, this, [this, path] { OpenQuest(path); });
}

}  // namespace beresta
