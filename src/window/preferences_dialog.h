// Правка → Настройки…: the reading view's text face, size, line spacing,
// measure and theme. The window applies and keeps what the reader accepts.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QFontComboBox>
#include <QSpinBox>

#include "window/reading_style.h"

namespace beresta {

class PreferencesDialog : public QDialog {
 public:
  PreferencesDialog(const ReadingStyle& style, QWidget* parent);
  ReadingStyle Style() const;

  QFontComboBox* face;
  QSpinBox* size;
  QSpinBox* spacing;
  QSpinBox* measure;
  QComboBox* theme;
};

// The theme's name as the reader sees it.
QString ThemeCaption(const QString& theme);

}  // namespace beresta
