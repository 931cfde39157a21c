#include "window/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <algorithm>

#include "window/form1.h"
#include "window/log_pane.h"
#include "window/pane_text.h"
#include "window/ui_text.h"

namespace beresta {
namespace {

// The range of the unit of text around an offset.
void UnitAt(const QString& text, int offset, QAccessible::TextBoundaryType type, int* start,
            int* end) {
  const int size = static_cast<int>(text.size());
  offset = std::clamp(offset, 0, size);
  if (type == QAccessible::NoBoundary) {
    *start = 0;
    *end = size;
    return;
  }
  if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
    const int from = offset == 0 ? 0 : static_cast<int>(text.lastIndexOf('\n', offset - 1)) + 1;
    const qsizetype to = text.indexOf('\n', offset);
    *start = from;
    *end = to < 0 ? size : static_cast<int>(to) + 1;
    return;
  }
  if (type == QAccessible::CharBoundary) {
    *start = offset;
    *end = std::min(size, offset + 1);
    return;
  }
  QTextBoundaryFinder finder(
      type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence,
      text);
  finder.setPosition(offset);
  if (!finder.isAtBoundary()) finder.toPreviousBoundary();
  *start = std::max(0, static_cast<int>(finder.position()));
  finder.setPosition(offset);
  const qsizetype next = finder.toNextBoundary();
  *end = next < 0 ? size : static_cast<int>(next);
}

class ChoiceLinkAccessible : public QAccessibleWidget {
 public:
  explicit ChoiceLinkAccessible(ChoiceLink* link) : QAccessibleWidget(link, QAccessible::Link) {}
  ChoiceLink* Link() const { return static_cast<ChoiceLink*>(widget()); }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return Link()->Caption();
    if (t == QAccessible::Description) return Ui::tr("Выбор");
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = true;
    s.focused = Link()->Marked();
    s.linked = true;
    s.invisible = false;
    return s;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction()) Link()->Press();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// The log pane's lines as one text, a line feed behind each.
class LogPaneAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit LogPaneAccessible(LogPane* pane) : QAccessibleWidget(pane, QAccessible::EditableText) {}
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    s.focusable = true;
    return s;
  }
  QString Text() const {
    const LogLines& lines = static_cast<LogPane*>(widget())->Lines();
    QString text;
    for (std::size_t i = 0; i < lines.Count(); ++i) {
      text += PaneString(lines.Line(i));
      text += QChar('\n');
    }
    return text;
  }
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override {
    const QString all = Text();
    start = std::clamp(start, 0, static_cast<int>(all.size()));
    end = end < 0 ? static_cast<int>(all.size())
                  : std::clamp(end, start, static_cast<int>(all.size()));
    return all.mid(start, end - start);
  }
  QString text(QAccessible::Text t) const override { return QAccessibleWidget::text(t); }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                       int* end) const override {
    const QString all = Text();
    UnitAt(all, offset, type, start, end);
    return all.mid(*start, *end - *start);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                           int* end) const override {
    const QString all = Text();
    UnitAt(all, offset, type, start, end);
    if (*start == 0) {
      *end = 0;
      return {};
    }
    UnitAt(all, *start - 1, type, start, end);
    return all.mid(*start, *end - *start);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                          int* end) const override {
    const QString all = Text();
    UnitAt(all, offset, type, start, end);
    if (*end >= all.size()) {
      *start = *end = static_cast<int>(all.size());
      return {};
    }
    UnitAt(all, *end, type, start, end);
    return all.mid(*start, *end - *start);
  }
  int characterCount() const override { return static_cast<int>(Text().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (auto* link = dynamic_cast<ChoiceLink*>(object)) return new ChoiceLinkAccessible(link);
  if (auto* log = dynamic_cast<LogPane*>(object)) return new LogPaneAccessible(log);
  // A frame, as a main window is to screen readers.
  if (auto* form = dynamic_cast<TForm1*>(object))
    return new QAccessibleWidget(form, QAccessible::Window);
  return nullptr;
}

QSet<QObject*>& QuietObjects() {
  static QSet<QObject*> panes;
  return panes;
}
int quiet_depth = 0;

// Drops what the panes say of their text and selection; passes the rest on
// to the platform.
void QuietHandler(QAccessibleEvent* event) {
  switch (event->type()) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextCaretMoved:
    case QAccessible::Selection:
      if (QuietObjects().contains(event->object())) return;
      break;
    default:
      break;
  }
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(QuietHandler);
}

}  // namespace

void InstallAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(Factory);
}

ChoiceLink::ChoiceLink(QWidget* pane, std::size_t link, QString caption,
                       std::function<void()> press)
    : QWidget(pane), link_(link), caption_(std::move(caption)), press_(std::move(press)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(caption_);
}

void ChoiceLink::Press() {
  // After the screen reader's call has returned: following a link runs
  // the quest, which may take long.
  QTimer::singleShot(0, this, [this] {
    if (press_) press_();
  });
}

void ChoiceLink::SetMarked(bool marked) {
  if (marked == marked_) return;
  marked_ = marked;
  QAccessible::State changed;
  changed.focused = true;
  QAccessibleStateChangeEvent state(this, changed);
  QAccessible::updateAccessibility(&state);
  if (marked) {
    QAccessibleEvent focus(this, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  }
}

QuietPanes::QuietPanes() {
  if (quiet_depth++ == 0) QAccessible::installUpdateHandler(QuietHandler);
}

QuietPanes::~QuietPanes() {
  if (--quiet_depth == 0) QAccessible::installUpdateHandler(nullptr);
}

void QuietPanes::AddPane(QObject* pane) {
  QuietObjects().insert(pane);
  QObject::connect(pane, &QObject::destroyed, [pane] { QuietObjects().remove(pane); });
}

void AnnounceText(QWidget* pane, int position, const QString& text) {
  if (text.trimmed().isEmpty()) return;
  QAccessibleTextInsertEvent event(pane, position, text);
  QAccessible::updateAccessibility(&event);
}

}  // namespace beresta
