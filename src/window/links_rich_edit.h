// The story pane: a rich text view that knows which ranges of its text are
// links, marks the one under the mouse hot and highlights it. Its text
// operations speak in pane offsets (a line break counts two), as the core
// does.
#pragma once

#include <QPoint>
#include <QTextEdit>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace beresta {

class EndFollower;

class TLinksRichEdit : public QTextEdit {
 public:
  explicit TLinksRichEdit(QWidget* parent = nullptr);

  std::vector<TLink> LinkList;
  std::int32_t MouseCharPos = 0;

  // The host whose link list and selection UpdateHotLink works on.
  void SetHost(Host* host) { host_ = host; }
  // Called for every mouse button pressed over the pane, after the pane's own
  // handling; the point is in viewport coordinates.
  std::function<void(Qt::MouseButton, QPoint)> OnMouseDown;

  void UpdateHotLink();

  std::int32_t AppendLine(std::string_view bytes);
  void Append(std::string_view bytes);
  std::string Text() const;
  // Clamped to the text; the caret stays at the start so that showing it
  // never scrolls away from the mouse.
  void Select(std::int32_t start, std::int32_t length);
  void BoldSelection();
  std::int32_t SelectionStart() const;
  std::int32_t SelectionLength() const;

  // The character under a viewport point: the one whose cell holds it, or
  // the line's end right of its last character.
  std::int32_t CharFromPos(QPoint point) const;
  // The viewport point in the middle of the character at a pane offset.
  QPoint PointOfChar(std::int32_t offset) const;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;  // MouseMove
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Press(QMouseEvent* event, bool double_click);

  Host* host_ = nullptr;
  EndFollower* follower_;
  bool swallow_release_ = false;  // the press went to a link
};

}  // namespace beresta
