// How the reading view draws the story: the reader's text face, size, line
// spacing and measure, and the colours of a theme. The themes are our own
// palettes, so a dark window needs no desktop tool; "system" follows the
// desktop's palette.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

namespace beresta {

struct ReadingStyle {
  static constexpr int kMinSize = 8;  // points
  static constexpr int kMaxSize = 40;
  static constexpr int kDefaultSize = 14;
  static constexpr int kMinMeasure = 30;  // characters a line
  static constexpr int kMaxMeasure = 160;
  static constexpr int kDefaultMeasure = 70;
  static constexpr int kMinSpacing = 100;  // percent of the face's line height
  static constexpr int kMaxSpacing = 250;
  static constexpr int kDefaultSpacing = 140;

  QString face;  // empty: the best serif installed
  int size = kDefaultSize;
  int spacing = kDefaultSpacing;
  int measure = kDefaultMeasure;
  QString theme = QStringLiteral("system");  // see Themes()
};

// The names kept in the settings, in the order the preferences offer them.
const QStringList& Themes();
bool IsTheme(const QString& name);

// The face the reader chose, or the first serif of Debian's fonts that is
// installed.
QString ReadingFace(const ReadingStyle& style);
// The reading font at a zoom (percent).
QFont ReadingFont(const ReadingStyle& style, int zoom);

// The colours the reading view draws with.
struct ReadingColours {
  QColor page, text, link, hover, muted, selection;
};
// For "system", the colours come from the given palette (the desktop's).
ReadingColours ColoursOf(const QString& theme, const QPalette& system);
// A whole window's palette for a theme of our own; for "system", the given
// palette as it is.
QPalette WindowPalette(const QString& theme, const QPalette& system);

}  // namespace beresta
