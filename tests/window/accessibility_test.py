"""The window as a screen reader sees it, read over AT-SPI.

Starts the window with a small quest in the reading view (and again in the
specified form), then checks through the accessibility tree: the main window
is a frame; the story pane's live choices are links named by their captions,
with a press action that follows them; Tab marks a choice as the focused
link; the log pane's text; the inventory list's items; and the input box's
field named by the story's last line. Every wait is for a condition, with a
deadline only against a hang.
"""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

BINARY = os.path.abspath(sys.argv[1])
# How long to wait for a thing before it counts as missing: long, since a
# window under the sanitizers on a machine whose every core is busy takes
# its time to join the accessibility bus; a passing run never waits so long.
DEADLINE = 180.0

QUEST = [
    ":start",
    "pln Вы у ворот.",
    "btn hall, Войти в зал",
    "btn yard, Пойти во двор",
    "end",
    ":hall",
    "inv+ 2, фонарь",
    "pln Как вас зовут?",
    "input name",
    "pln Привет, #%name$.",
    "btn start, Назад",
    "end",
    ":yard",
    "pln Во дворе тихо.",
    "end",
]

failures = []
events = []  # (type, source's name, text) of the text insertions told


def on_event(event):
    try:
        events.append((event.type, event.source.name, str(event.any_data)))
    except Exception:
        pass


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def wait_for(what, find):
    """Polls find() until it gives something other than None or False."""
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        pump()
        try:
            found = find()
        except Exception:  # the tree changes under us; ask again
            found = None
        if found:
            return found
        time.sleep(0.1)
    check(False, "waited in vain for " + what)
    raise SystemExit(report())


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def app_named(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def find_all(app, role, name=None):
    found = []
    for node in walk(app):
        try:
            if node.getRole() == role and (name is None or node.name == name):
                found.append(node)
        except Exception:
            continue
    return found


def text_of(node):
    text = node.queryText()
    return text.getText(0, -1)


def action_names(node):
    action = node.queryAction()
    return [action.getName(i).lower() for i in range(action.nActions)]


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "click"):
            return action.doAction(i)
    return False


def report():
    print("%d failed" % len(failures), flush=True)
    return 1 if failures else 0


def start(folder, reading):
    with open(os.path.join(folder, "quest.qst"), "wb") as f:
        f.write(("\r\n".join(QUEST) + "\r\n").encode("cp1251"))
    settings = os.path.join(folder, "settings-%d.ini" % reading)
    with open(settings, "w") as f:
        # The reading view shows the log only when asked to.
        f.write(
            "[General]\nlanguage=ru\nreading_view=%s\nreading_log_shown=true\nautosave=false\n"
            % ("true" if reading else "false")
        )
    env = dict(os.environ)
    env.update(
        QT_QPA_PLATFORM="xcb",
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        QT_ACCESSIBILITY="1",
        BERESTA_SETTINGS=settings,
        XDG_DATA_HOME=os.path.join(folder, "data-%d" % reading),
        BERESTA_TEST_ACTIONS="idle;tab",
        BERESTA_TEST_STEP_MS="300",
    )
    return subprocess.Popen([BINARY, "--no-autosave", "quest.qst"], cwd=folder, env=env)


def joined(folder, reading):
    """Starts the window and waits for it on the accessibility bus. Now and
    then a window's registration with the bus is lost; such a window is
    ended and started once more, twice at most, before the test fails."""
    for attempt in range(3):
        window = start(folder, reading)
        end = time.monotonic() + DEADLINE / 3
        while time.monotonic() < end and window.poll() is None:
            pump()
            try:
                app = app_named(window.pid)
            except Exception:
                app = None
            if app:
                return window, app
            time.sleep(0.1)
        print("note: the window did not join the accessibility bus (start %d)" % (attempt + 1), flush=True)
        window.terminate()
        window.wait(20)
    check(False, "waited in vain for the window on the accessibility bus")
    raise SystemExit(report())


