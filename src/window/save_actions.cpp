#include "window/save_actions.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTimer>

#include "saves/sha256.h"
#include "window/ui_text.h"

namespace beresta {
namespace {

// The session takes file names as bytes in the system's file name encoding; AutosavePath decodes
// the quest's name from the same form.
std::string Local(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// With a null `before`, insertAction appends, which is how the undo and redo entries land at the
// end of their menu.
QAction* Item(QWidget* window, QMenu* menu, QAction* before, const QString& text,
              const QKeySequence& key) {
  auto* action = new QAction(text, menu);
  action->setShortcut(key);
  menu->insertAction(before, action);
  window->addAction(action);  // the key works while the menu is closed
  return action;
}

}  // namespace

SaveActions::SaveActions(QWidget* window, MainMenu& menu, GameSession& session, QtHost& host,
                         std::function<void(bool stepped)> restored)
    : QObject(window),
      window_(window),
      session_(session),
      host_(host),
      restored_(std::move(restored)) {
  save = Item(window, menu.file, menu.restart, Ui::tr("&Сохранить…"),
              QKeySequence(Qt::CTRL | Qt::Key_S));
  open_save = Item(window, menu.file, menu.restart, Ui::tr("Открыть со&хранение…"),
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  autosave_item =
      Item(window, menu.file, menu.before_quit, Ui::tr("&Автосохранение"), QKeySequence());
  autosave_item->setCheckable(true);
  autosave_item->setChecked(autosave_);
  saves_list = Item(window, menu.file, menu.restart, Ui::tr("Со&хранения…"),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  quick_save = Item(window, menu.file, menu.restart, Ui::tr("&Быстрое сохранение"),
                    QKeySequence(Qt::Key_F6));
  quick_load =
      Item(window, menu.file, menu.restart, Ui::tr("Быстрая &загрузка"), QKeySequence(Qt::Key_F9));
  undo = Item(window, menu.Edit(), nullptr, Ui::tr("&Отменить ход"),
              QKeySequence(Qt::CTRL | Qt::Key_Z));
  redo = Item(window, menu.Edit(), nullptr, Ui::tr("&Вернуть ход"),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));

  ask_file = [this](bool saving) {
    const std::string& quest = session_.quest_file();
    QFileDialog dialog(window_, saving ? Ui::tr("Сохранить игру") : Ui::tr("Открыть сохранение"));
    dialog.setNameFilter(Ui::tr("Сохранения Бересты (*.bsave);;Все файлы (*)"));
    dialog.setDefaultSuffix(QStringLiteral("bsave"));
    if (!quest.empty()) {
      QDir().mkpath(SavesFolder(quest));
      dialog.setDirectory(SavesFolder(quest));
    }
    if (saving) {
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      if (!quest.empty())
        dialog.selectFile(
            QFileInfo(ProposedSavePath(quest, QDateTime::currentDateTime())).fileName());
    } else {
      dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
  };
  connect(save, &QAction::triggered, this, [this] {
    const QString path = WithSaveSuffix(ask_file(true));
    if (!path.isEmpty()) SaveTo(path);
  });
  connect(saves_list, &QAction::triggered, this, [this] { OpenSavesList(); });
  connect(quick_save, &QAction::triggered, this, [this] {
    if (session_.quest_file().empty()) return;
    QDir().mkpath(SavesFolder(session_.quest_file()));
    SaveTo(QuickSavePath(session_.quest_file()));
  });
  connect(quick_load, &QAction::triggered, this, [this] {
    const QString path = QuickSavePath(session_.quest_file());
    if (!session_.quest_file().empty() && QFileInfo(path).isFile()) RestoreFrom(path);
  });
  connect(open_save, &QAction::triggered, this, [this] {
    const QString path = ask_file(false);
    if (!path.isEmpty()) RestoreFrom(path);
  });
  // The quest goes back with its game: the window follows the session.
  connect(undo, &QAction::triggered, this, [this] {
    session_.WhenIdle([this] {
      if (session_.Undo() && restored_) restored_(true);
    });
  });
  connect(redo, &QAction::triggered, this, [this] {
    session_.WhenIdle([this] {
      if (session_.Redo() && restored_) restored_(true);
    });
  });
  connect(autosave_item, &QAction::toggled, this, [this](bool on) {
    SetAutosave(on);
    if (autosave_toggled) autosave_toggled(on);
  });
  session_.SetOnChanged([this] { Changed(); });
  UpdateItems();
}

// Only builds the path; WriteAutosave creates the folder when it first needs it.
QString SaveActions::AutosaveFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
      .filePath(QStringLiteral("autosaves"));
}

// The path is made absolute before hashing, so a quest opened by a relative name finds the same
// autosave, while equal file names in different folders get separate ones. Symbolic links are not
// resolved: a quest opened through a link has its own autosave.
QString SaveActions::AutosavePath(const std::string& quest_file) {
  const QString absolute = QFileInfo(QFile::decodeName(quest_file.c_str())).absoluteFilePath();
  const QByteArray bytes = QFile::encodeName(absolute);
  const std::string key =
      Sha256Hex(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return QDir(AutosaveFolder()).filePath(QString::fromStdString(key) + QStringLiteral(".bsave"));
}

void SaveActions::SaveTo(const QString& path, const QString& description) {
  session_.WhenIdle([this, path, description] {
    const std::string error = session_.SaveToFile(Local(path));
    if (!error.empty()) {
      host_.ReportError(error);
      return;
    }
    // The note is a convenience: a save without one still lists and loads.
    WriteSaveNote(path, {description, QDateTime::currentDateTime(), LastLines(host_.StoryText())});
    UpdateItems();
  });
}

SavesDialog* SaveActions::OpenSavesList() {
  const std::string quest = session_.quest_file();
  auto* dialog = new SavesDialog(quest, window_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->save_button->setEnabled(!quest.empty());
  dialog->restore = [this](const QString& path) { RestoreFrom(path); };
  dialog->save_new = [this, quest](const QString& description) {
    if (quest.empty()) return;
    QDir().mkpath(SavesFolder(quest));
    SaveTo(ProposedSavePath(quest, QDateTime::currentDateTime()), description);
  };
  dialog->open();
  return dialog;
}

void SaveActions::RestoreFrom(const QString& path) {
  session_.WhenIdle([this, path] {
    const std::string error = session_.RestoreFromFile(Local(path));
    // After a failure restored_ is not called, so the window does not take up a quest that was not
    // restored.
    if (!error.empty()) {
      host_.ReportError(error);
      return;
    }
    // Log lines otherwise wait for the next message processing; shown now, they are in the pane
    // before the window's callback runs.
    host_.FlushLog();
    if (restored_) restored_(false);
  });
}

bool SaveActions::ContinueFromAutosave(const std::string& quest_file) {
  if (!autosave_ || session_.Running()) return false;
  const QString path = AutosavePath(quest_file);
  if (!QFileInfo(path).isFile()) return false;
  const std::string error = session_.RestoreFromFile(Local(path));
  if (!error.empty()) {
    host_.ReportError(error);
    return false;
  }
  host_.FlushLog();
  if (restored_) restored_(false);
  if (autosave_restored) autosave_restored(quest_file);
  return true;
}

void SaveActions::SetAutosave(bool on) {
  autosave_ = on;
  // Without the blocker, setChecked would emit toggled, and a change made by the program would
  // reach autosave_toggled as the player's choice.
  const QSignalBlocker quiet(autosave_item);
  autosave_item->setChecked(on);
}

// While a write is due, further changes only refresh the menu: three changes in one handler start
// one timer, and the second and third return at the check.
void SaveActions::Changed() {
  UpdateItems();
  if (!autosave_ || autosave_due_) return;
  // Written once the event's handler has returned; several changes in a row
  // make one write.
  autosave_due_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the wait for idle, so a change that comes during that wait schedules a write
    // of its own.
    autosave_due_ = false;
    session_.WhenIdle([this] { WriteAutosave(); });
  });
}

void SaveActions::WriteAutosave() {
  if (!autosave_ || session_.quest_file().empty()) return;
  // A failed autosave must not stop the game, nor ask at every event as the
  // player's own saves do: the window is told, and says so once.
  QString error;
  if (!QDir().mkpath(AutosaveFolder()))
    error = Ui::tr("Не удаётся создать каталог %1").arg(AutosaveFolder());
  else
    error = QString::fromLocal8Bit(
        session_.SaveToFile(Local(AutosavePath(session_.quest_file()))).c_str());
  if (autosave_written) autosave_written(error);
}

void SaveActions::UpdateItems() {
  undo->setEnabled(session_.CanUndo());
  redo->setEnabled(session_.CanRedo());
  quick_load->setEnabled(!session_.quest_file().empty() &&
                         QFileInfo(QuickSavePath(session_.quest_file())).isFile());
}

}  // namespace beresta
