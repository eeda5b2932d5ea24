#include "zangui/style/deferredicon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// Made, copied and checked, the icon draws nothing; its first use makes the pictures, once for all copies
// and every later use, and they are the made icon's.
TEST(DeferredIconTest, MakesItsPicturesOnFirstUseOnlyOnce)
{
    int made = 0;
    const QIcon icon = ZanGui::deferredIcon([&made] {
        ++made;
        QPixmap red(16, 16);
        red.fill(Qt::red);
        QIcon real;
        real.addPixmap(red);
        return real;
    });
    const QIcon copy = icon;
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(made, 0);

    EXPECT_EQ(copy.pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(icon.actualSize(QSize(32, 32)), QSize(16, 16));
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(16, 16)});
    QImage canvas(16, 16, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    icon.paint(&painter, canvas.rect());
    painter.end();
    EXPECT_EQ(canvas.pixelColor(8, 8), QColor(Qt::red));
    // A disabled picture comes from the same made one, as for the made icon.
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QIcon real;
    real.addPixmap(red);
    EXPECT_EQ(icon.pixmap(16, QIcon::Disabled).toImage(), real.pixmap(16, QIcon::Disabled).toImage());
    EXPECT_EQ(made, 1);
}

} // namespace
