#include "window/preferences_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include "window/ui_text.h"

namespace beresta {

QString ThemeCaption(const QString& theme) {
  if (theme == QLatin1String("light")) return Ui::tr("Светлая");
  if (theme == QLatin1String("sepia")) return Ui::tr("Сепия");
  if (theme == QLatin1String("dark")) return Ui::tr("Тёмная");
  return Ui::tr("Как в системе");
}

PreferencesDialog::PreferencesDialog(const ReadingStyle& style, QWidget* parent) : QDialog(parent) {
  setWindowTitle(Ui::tr("Настройки"));
  auto* form = new QFormLayout(this);
  face = new QFontComboBox(this);
  face->setWritingSystem(QFontDatabase::Cyrillic);
  face->setCurrentFont(QFont(ReadingFace(style)));
  form->addRow(Ui::tr("&Шрифт текста:"), face);
  size = new QSpinBox(this);
  size->setRange(ReadingStyle::kMinSize, ReadingStyle::kMaxSize);
  size->setSuffix(Ui::tr(" пт"));
  size->setValue(style.size);
  form->addRow(Ui::tr("&Размер:"), size);
  spacing = new QSpinBox(this);
  spacing->setRange(ReadingStyle::kMinSpacing, ReadingStyle::kMaxSpacing);
  spacing->setSingleStep(10);
  spacing->setSuffix(QStringLiteral(" %"));
  spacing->setValue(style.spacing);
  form->addRow(Ui::tr("&Межстрочный интервал:"), spacing);
  measure = new QSpinBox(this);
  measure->setRange(ReadingStyle::kMinMeasure, ReadingStyle::kMaxMeasure);
  measure->setSingleStep(5);
  measure->setSuffix(Ui::tr(" знаков"));
  measure->setValue(style.measure);
  form->addRow(Ui::tr("&Длина строки:"), measure);
  theme = new QComboBox(this);
  for (const QString& name : Themes()) theme->addItem(ThemeCaption(name), name);
  theme->setCurrentIndex(std::max(0, static_cast<int>(Themes().indexOf(style.theme))));
  form->addRow(Ui::tr("&Тема:"), theme);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

ReadingStyle PreferencesDialog::Style() const {
  ReadingStyle style;
  style.face = face->currentFont().family();
  style.size = size->value();
  style.spacing = spacing->value();
  style.measure = measure->value();
  style.theme = theme->currentData().toString();
  return style;
}

}  // namespace beresta
