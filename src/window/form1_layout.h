// The main window's laid-out geometry and the sizes that zoom scales, shared
// by the window's source files.
#pragma once

#include <QRect>
#include <QSize>
#include <QStyledItemDelegate>

namespace beresta {

inline constexpr QRect kFormFrame(192, 107, 870, 640);  // outer size, menu bar aside
inline constexpr int kFontPixels = 11;
inline constexpr int kItemHeight = 13;
// Below this the controls would overlap.
inline constexpr QSize kMinClient(640, 480);
// What the story pane and the list gain in height when the log pane hides:
// down to where the log pane's bottom edge was.
inline constexpr int kLogBand = 514 + 97 - (16 + 481);
inline constexpr int kZoomSteps[] = {50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};

// The inventory list's fixed item height.
class ItemHeight : public QStyledItemDelegate {
 public:
  ItemHeight(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }
  void SetHeight(int height) { height_ = height; }

 private:
  int height_;
};

}  // namespace beresta
