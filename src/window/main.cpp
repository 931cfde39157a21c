// Program start: the window, and the message loop until it is closed.
#include <QApplication>
#include <QStyleFactory>
#include <cstdio>
#include <cstring>
#include <vector>

#include "window/deferred_icons.h"
#include "window/form1.h"
#include "window/test_actions.h"
#include "window/translations.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  QApplication::setApplicationName(QStringLiteral("Beresta"));
  QApplication::setStyle(
      new beresta::DeferredIconStyle(QStyleFactory::create(app.style()->name())));
  bool autosave = true;
  bool help = false;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-autosave") == 0)
      autosave = false;
    else if (std::strcmp(argv[i], "--help") == 0)
      help = true;
    else
      files.push_back(argv[i]);
  }
  if (help || files.size() > 1) {
    std::fputs(
        "Usage: beresta [--no-autosave] [QUEST_FILE]\n"
        "Starts QUEST_FILE at once; the load button loads it again. Without it the\n"
        "load button loads test.qst from the working directory, and with no such file\n"
        "a welcome page offers the recent and the example quests. A quest with an\n"
        "autosave continues where it was left; --no-autosave neither continues nor\n"
        "writes autosaves.\n",
        help ? stdout : stderr);
    return help ? 0 : 2;
  }
  beresta::InstallRussianTranslations(app);
  beresta::TForm1 Form1(files.empty() ? "test.qst" : files[0]);
  if (!autosave) Form1.saves().SetAutosave(false);
  Form1.show();
  Form1.StartUp(files.empty() ? QString() : QString::fromLocal8Bit(files[0]));
  beresta::StartTestActions(Form1);
  return app.exec();
}
