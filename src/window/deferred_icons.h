// The platform's style with its standard icons made when first drawn: the
// menu bar asks for the icon of its overflow button as it is built, and
// reading that image loads every image format plugin, though the button
// shows only when the window is too narrow for the menus.
#pragma once

#include <QProxyStyle>

namespace beresta {

class DeferredIconStyle : public QProxyStyle {
 public:
  // Takes over `base` (the style the application would use).
  explicit DeferredIconStyle(QStyle* base);

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace beresta
