// What the window remembers between sessions: zoom, recent quests, its
// geometry, whether the log pane shows, the quest encoding, the view and the
// reading view's style. A missing or
// damaged settings file, or any value in it that makes no sense, means the
// default for that value: the window always starts.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "window/reading_style.h"

namespace beresta {

struct WindowSettings {
  static constexpr int kDefaultZoom = 100;
  static constexpr int kMinZoom = 50;
  static constexpr int kMaxZoom = 300;
  static constexpr int kMaxRecent = 10;

  int zoom = kDefaultZoom;  // percent of the panes' text size
  QStringList recent;       // absolute paths, newest first
  QByteArray geometry;      // as QWidget::saveGeometry gives it; empty: as laid out
  bool log_shown = true;
  QString encoding = QStringLiteral("auto");  // "auto", "utf-8" or "cp1251"
  bool autosave = true;                       // the game is saved after every event and continued
  bool reading_view = false;                  // the reading view instead of the specified form
  bool reading_log_shown = false;             // the log pane in the reading view
  ReadingStyle reading;
  QString language;  // "ru", "en", or empty: the system's
};

// The settings file: $BERESTA_SETTINGS when set, else beresta.ini in the
// user's configuration folder.
QString SettingsPath();

WindowSettings LoadWindowSettings(const QString& path);
// Writes every value (through a temporary file that replaces the old one);
// false when the file could not be written.
bool SaveWindowSettings(const QString& path, const WindowSettings& settings);

// Puts a path at the front of the recent list, without duplicates, keeping
// at most kMaxRecent.
void AddRecent(WindowSettings& settings, const QString& path);

}  // namespace beresta
