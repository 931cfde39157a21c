#include "window/text_export.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <string>
#include "window/ui_text.h"

namespace beresta {

TextExport::TextExport(QWidget* window, MainMenu& menu, QtHost& host)
    : QObject(window), window_(window), host_(host) {
  action = new QAction(Ui::tr("Сохранить &текст…"), menu.file);
  menu.file->insertAction(menu.restart, action);
  ask_file = [this] {
    return QFileDialog::getSaveFileName(window_, Ui::tr("Сохранить текст"), QString(),
                                        Ui::tr("Текст (*.txt);;Все файлы (*)"));
  };
  connect(action, &QAction::triggered, this, [this] {
    const QString path = ask_file();
    if (!path.isEmpty()) SaveTo(path);
  });
}

void TextExport::NoteClick(const std::vector<TLink>& links, std::size_t followed) {
  transcript_.NoteClick(links, followed);
}

void TextExport::SaveTo(const QString& path) {
  // The choices still on offer are marked too, as not taken.
  Transcript full = transcript_;
  full.NoteClick(host_.LinkList(), host_.LinkList().size());
  std::string error;
  if (full.Write(QFile::encodeName(path).toStdString(), host_.StoryText(), error)) return;
  QMessageBox::warning(
      window_, QStringLiteral("Beresta"),
      Ui::tr("Не удалось сохранить текст в %1: %2").arg(path, QString::fromLocal8Bit(error)));
}

}  // namespace beresta
