// Файл → Сохранить текст…: the story as plain UTF-8 text with the choices
// marked, for bug reports and for readers; the same text beresta-cli
// --transcript writes.
#pragma once

#include <QAction>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "host/host.h"
#include "host/transcript.h"
#include "window/main_menu.h"
#include "window/qt_host.h"

namespace beresta {

class TextExport : public QObject {
 public:
  TextExport(QWidget* window, MainMenu& menu, QtHost& host);

  QAction* action;

  // Before a click is followed: the links on offer and the one taken.
  void NoteClick(const std::vector<TLink>& links, std::size_t followed);
  // A new game (a load, a restart, a restore, an undo): the marks noted so
  // far belong to a story that is no longer shown.
  void Forget() { transcript_ = Transcript(); }
  // Writes the text; an error goes to a message box.
  void SaveTo(const QString& path);

  // Asks for the file name; empty when cancelled. Tests answer in its place.
  std::function<QString()> ask_file;

 private:
  QWidget* window_;
  QtHost& host_;
  Transcript transcript_;
};

}  // namespace beresta