def play(folder, reading):
    view = "reading view" if reading else "specified form"
    window, app = joined(folder, reading)
    try:
        frames = wait_for("a frame", lambda: find_all(app, pyatspi.ROLE_FRAME))
        check(len(frames) == 1, "%s: the main window is one frame" % view)

        links = wait_for(
            "the two choices as links",
            lambda: (lambda l: l if len(l) == 2 else None)(find_all(app, pyatspi.ROLE_LINK)),
        )
        names = [link.name for link in links]
        check(names == ["Войти в зал", "Пойти во двор"], "%s: links named by captions: %r" % (view, names))
        for link in links:
            check("press" in action_names(link), "%s: %s has a press action" % (view, link.name))
        # Tab (a test action of the window) marks the first choice.
        wait_for(
            "the first link focused after Tab",
            lambda: links[0].getState().contains(pyatspi.STATE_FOCUSED),
        )
        check(not links[1].getState().contains(pyatspi.STATE_FOCUSED), "%s: only the marked link is focused" % view)

        logs = find_all(app, pyatspi.ROLE_TEXT, "Журнал")
        if not logs:
            print([(n.getRoleName(), n.name) for n in walk(app)], flush=True)
        check(len(logs) == 1, "%s: the log pane is a text named Журнал" % view)
        log = text_of(logs[0])
        check("pln Вы у ворот." in log, "%s: the log pane's text holds the lines run" % view)

        # Press the first link, as a click would: the quest asks for a name.
        check(press(links[0]), "%s: pressing the link" % view)
        field = wait_for(
            "the input box's field",
            lambda: next(iter(find_all(app, pyatspi.ROLE_TEXT, "Как вас зовут?")), None),
        )
        check(field.name == "Как вас зовут?", "%s: the input box's field is named by the question" % view)
        relations = [r.getRelationType() for r in field.getRelationSet()]
        check(pyatspi.RELATION_LABELLED_BY in relations, "%s: the field is labelled" % view)
        log_after = wait_for(
            "the click in the log",
            lambda: (lambda t: t if "proc common&goto hall" in t else None)(text_of(logs[0])),
        )
        check("inv+ 2, фонарь" in log_after, "%s: the log pane follows the run" % view)
        field.queryEditableText().setTextContents("Иван")
        buttons = [b for b in find_all(app, pyatspi.ROLE_PUSH_BUTTON) if b.name in ("OK", "ОК")]
        check(len(buttons) >= 1, "%s: the input box has its OK button" % view)
        if buttons:
            press(buttons[0])
        def story():
            for pane in find_all(app, pyatspi.ROLE_TEXT, "История"):
                if pane.getState().contains(pyatspi.STATE_SHOWING):
                    return text_of(pane)
            return ""

        wait_for("the greeting in the story", lambda: "Привет, Иван." in story() or None)
        lists = find_all(app, pyatspi.ROLE_LIST, "Инвентарь")
        items = []
        for lst in lists:
            if lst.getState().contains(pyatspi.STATE_SHOWING):
                items = [lst.getChildAtIndex(i).name for i in range(lst.childCount)]
        expected = "фонарь ×2" if reading else "фонарь"
        check(items == [expected], "%s: the inventory list keeps its items: %r" % (view, items))
        links = wait_for(
            "the next turn's link",
            lambda: (lambda l: l if [x.name for x in l] == ["Назад"] else None)(find_all(app, pyatspi.ROLE_LINK)),
        )
        check(True, "%s: the dead choices are no links any more" % view)
        # The next turn is told once, whole, by the pane that shows it.
        del events[:]
        check(press(links[0]), "%s: pressing Назад" % view)
        wait_for("the turn after Назад", lambda: "Пойти во двор" in story().split("Назад")[-1] or None)
        wait_for("the new turn told", lambda: [e for e in events if "Вы у ворот." in e[2]] or None)
        pump()
        told = [e for e in events if e[0].startswith("object:text-changed:insert") and e[1] == "История"]
        check(len(told) == 1, "%s: the new turn is told once: %r" % (view, told))
        check(told and "Пойти во двор" in told[0][2], "%s: with its choices" % view)
    finally:
        window.terminate()
        window.wait(20)


def main():
    pyatspi.Registry.registerEventListener(on_event, "object:text-changed:insert")
    # One view a run when asked ("reading" or "specified"), so that each view
    # can have an accessibility bus of its own; both otherwise.
    views = {"reading": (True,), "specified": (False,)}.get(sys.argv[2] if len(sys.argv) > 2 else "", (True, False))
    with tempfile.TemporaryDirectory() as folder:
        for reading in views:
            play(folder, reading)
    return report()


if __name__ == "__main__":
    sys.exit(main())
