// Program start: the window, and the message loop until it is closed.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QStyleFactory>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "beresta_version.h"
#include "window/deferred_icons.h"
#include "window/desktop_entry.h"
#include "window/form1.h"
#include "window/test_actions.h"
#include "window/translations.h"

namespace {

constexpr char kUsage[] =
    "Usage: beresta [--no-autosave] [QUEST_FILE | SAVE_FILE]\n"
    "Starts QUEST_FILE in the window at once; the load button loads it again.\n"
    "Without it the load button loads test.qst from the working directory, and with\n"
    "no such file a welcome page offers the recent and the example quests. A quest\n"
    "with an autosave continues where it was left. A SAVE_FILE (.bsave) continues\n"
    "its game.\n"
    "  --no-autosave   neither continue from autosaves nor write them\n"
    "  --help          show this text\n"
    "  --version       show the player's version\n";

}  // namespace

int main(int argc, char** argv) {
  // Before the application, which needs a display: these only print.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("beresta %s\n", beresta::kPlayerVersion);
      return 0;
    }
  }
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  QApplication::setApplicationName(QStringLiteral("Beresta"));
  QApplication::setApplicationVersion(QString::fromLatin1(beresta::kPlayerVersion));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(beresta::kApplicationId));
  QApplication::setWindowIcon(beresta::ApplicationIcon());
  QApplication::setStyle(
      new beresta::DeferredIconStyle(QStyleFactory::create(app.style()->name())));
  bool autosave = true;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-autosave") == 0)
      autosave = false;
    else
      files.push_back(argv[i]);
  }
  if (files.size() > 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string file = files.empty() ? std::string() : files[0];
  const bool save = !file.empty() && beresta::IsSaveFile(QFile::decodeName(file.c_str()));
  beresta::InstallTranslations(
      app, beresta::WindowLanguage(beresta::LoadWindowSettings(beresta::SettingsPath()).language));
  beresta::TForm1 Form1(file.empty() || save ? "test.qst" : file);
  if (!autosave) Form1.saves().SetAutosave(false);
  Form1.show();
  // First: the actions may have to answer a box the start shows.
  beresta::StartTestActions(Form1);
  if (save)
    Form1.saves().RestoreFrom(QFile::decodeName(file.c_str()));
  else
    Form1.StartUp(file.empty() ? QString() : QFile::decodeName(file.c_str()));
  // Closed while a box of the start was open.
  if (!Form1.isVisible()) return 0;
  return app.exec();
}
