/*
 * Offers the story with its marked choices as a text file from the file menu, collecting clicks
 * during play and sending a failed write to the host's error box.
 */
#include "window/transcript_action.h"

#include <QFile>
#include <QFileDialog>

namespace beresta {

TranscriptAction::TranscriptAction(QWidget* window, MainMenu& menu, QtHost& host)
    : QObject(window), item(new QAction(QStringLiteral("Сохранить &текст…"), window)), host_(host) {
  // Beside the saves, above Начать заново.
  menu.file->insertAction(menu.restart, item);
  window->addAction(item);
  ask_file = [window] {
    return QFileDialog::getSaveFileName(window, QStringLiteral("Сохранить текст"), QString(),
                                        QStringLiteral("Текст (*.txt);;Все файлы (*)"));
  };
  // ask_file is called through the member on each trigger, so a replacement set later takes
  // effect.
  connect(item, &QAction::triggered, this, [this] {
    const QString path = ask_file();
    if (!path.isEmpty()) WriteTo(path);
  });
}

void TranscriptAction::NoteClick(const std::vector<TLink>& links, std::size_t followed) {
  transcript_.NoteClick(links, followed);
}

// Works on a copy, so the links still on offer are noted for this file alone; passing the list's
// size as the followed index marks none of them as taken.
void TranscriptAction::WriteTo(const QString& path) {
  Transcript full = transcript_;
  full.NoteClick(host_.LinkList(), host_.LinkList().size());
  std::string error;
  if (!full.Write(QFile::encodeName(path).toStdString(), host_.StoryText(), error))
    host_.ReportError("cannot save the text to " + path.toStdString() + ": " + error);
}

}  // namespace beresta
