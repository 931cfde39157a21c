// The main window's looks: its size and the controls' places as it grows,
// the system's palette, zoom and the log pane shown or hidden.
#include <QApplication>
#include <QDataStream>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "window/form1.h"
#include "window/form1_layout.h"

namespace beresta {
namespace {

// The frame a saved geometry names, before Qt's restoring moves it; the
// form is QWidget::saveGeometry's: a magic number, two version numbers and
// the frame first.
std::optional<QRect> SavedFrame(const QByteArray& geometry) {
  QDataStream in(geometry);
  in.setVersion(QDataStream::Qt_4_0);
  quint32 magic = 0;
  quint16 major = 0, minor = 0;
  QRect frame;
  in >> magic >> major >> minor >> frame;
  if (in.status() != QDataStream::Ok || magic != 0x1D9D0CB || !frame.isValid()) return std::nullopt;
  return frame;
}

// The screen that shows most of a frame; none when no screen shows any.
const QScreen* ScreenShowing(const QRect& frame) {
  const QScreen* on = nullptr;
  qint64 shown = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect common = screen->availableGeometry().intersected(frame);
    const qint64 area = qint64{common.width()} * common.height();
    if (!common.isEmpty() && area > shown) {
      shown = area;
      on = screen;
    }
  }
  return on;
}

}  // namespace

void TForm1::FitOuterSize() {
  // The layout gives the outer size; the frame is known only once shown.
  sized_ = true;
  const QSize frame = frameGeometry().size() - size();
  reference_client_ = kFormFrame.size() - frame;
  const std::optional<QRect> saved = SavedFrame(settings_.geometry);
  if (saved && ScreenShowing(*saved) && restoreGeometry(settings_.geometry) && KeepOnAScreen()) {
    Relayout();
    return;
  }
  resize(reference_client_ + QSize(0, menu_->bar->sizeHint().height()));
  move(kFormFrame.topLeft());
  Relayout();
}

bool TForm1::KeepOnAScreen() {
  // A damaged or stale geometry may be huge (its backing store with it) or
  // lie where no screen is now: cut to the screen that shows most of it, or
  // the laid-out place when none shows any.
  const QRect frame = frameGeometry();
  const QScreen* on = ScreenShowing(frame);
  if (!on) return false;
  const QRect room = on->availableGeometry();
  const QSize edges = frame.size() - size();
  resize(size().boundedTo(room.size() - edges).expandedTo(minimumSizeHint()));
  const QSize outer = size() + edges;
  move(std::clamp(frame.x(), room.left(), std::max(room.left(), room.right() + 1 - outer.width())),
       std::clamp(frame.y(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height())));
  return true;
}

void TForm1::Relayout() {
  if (welcome_) welcome_->setGeometry(client_->rect());
  if (RelayoutReading()) return;
  const QSize size = client_->size();
  const int dx = size.width() - reference_client_.width();
  const int dy = size.height() - reference_client_.height();
  const int band = settings_.log_shown ? 0 : kLogBand;
  Memo2->setGeometry(8, 16, 689 + dx, 481 + dy + band);
  Button3->move(712 + dx, 40);
  Label1->move(704 + dx, 240);
  ListBox1->setGeometry(704 + dx, 256, 137, 241 + dy + band);
  Memo1->setGeometry(2, 514 + dy, 857 + dx, 97);
}

void TForm1::ApplyPalette() {
  // Only the derived roles are set, each time the system's palette changes,
  // so a dark desktop theme gives a dark window.
  if (applying_palette_) return;
  applying_palette_ = true;
  const QPalette system = QApplication::palette(this);
  QPalette palette;
  palette.setColor(QPalette::Window, system.color(QPalette::Button));
  setPalette(palette);
  // The highlight of a hot link shows while the pane has no focus.
  const QPalette pane = QApplication::palette(Memo2);
  QPalette story;
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    story.setColor(QPalette::Inactive, role, pane.color(QPalette::Active, role));
  Memo2->setPalette(story);
  ApplyReadingStyle();
  applying_palette_ = false;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // Qt tells the child widgets of a new application palette, and the
  // window's palette, set here, must follow before theirs can.
  if (watched == client_ && event->type() == QEvent::ApplicationPaletteChange) {
    ApplyPalette();
    return false;
  }
  if (watched == client_ && event->type() == QEvent::Resize) {
    Relayout();
    return false;
  }
  if (event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      const int delta = wheel->angleDelta().y();
      if (delta != 0) ZoomStep(delta > 0 ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::ZoomStep(int steps) {
  const int count = static_cast<int>(std::size(kZoomSteps));
  // The next step up or down from the zoom, which may lie between steps.
  int at = static_cast<int>(
      std::lower_bound(std::begin(kZoomSteps), std::end(kZoomSteps), settings_.zoom) -
      std::begin(kZoomSteps));
  if (steps > 0 && at < count && kZoomSteps[at] == settings_.zoom) ++at;
  if (steps < 0) --at;
  if (at < 0 || at >= count) return;
  SetZoom(kZoomSteps[at]);
}

void TForm1::SetZoom(int percent) {
  percent = std::clamp(percent, WindowSettings::kMinZoom, WindowSettings::kMaxZoom);
  if (percent == settings_.zoom) return;
  settings_.zoom = percent;
  ApplyZoom();
  SaveSettings();
}

void TForm1::ApplyZoom() {
  const double scale = settings_.zoom / 100.0;
  QFont font = this->font();
  font.setPixelSize(static_cast<int>(std::lround(kFontPixels * scale)));
  for (QWidget* pane : {static_cast<QWidget*>(Memo2), static_cast<QWidget*>(Memo1),
                        static_cast<QWidget*>(ListBox1)})
    pane->setFont(font);
  item_height_->SetHeight(static_cast<int>(std::lround(kItemHeight * scale)));
  ListBox1->doItemsLayout();
  ApplyReadingStyle();
}

void TForm1::ShowLog(bool shown) {
  menu_->show_log->setChecked(shown);
  // Each view keeps its own choice: the reading view starts without the log.
  bool& kept = settings_.reading_view ? settings_.reading_log_shown : settings_.log_shown;
  if (shown == kept) return;
  kept = shown;
  Memo1->setVisible(shown);
  Relayout();
  SaveSettings();
}

}  // namespace beresta
