// Program start: the window, and the message loop until it is closed.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "window/form1.h"
#include "window/test_actions.h"
#include "window/translations.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  QApplication::setApplicationName(QStringLiteral("Beresta"));
  if (argc > 2 || (argc == 2 && std::strcmp(argv[1], "--help") == 0)) {
    std::fputs(
        "Usage: beresta [QUEST_FILE]\n"
        "The load button loads QUEST_FILE, or test.qst from the working directory.\n",
        argc > 2 ? stderr : stdout);
    return argc > 2 ? 2 : 0;
  }
  beresta::InstallRussianTranslations(app);
  beresta::TForm1 Form1(argc == 2 ? argv[1] : "test.qst");
  Form1.show();
  beresta::StartTestActions(Form1);
  return app.exec();
}
