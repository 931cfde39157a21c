/*
 * Loads Qt's Russian texts into a translator owned by the application and installs it; one that
 * fails to load is deleted.
 */
#include "window/translations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace beresta {

bool InstallRussianTranslations(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_ru"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace beresta
