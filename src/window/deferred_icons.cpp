#include "window/deferred_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace beresta {
namespace {

// Asks the base style for the icon the first time it is needed; until then
// the icon is only its name.
class DeferredIconEngine : public QIconEngine {
 public:
  DeferredIconEngine(const QStyle* base, QStyle::StandardPixmap which, const QWidget* widget)
      : base_(base), which_(which), widget_(widget) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  // Asked for the device pixels of a size at a scale, as QIcon::pixmap asks
  // its engine: the icon itself is given the size and the scale again.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Icon().pixmap(size / scale, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return Icon().isNull(); }
  QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

 private:
  const QIcon& Icon() {
    if (!icon_) icon_ = base_->standardIcon(which_, nullptr, widget_.data());
    return *icon_;
  }

  const QStyle* base_;
  QStyle::StandardPixmap which_;
  QPointer<const QWidget> widget_;
  std::optional<QIcon> icon_;
};

}  // namespace

DeferredIconStyle::DeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                      const QWidget* widget) const {
  // An option describes the moment of asking (its palette, its state): such
  // an icon is made at once.
  if (option) return QProxyStyle::standardIcon(which, option, widget);
  return QIcon(new DeferredIconEngine(baseStyle(), which, widget));
}

}  // namespace beresta
