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

  // The character under a viewport point: the one whose glyph box holds it,
  // or the line break in the box just behind a paragraph's last character;
  // kNoChar elsewhere, which no link contains.
  static constexpr std::int32_t kNoChar = -1;
  std::int32_t CharFromPos(QPoint point) const;
  // The viewport point in the middle of the character at a pane offset.
  QPoint PointOfChar(std::int32_t offset) const;

  // What a screen reader says of the pane while no link is marked.
  static QString Description();
  // Indexes of the live links that have a caption (more than the break
  // behind it): the ones the keyboard chooses from.
  std::vector<std::size_t> Choices() const;
  // The keyboard's way to a link, exactly the mouse's: the hover at the
  // caption's second character, then the mouse-down handler.
  void ChooseLink(std::size_t index);
  // The link that Tab marked for Enter, or -1. Following a link ends the
  // mark with the list.
  int MarkedLink() const;
  void MarkLink(int index);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;  // MouseMove
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Tab and Shift+Tab step through the choices before leaving the pane.
  bool focusNextPrevChild(bool next) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Press(QMouseEvent* event, bool double_click);
  // The caption's boxes in viewport coordinates, one per line it covers.
  QList<QRectF> CaptionBoxes(const TLink& link) const;
  void ShowMark();

  Host* host_ = nullptr;
  EndFollower* follower_;
  bool swallow_release_ = false;  // the press went to a link
  bool selecting_ = false;        // a button is down since a press off the links
  int mark_ = -1;
  std::uint64_t mark_epoch_ = 0;  // the link list's epoch when marked
};

}  // namespace beresta
