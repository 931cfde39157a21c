// The window's own words (menus, dialogs, notices) go through Qt's
// translations, all in one context: Ui::tr("Файл"). The sources are
// Russian; i18n/ holds them in Russian and English. What a quest produces
// and the captions of the specified form («Загрузить тестовый»,
// «Инвентарь», «Ввод», «Memo1», «Memo2», «Form1») are never translated.
#pragma once

#include <QCoreApplication>

namespace beresta {

struct Ui {
  Q_DECLARE_TR_FUNCTIONS(Beresta)
};

}  // namespace beresta
