// The example quests installed with the player (Файл → Примеры): found
// beside the program as installed (../share/beresta/examples), else in the
// source tree it was built from, and listed by the folder's index.txt.
#pragma once

#include <QList>
#include <QString>

namespace beresta {

struct ExampleQuest {
  QString title;
  QString path;  // absolute
};

// The folder that holds them; empty when there is none.
QString ExamplesFolder();

// The examples of a folder by its index.txt ("FILE TITLE" a line, "#"
// comments), in its order; files that are missing are left out.
QList<ExampleQuest> ListExamples(const QString& folder);

}  // namespace beresta
