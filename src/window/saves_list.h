// The player's saves of a quest: where they are kept (one folder per quest
// file), the name a new save is offered, what is noted beside each (the
// player's description, the time, the story's last lines), and the saves
// list, Файл → Сохранения…, that shows, restores, describes and deletes
// them. The quick save's slot is a file of its own in the same folder.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "window/pane_text.h"

namespace beresta {

struct SaveNote {
  QString description;
  QDateTime time;
  QStringList last_lines;  // the story's last lines when it was saved
};

// The folder of a quest file's saves in the user's data folder; named by the
// quest's file name and a digest of its absolute path.
QString SavesFolder(const std::string& quest_file);
// "<quest> <date> <time>.bsave" in that folder.
QString ProposedSavePath(const std::string& quest_file, const QDateTime& time);
QString QuickSavePath(const std::string& quest_file);
// Adds ".bsave" to a name that has no such suffix.
QString WithSaveSuffix(const QString& path);

// The note kept beside a save (path + ".note"), written atomically.
QString NotePath(const QString& save_path);
bool WriteSaveNote(const QString& save_path, const SaveNote& note);
// A missing or damaged note gives the file's time and nothing else.
SaveNote ReadSaveNote(const QString& save_path);

// One save as the list shows it.
struct SaveEntry {
  QString path;
  SaveNote note;
  bool quick = false;
};
// The saves in a quest's folder, newest first.
std::vector<SaveEntry> SavesOf(const std::string& quest_file);

class SavesDialog : public QDialog {
 public:
  SavesDialog(const std::string& quest_file, QWidget* parent);

  // What the dialog asks of the window; each closes it when done.
  std::function<void(const QString& path)> restore;
  std::function<void(const QString& description)> save_new;
  // Asks before a save is deleted; tests answer in its place.
  std::function<bool(const QString& what)> confirm_delete;

  void Refresh();
  const std::vector<SaveEntry>& Entries() const { return entries_; }
  QListWidget* list;
  QLineEdit* description;  // of a new save, or the selected one's new one
  QPushButton* save_button;
  QPushButton* restore_button;
  QPushButton* describe_button;
  QPushButton* delete_button;

 private:
  void Selected();
  const SaveEntry* Current() const;
  std::string quest_file_;
  std::vector<SaveEntry> entries_;
};

}  // namespace beresta
