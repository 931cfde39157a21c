#include "window/examples.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace beresta {

QString ExamplesFolder() {
  const QString installed = QDir(QCoreApplication::applicationDirPath())
                                .absoluteFilePath(QStringLiteral("../share/beresta/examples"));
  for (const QString& folder : {installed, QStringLiteral(BERESTA_SOURCE_EXAMPLES)})
    if (QFileInfo(QDir(folder).filePath(QStringLiteral("index.txt"))).isFile())
      return QDir(folder).canonicalPath();
  return {};
}

QList<ExampleQuest> ListExamples(const QString& folder) {
  QList<ExampleQuest> examples;
  if (folder.isEmpty()) return examples;
  QFile index(QDir(folder).filePath(QStringLiteral("index.txt")));
  if (!index.open(QIODevice::ReadOnly | QIODevice::Text)) return examples;
  // A few lines; anything longer is no index of ours.
  const QStringList lines = QString::fromUtf8(index.read(64 * 1024)).split(QLatin1Char('\n'));
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const QString file = blank < 0 ? line : line.left(blank);
    const QString title = blank < 0 ? file : line.mid(blank + 1).trimmed();
    const QString path = QDir(folder).absoluteFilePath(file);
    // Only files of the folder itself.
    if (file.contains(QLatin1Char('/')) || !QFileInfo(path).isFile()) continue;
    examples.push_back({title, path});
  }
  return examples;
}

}  // namespace beresta
