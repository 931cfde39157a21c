#include "window/reading_style.h"

#include <QFontDatabase>

namespace beresta {
namespace {

// Serifs with Cyrillic from Debian's font packages, the most readable first.
constexpr const char* kSerifs[] = {"Noto Serif", "PT Serif", "Liberation Serif", "DejaVu Serif",
                                   "FreeSerif"};

struct Theme {
  QColor window, base, text, link, hover, muted, selection;
};

Theme ThemeColours(const QString& theme) {
  if (theme == QLatin1String("sepia"))
    return {QColor(0xe9, 0xdf, 0xc8), QColor(0xf4, 0xec, 0xd8), QColor(0x3b, 0x2f, 0x20),
            QColor(0x8a, 0x3b, 0x12), QColor(0xe6, 0xd3, 0xae), QColor(0x85, 0x73, 0x5a),
            QColor(0xd9, 0xc3, 0x96)};
  if (theme == QLatin1String("dark"))
    return {QColor(0x26, 0x27, 0x2b), QColor(0x1c, 0x1d, 0x20), QColor(0xdd, 0xdb, 0xd6),
            QColor(0x8c, 0xb4, 0xff), QColor(0x2f, 0x3b, 0x52), QColor(0x8e, 0x8c, 0x88),
            QColor(0x3d, 0x5a, 0x8a)};
  return {QColor(0xef, 0xef, 0xec), QColor(0xfd, 0xfd, 0xfb), QColor(0x1f, 0x1f, 0x1f),
          QColor(0x1a, 0x5f, 0xb4), QColor(0xe3, 0xec, 0xfa), QColor(0x6e, 0x6e, 0x6e),
          QColor(0xb5, 0xcd, 0xf0)};
}

QColor Mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - t) + b.redF() * t),
                          static_cast<float>(a.greenF() * (1 - t) + b.greenF() * t),
                          static_cast<float>(a.blueF() * (1 - t) + b.blueF() * t));
}

}  // namespace

const QStringList& Themes() {
  static const QStringList names = {QStringLiteral("system"), QStringLiteral("light"),
                                    QStringLiteral("sepia"), QStringLiteral("dark")};
  return names;
}

bool IsTheme(const QString& name) {
  return Themes().contains(name);
}

QString ReadingFace(const ReadingStyle& style) {
  const QStringList families = QFontDatabase::families();
  if (!style.face.isEmpty() && families.contains(style.face)) return style.face;
  for (const char* serif : kSerifs)
    if (families.contains(QLatin1String(serif))) return QLatin1String(serif);
  return QStringLiteral("serif");
}

QFont ReadingFont(const ReadingStyle& style, int zoom) {
  QFont font(ReadingFace(style));
  font.setStyleHint(QFont::Serif);
  font.setPointSizeF(style.size * zoom / 100.0);
  return font;
}

ReadingColours ColoursOf(const QString& theme, const QPalette& system) {
  if (theme != QLatin1String("system") && IsTheme(theme)) {
    const Theme t = ThemeColours(theme);
    return {t.base, t.text, t.link, t.hover, t.muted, t.selection};
  }
  const QColor page = system.color(QPalette::Base);
  const QColor text = system.color(QPalette::Text);
  const bool dark = page.lightnessF() < 0.5;
  QColor link = system.color(QPalette::Link);
  if (dark && link.lightnessF() < 0.55) link = ThemeColours(QStringLiteral("dark")).link;
  return {page,
          text,
          link,
          Mix(page, system.color(QPalette::Highlight), 0.18),
          Mix(page, text, 0.55),
          system.color(QPalette::Highlight)};
}

QPalette WindowPalette(const QString& theme, const QPalette& system) {
  if (theme == QLatin1String("system") || !IsTheme(theme)) return system;
  const Theme t = ThemeColours(theme);
  QPalette p;
  p.setColor(QPalette::Window, t.window);
  p.setColor(QPalette::Button, t.window);
  p.setColor(QPalette::Base, t.base);
  p.setColor(QPalette::AlternateBase, t.window);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                   QPalette::ToolTipText, QPalette::BrightText})
    p.setColor(role, t.text);
  p.setColor(QPalette::ToolTipBase, t.base);
  p.setColor(QPalette::Highlight, t.selection);
  p.setColor(QPalette::HighlightedText, t.text);
  p.setColor(QPalette::Link, t.link);
  p.setColor(QPalette::LinkVisited, t.link);
  p.setColor(QPalette::PlaceholderText, t.muted);
  p.setColor(QPalette::Light, Mix(t.window, Qt::white, 0.4));
  p.setColor(QPalette::Midlight, Mix(t.window, Qt::white, 0.2));
  p.setColor(QPalette::Mid, Mix(t.window, t.text, 0.3));
  p.setColor(QPalette::Dark, Mix(t.window, t.text, 0.5));
  p.setColor(QPalette::Shadow, Mix(t.window, Qt::black, 0.7));
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, t.muted);
  return p;
}

}  // namespace beresta
