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

QString WindowLanguage(const QString& setting, const QLocale& system) {
  if (setting == QLatin1String("ru") || setting == QLatin1String("en")) return setting;
  return system.language() == QLocale::Russian ? QStringLiteral("ru") : QStringLiteral("en");
}

namespace {
constexpr char kLanguageProperty[] = "berestaInterfaceLanguage";
}  // namespace

bool InstallTranslations(QCoreApplication& app, const QString& language) {
  // The sources speak Russian: English needs our translation, Russian
  // needs Qt's.
  if (language == QLatin1String("ru")) {
    app.setProperty(kLanguageProperty, QStringLiteral("ru"));
    return InstallRussianTranslations(app);
  }
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral(":/i18n/beresta_en.qm"))) {
    delete translator;
    return false;
  }
  if (!QCoreApplication::installTranslator(translator)) return false;
  app.setProperty(kLanguageProperty, QStringLiteral("en"));
  return true;
}

Language InterfaceLanguage() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && app->property(kLanguageProperty).toString() == QLatin1String("en")
             ? Language::kEnglish
             : Language::kRussian;
}

}  // namespace beresta
