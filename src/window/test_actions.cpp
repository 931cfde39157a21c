#include "window/test_actions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <memory>

namespace beresta {
namespace {

void SendMouse(QWidget* target, QEvent::Type type, QPoint point, Qt::MouseButton button) {
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
  QMouseEvent event(type, point, target->mapToGlobal(point), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

QPalette DarkPalette() {
  QPalette p;
  const QColor window(0x2b, 0x2b, 0x2b), base(0x1e, 0x1e, 0x1e), text(0xe0, 0xe0, 0xe0);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(role, text);
  p.setColor(QPalette::Highlight, QColor(0x3d, 0x6d, 0xb0));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
  p.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
  p.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
  p.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
  p.setColor(QPalette::Shadow, Qt::black);
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
  return p;
}

// The link a "click" or "hover" names: its 1-based number or "last".
// Returns false for a word that names none; index is -1 when the list has
// no such link.
bool LinkIndex(const TForm1& form, const QString& word, int& index) {
  const auto count = static_cast<int>(form.Memo2->LinkList.size());
  if (word == "last") {
    index = count - 1;
    return true;
  }
  bool ok = false;
  const int number = word.toInt(&ok);
  if (!ok || number < 1) return false;
  index = number <= count ? number - 1 : -1;
  return true;
}

bool Click(TForm1& form, const QString& word, bool hover_only) {
  int index = -1;
  if (!LinkIndex(form, word, index)) return false;
  if (index < 0) return true;  // nothing there to click
  if (form.ReadingMode()) {
    ReadingView& view = *form.Reading();
    view.Sync();
    for (const ReadingView::Choice& choice : view.Choices()) {
      if (choice.link != static_cast<std::size_t>(index)) continue;
      view.ensureCursorVisible();
      const QPoint point = view.PointOfChoice(choice);
      SendMouse(view.viewport(), QEvent::MouseMove, point, Qt::NoButton);
      if (hover_only) return true;
      SendMouse(view.viewport(), QEvent::MouseButtonPress, point, Qt::LeftButton);
      SendMouse(view.viewport(), QEvent::MouseButtonRelease, point, Qt::LeftButton);
      return true;
    }
    return true;  // not shown as a choice: nothing to click
  }
  // Where the player would see it: scrolled into view first.
  const std::int32_t offset = form.Memo2->LinkList[static_cast<std::size_t>(index)].LinkStart + 1;
  form.Memo2->ScrollToOffset(offset);
  const QPoint point = form.Memo2->PointOfChar(offset);
  QWidget* viewport = form.Memo2->viewport();
  SendMouse(viewport, QEvent::MouseMove, point, Qt::NoButton);
  if (hover_only) return true;
  SendMouse(viewport, QEvent::MouseButtonPress, point, Qt::LeftButton);
  SendMouse(viewport, QEvent::MouseButtonRelease, point, Qt::LeftButton);
  return true;
}

// Runs an action, lets the window handle what it queued and paint what
// changed; prints how long that took, for the benchmarks.
bool Measure(TForm1& form, const QString& action) {
  QElapsedTimer timer;
  timer.start();
  if (!RunTestAction(form, action)) return false;
  // Posted work only (the batch, scrolling, and the painting of what
  // changed): timers would start the next test action inside this one.
  // Twice: the first round's work posts more.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents();
  std::fprintf(stderr, "beresta: measured \"%s\": %.3f ms\n", action.toLocal8Bit().constData(),
               static_cast<double>(timer.nsecsElapsed()) / 1e6);
  return true;
}

// Stops the run and reports how long it took until no run was in progress
// any more, for the benchmarks. The check runs from inside the run's
// message processing too.
void TimedStop(TForm1& form) {
  auto timer = std::make_shared<QElapsedTimer>();
  timer->start();
  form.menu().stop->trigger();
  auto check = std::make_shared<std::function<void()>>();
  *check = [target = QPointer<TForm1>(&form), timer, check] {
    if (!target) return;
    if (target->RunDepth() > 0) {
      QTimer::singleShot(0, target, *check);
      return;
    }
    std::fprintf(stderr, "beresta: measured \"stop\": %.3f ms\n",
                 static_cast<double>(timer->nsecsElapsed()) / 1e6);
    *check = nullptr;  // the cycle through the capture ends here
  };
  QTimer::singleShot(0, &form, *check);
}

// Waits for the window to be idle, then goes on with the rest one step
// later. The timers run from inside a run's message processing too.
void WhenIdle(QPointer<TForm1> form, QStringList rest, int step_ms, ActionSeen seen) {
  QTimer::singleShot(step_ms / 10 + 1, form, [form, rest, step_ms, seen] {
    if (!form) return;
    if (form->RunDepth() > 0) {
      if (seen) seen(QStringLiteral("idle: waiting"), form->RunDepth());
      WhenIdle(form, rest, step_ms, seen);
      return;
    }
    RunTestActions(*form, rest, step_ms, seen);
  });
}

}  // namespace

bool RunTestAction(TForm1& form, const QString& action) {
  const QStringList words = action.split(' ', Qt::SkipEmptyParts);
  const QString first = words.value(0);
  if (words.size() == 1) {
    if (first == "load") {
      form.Button3->click();
    } else if (first == "stop") {
      form.menu().stop->trigger();
    } else if (first == "maximize") {
      form.showMaximized();
      // Without a window manager nothing maximizes; the screen's room is
      // what maximizing would give.
      QTimer::singleShot(300, &form, [target = QPointer<TForm1>(&form)] {
        const QScreen* screen = target ? target->screen() : nullptr;
        if (!screen || target->frameGeometry().width() >= screen->availableGeometry().width())
          return;
        target->setWindowState(Qt::WindowNoState);
        target->setGeometry(screen->availableGeometry());
      });
    } else if (first == "dark") {
      QApplication::setPalette(DarkPalette());
    } else if (first == "tab") {
      // Tab in the story pane, as the player presses it; into the pane
      // first, which marks its first choice.
      QWidget* pane = form.ReadingMode() ? static_cast<QWidget*>(form.Reading()) : form.Memo2;
      form.activateWindow();
      if (!pane->hasFocus()) {
        pane->setFocus(Qt::TabFocusReason);
        if (!pane->hasFocus()) form.Memo2->StepMark(true);  // no window manager gave focus
      } else {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(pane, &key);
      }
    } else if (first == "menus") {
      // The menu bar's titles, for a test of the window's language.
      QStringList titles;
      for (QAction* menu : form.menu().bar->actions()) titles << menu->text().remove('&');
      std::printf("beresta: menus %s\n", titles.join('|').toUtf8().constData());
      std::fflush(stdout);
    } else if (first == "reading") {
      form.SetReadingView(true);
    } else if (first == "close") {
      // Through the window system, so that a modal box blocks it as it
      // would block the window manager's request.
      if (QWindow* window = form.windowHandle())
        window->close();
      else
        form.close();
    } else {
      return false;
    }
    return true;
  }
  if (action == "timed stop") {
    TimedStop(form);
    return true;
  }
  if (words.size() == 2 && (first == "click" || first == "hover"))
    return Click(form, words[1], first == "hover");
  if (words.size() == 2 && first == "theme" && IsTheme(words[1])) {
    ReadingStyle style = form.Settings().reading;
    style.theme = words[1];
    form.SetReadingStyle(style);
    return true;
  }
  if (words.size() == 3 && first == "size") {
    const int width = words[1].toInt(), height = words[2].toInt();
    if (width <= 0 || height <= 0) return false;
    form.resize(width, height);
    return true;
  }
  if (words.size() > 1 && first == "measure") return Measure(form, action.section(' ', 1));
  if (words.size() == 2 && first == "zoom" && (words[1] == "in" || words[1] == "out")) {
    form.ZoomStep(words[1] == "in" ? 1 : -1);
    return true;
  }
  return false;
}

void RunTestActions(TForm1& form, const QStringList& actions, int step_ms, ActionSeen seen) {
  if (actions.isEmpty()) return;
  QPointer<TForm1> target(&form);
  const QString action = actions.front().trimmed();
  const QStringList rest = actions.mid(1);
  QTimer::singleShot(step_ms, &form, [target, action, rest, step_ms, seen] {
    if (!target) return;
    if (seen) seen(action, target->RunDepth());
    if (action == "idle") {
      WhenIdle(target, rest, step_ms, seen);
      return;
    }
    // The next action's timer first: this one may run script that never
    // returns, and a timer does not fire again while its own handler runs.
    RunTestActions(*target, rest, step_ms, seen);
    if (!RunTestAction(*target, action))
      std::fprintf(stderr, "beresta: unknown test action \"%s\"\n",
                   action.toLocal8Bit().constData());
  });
}

void StartTestActions(TForm1& form) {
  const QString actions = qEnvironmentVariable("BERESTA_TEST_ACTIONS");
  if (actions.isEmpty()) return;
  bool ok = false;
  int step = qEnvironmentVariableIntValue("BERESTA_TEST_STEP_MS", &ok);
  if (!ok || step <= 0) step = 300;
  RunTestActions(form, actions.split(';', Qt::SkipEmptyParts), step);
}

}  // namespace beresta
