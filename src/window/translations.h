// The window speaks Russian: Qt's own texts (the standard buttons of the
// input and error boxes, the file dialog) come from Qt's Russian translation
// whatever the system's language.
#pragma once

#include <QCoreApplication>

namespace beresta {

// False when the translation is not installed; Qt's English texts remain.
bool InstallRussianTranslations(QCoreApplication& app);

}  // namespace beresta
