#include "window/window_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariant>

#include "base/limits.h"
#include "host/atomic_file.h"

namespace beresta {
namespace {

// A value counts only when it was stored as text: a damaged file can hold
// anything, and QVariant's conversions would turn garbage into false or 0.
bool ReadText(const QSettings& file, const char* key, QString& out) {
  const QVariant value = file.value(QLatin1String(key));
  if (value.typeId() != QMetaType::QString) return false;
  out = value.toString();
  return true;
}

std::string SystemPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// QSettings reads and writes files by name, and would open a pipe or a
// device, read a file of any size and replace a link or a device node with
// a file of its own. So it works on a private copy in a temporary folder;
// the real file is read and replaced by the player's own reader and writer,
// which take regular files only.
QString PrivateCopy(const QTemporaryDir& dir) {
  return dir.filePath(QStringLiteral("settings.ini"));
}

bool ReadBool(const QSettings& file, const char* key, bool& out) {
  QString text;
  if (!ReadText(file, key, text) || (text != "true" && text != "false")) return false;
  out = text == "true";
  return true;
}

void ReadInt(const QSettings& file, const char* key, int low, int high, int& out) {
  QString text;
  if (!ReadText(file, key, text)) return;
  bool ok = false;
  const int value = text.toInt(&ok);
  if (ok && value >= low && value <= high) out = value;
}

QString Bool(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

QString SettingsPath() {
  // A variable set to nothing counts as unset.
  const QString path = qEnvironmentVariable("BERESTA_SETTINGS");
  if (!path.isEmpty()) return path;
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(dir).filePath(QStringLiteral("beresta/beresta.ini"));
}

WindowSettings LoadWindowSettings(const QString& path) {
  WindowSettings settings;
  std::string bytes;
  if (!ReadWholeFile(SystemPath(path), limits::kSettingsFileBytes, bytes).empty()) return settings;
  const QTemporaryDir dir;
  QFile copy(PrivateCopy(dir));
  if (!dir.isValid() || !copy.open(QIODevice::WriteOnly) ||
      copy.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()))
    return settings;
  copy.close();
  const QSettings file(copy.fileName(), QSettings::IniFormat);
  if (file.status() != QSettings::NoError) return settings;
  QString text;
  if (ReadText(file, "zoom", text)) {
    bool ok = false;
    const int zoom = text.toInt(&ok);
    if (ok && zoom >= WindowSettings::kMinZoom && zoom <= WindowSettings::kMaxZoom)
      settings.zoom = zoom;
  }
  if (ReadText(file, "log_shown", text) && (text == "true" || text == "false"))
    settings.log_shown = text == "true";
  if (ReadText(file, "encoding", text) && (text == "auto" || text == "utf-8" || text == "cp1251"))
    settings.encoding = text;
  if (ReadText(file, "autosave", text) && (text == "true" || text == "false"))
    settings.autosave = text == "true";
  ReadBool(file, "reading_view", settings.reading_view);
  ReadBool(file, "reading_log_shown", settings.reading_log_shown);
  ReadingStyle& style = settings.reading;
  if (ReadText(file, "reading_face", text) && text.size() <= 200) style.face = text;
  ReadInt(file, "reading_size", ReadingStyle::kMinSize, ReadingStyle::kMaxSize, style.size);
  ReadInt(file, "reading_spacing", ReadingStyle::kMinSpacing, ReadingStyle::kMaxSpacing,
          style.spacing);
  ReadInt(file, "reading_measure", ReadingStyle::kMinMeasure, ReadingStyle::kMaxMeasure,
          style.measure);
  if (ReadText(file, "theme", text) && IsTheme(text)) style.theme = text;
  if (ReadText(file, "language", text) && (text == "ru" || text == "en")) settings.language = text;
  const QVariant geometry = file.value(QStringLiteral("geometry"));
  if (geometry.typeId() == QMetaType::QByteArray) settings.geometry = geometry.toByteArray();
  const QVariant recent = file.value(QStringLiteral("recent"));
  QStringList paths;
  if (recent.typeId() == QMetaType::QStringList)
    paths = recent.toStringList();
  else if (recent.typeId() == QMetaType::QString)  // a list of one
    paths = {recent.toString()};
  for (auto it = paths.crbegin(); it != paths.crend(); ++it)
    if (QFileInfo(*it).isAbsolute()) AddRecent(settings, *it);
  return settings;
}

bool SaveWindowSettings(const QString& path, const WindowSettings& settings) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QTemporaryDir dir;
  if (!dir.isValid()) return false;
  QSettings file(PrivateCopy(dir), QSettings::IniFormat);
  file.setValue(QStringLiteral("zoom"), QString::number(settings.zoom));
  file.setValue(QStringLiteral("log_shown"),
                settings.log_shown ? QStringLiteral("true") : QStringLiteral("false"));
  file.setValue(QStringLiteral("encoding"), settings.encoding);
  file.setValue(QStringLiteral("autosave"),
                settings.autosave ? QStringLiteral("true") : QStringLiteral("false"));
  file.setValue(QStringLiteral("reading_view"), Bool(settings.reading_view));
  file.setValue(QStringLiteral("reading_log_shown"), Bool(settings.reading_log_shown));
  file.setValue(QStringLiteral("reading_face"), settings.reading.face);
  file.setValue(QStringLiteral("reading_size"), QString::number(settings.reading.size));
  file.setValue(QStringLiteral("reading_spacing"), QString::number(settings.reading.spacing));
  file.setValue(QStringLiteral("reading_measure"), QString::number(settings.reading.measure));
  file.setValue(QStringLiteral("theme"), settings.reading.theme);
  file.setValue(QStringLiteral("language"), settings.language);
  file.setValue(QStringLiteral("geometry"), settings.geometry);
  file.setValue(QStringLiteral("recent"), settings.recent);
  file.sync();
  if (file.status() != QSettings::NoError) return false;
  std::string bytes;
  if (!ReadWholeFile(SystemPath(file.fileName()), limits::kSettingsFileBytes, bytes).empty())
    return false;
  return WriteFileAtomically(SystemPath(path), bytes).empty();
}

void AddRecent(WindowSettings& settings, const QString& path) {
  // Removing first moves a known path to the front.
  settings.recent.removeAll(path);
  settings.recent.prepend(path);
  while (settings.recent.size() > WindowSettings::kMaxRecent) settings.recent.removeLast();
}

}  // namespace beresta
