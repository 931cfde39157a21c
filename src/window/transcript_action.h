// Файл → Сохранить текст…: the story as plain UTF-8 text with the choices
// marked, for bug reports and readers. The window notes each click here.
#pragma once

#include <QAction>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "host/transcript.h"
#include "window/main_menu.h"
#include "window/qt_host.h"

namespace beresta {

class TranscriptAction : public QObject {
 public:
  TranscriptAction(QWidget* window, MainMenu& menu, QtHost& host);

  QAction* item;

  // Before a click: the links on offer and the one followed.
  void NoteClick(const std::vector<TLink>& links, std::size_t followed);
  // Writes the text, the choices still on offer marked too; an error goes to
  // the error box.
  void WriteTo(const QString& path);

  // Asks for the file name; empty when cancelled. Tests answer in its place.
  std::function<QString()> ask_file;

 private:
  QtHost& host_;
  Transcript transcript_;
};

}  // namespace beresta
