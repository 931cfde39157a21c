#include "window/test_actions.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>

namespace beresta {
namespace {

void SendMouse(QWidget* target, QEvent::Type type, QPoint point, Qt::MouseButton button) {
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
  QMouseEvent event(type, point, target->mapToGlobal(point), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

}  // namespace

bool RunTestAction(TForm1& form, const QString& action) {
  const QStringList words = action.split(' ', Qt::SkipEmptyParts);
  if (words.size() == 1 && words[0] == "load") {
    form.Button3->click();
    return true;
  }
  if (words.size() == 1 && words[0] == "close") {
    form.close();
    return true;
  }
  bool ok = false;
  const int number = words.size() == 2 && words[0] == "click" ? words[1].toInt(&ok) : 0;
  if (!ok || number < 1) return false;
  const auto& links = form.Memo2->LinkList;
  if (static_cast<std::size_t>(number) > links.size()) return true;  // nothing there to click
  const QPoint point =
      form.Memo2->PointOfChar(links[static_cast<std::size_t>(number) - 1].LinkStart + 1);
  QWidget* viewport = form.Memo2->viewport();
  SendMouse(viewport, QEvent::MouseMove, point, Qt::NoButton);
  SendMouse(viewport, QEvent::MouseButtonPress, point, Qt::LeftButton);
  SendMouse(viewport, QEvent::MouseButtonRelease, point, Qt::LeftButton);
  return true;
}

void StartTestActions(TForm1& form) {
  const QString actions = qEnvironmentVariable("BERESTA_TEST_ACTIONS");
  if (actions.isEmpty()) return;
  bool ok = false;
  int step = qEnvironmentVariableIntValue("BERESTA_TEST_STEP_MS", &ok);
  if (!ok || step <= 0) step = 300;
  int due = 0;
  // One timer per action: a timer does not fire again while its own handler
  // runs, and an action may run script that never returns.
  for (const QString& action : actions.split(';', Qt::SkipEmptyParts)) {
    due += step;
    QTimer::singleShot(due, &form, [&form, action] {
      if (!RunTestAction(form, action.trimmed()))
        std::fprintf(stderr, "beresta: unknown test action \"%s\"\n",
                     action.trimmed().toLocal8Bit().constData());
    });
  }
}

}  // namespace beresta
