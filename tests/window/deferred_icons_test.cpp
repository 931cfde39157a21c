// The window's style hands out standard icons that are made when first
// drawn: drawn, they are the base style's icons, pixel for pixel.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QTest>
#include <memory>

#include "window/deferred_icons.h"

using namespace beresta;

Q_DECLARE_METATYPE(QStyle::StandardPixmap)

class DeferredIconsTest : public QObject {
  Q_OBJECT

 private slots:
  void drawnIconsAreTheBaseStyles_data() {
    QTest::addColumn<QStyle::StandardPixmap>("which");
    QTest::newRow("menu bar overflow") << QStyle::SP_ToolBarHorizontalExtensionButton;
    QTest::newRow("error box") << QStyle::SP_MessageBoxCritical;
    QTest::newRow("question box") << QStyle::SP_MessageBoxQuestion;
    QTest::newRow("file dialog folder") << QStyle::SP_DirIcon;
    QTest::newRow("arrow") << QStyle::SP_ArrowRight;
  }
  void drawnIconsAreTheBaseStyles() {
    QFETCH(QStyle::StandardPixmap, which);
    const QString name = QApplication::style()->name();
    const std::unique_ptr<QStyle> base(QStyleFactory::create(name));
    DeferredIconStyle style(QStyleFactory::create(name));
    const QIcon expected = base->standardIcon(which);
    const QIcon icon = style.standardIcon(which);
    QCOMPARE(icon.isNull(), expected.isNull());
    QCOMPARE(icon.availableSizes(), expected.availableSizes());
    for (const int side : {16, 32, 48}) {
      const QSize size(side, side);
      QCOMPARE(icon.actualSize(size), expected.actualSize(size));
      QCOMPARE(icon.pixmap(size).toImage(), expected.pixmap(size).toImage());
      QCOMPARE(icon.pixmap(size, QIcon::Disabled).toImage(),
               expected.pixmap(size, QIcon::Disabled).toImage());
      // On a screen of twice the density.
      QCOMPARE(icon.pixmap(size, 2.0, QIcon::Disabled).toImage(),
               expected.pixmap(size, 2.0, QIcon::Disabled).toImage());
      // Painted into an image of its own, as a button draws it.
      QImage painted(size, QImage::Format_ARGB32_Premultiplied), wanted = painted;
      painted.fill(Qt::transparent);
      wanted.fill(Qt::transparent);
      {
        QPainter p(&painted), q(&wanted);
        icon.paint(&p, painted.rect());
        expected.paint(&q, wanted.rect());
      }
      QCOMPARE(painted, wanted);
    }
  }
};

QTEST_MAIN(DeferredIconsTest)
#include "deferred_icons_test.moc"
