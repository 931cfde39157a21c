#include "window/desktop_entry.h"

#include <QFile>

#include "beresta_version.h"
#include "saves/save_format.h"

namespace beresta {

QIcon ApplicationIcon() {
  QIcon built_in;
  for (const int size : {16, 32, 48, 64, 128, 256})
    built_in.addFile(QStringLiteral(":/icons/%1.png").arg(size));
  return QIcon::fromTheme(QString::fromLatin1(kApplicationId), built_in);
}

bool IsSaveFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(static_cast<qint64>(kSaveHeadBytes));
  return LooksLikeSave(std::string_view(head.constData(), static_cast<std::size_t>(head.size())));
}

}  // namespace beresta
