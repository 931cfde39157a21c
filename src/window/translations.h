// The window's language, Russian or English, one at a time: our own words
// (Ui::tr) from i18n/, Qt's own (the standard buttons of the input and
// error boxes, the file dialog) from Qt's translations.
#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QString>

#include "base/language.h"

namespace beresta {

// False when the translation is not installed; Qt's English texts remain.
bool InstallRussianTranslations(QCoreApplication& app);

// "ru" or "en": the setting's when it names one, else the system's
// (Russian for ru locales, English otherwise).
QString WindowLanguage(const QString& setting, const QLocale& system = QLocale::system());
// Installs the window's and Qt's translations for "ru" or "en"; false when
// one that should be there is not.
bool InstallTranslations(QCoreApplication& app, const QString& language);
// The language our words are shown in, for the core's few messages of its
// own: English once its translation is installed, else Russian (the
// sources' own).
Language InterfaceLanguage();

}  // namespace beresta
