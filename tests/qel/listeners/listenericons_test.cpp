/*
 * Paints the listener shapes at scale 1.0 and reads single pixels back to check outline, fill and
 * transparent surroundings. One table gives per shape the painter, the expected size and the
 * points to probe. The first two tests walk it, once calling the painter directly and once through
 * the icon built from that painter. The last test compares icon cache keys to tell whether equal
 * looks end in one icon.
 */
#include "qel/listeners/listenericons.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace Qel;

namespace {

const QColor Border(10, 20, 30);
const QColor Active(200, 40, 40);
const QColor Fill(40, 160, 60);

struct IconCase
{
    const char *name;
    ListenerPixmapPainter paint;
    QSize size;
    QPoint filled;      // inside the shape
    QPoint outlined;    // on the outline
    QPoint transparent; // outside the shape
};

// The points are pixel coordinates in a pixmap of exactly the listed size, so a shape whose size
// changes needs new points too. A negative x in the last point, as for the rectangle, means that
// no transparent pixel is probed.
const IconCase Icons[] = {
    {"rectangle", rectanglePixmap, {32, 15}, {16, 7}, {1, 7}, {-1, -1}},
    {"trapezium", trapeziumPixmap, {32, 20}, {16, 10}, {16, 1}, {1, 2}},
    {"right trapezium", rightTrapeziumPixmap, {32, 20}, {10, 10}, {1, 10}, {30, 2}},
    {"circular sector", circularSectorPixmap, {32, 22}, {16, 11}, {1, 11}, {2, 2}},
    {"annular sector", annularSectorPixmap, {32, 22}, {16, 8}, {16, 16}, {2, 20}},
    {"position", positionPinPixmap, {23, 32}, {11, 11}, {11, 1}, {1, 30}},
};

TEST(ListenerIcons, ShapesAreOutlinedInTheBorderAndFilledWithTheFill)
{
    for (const IconCase &c : Icons) {
        SCOPED_TRACE(c.name);
        const QImage image = c.paint(Border, Fill, 1.0).toImage();
        // A wrong size ends the test here, since the points below would hit other parts of the
        // shape or lie outside the image.
        ASSERT_EQ(image.size(), c.size);
        EXPECT_EQ(image.pixelColor(c.filled), Fill);
        EXPECT_EQ(image.pixelColor(c.outlined), Border);
        if (c.transparent.x() >= 0) {
            EXPECT_EQ(image.pixelColor(c.transparent).alpha(), 0);
        }
    }
}

TEST(ListenerIcons, IconCarriesTheActiveBorderInActiveMode)
{
    for (const IconCase &c : Icons) {
        SCOPED_TRACE(c.name);
        const QIcon icon = listenerObjectIcon(c.paint, Fill, Border, Active);
        // Asking for the painter's own size keeps the table's coordinates valid for the icon's
        // pixmaps.
        const QImage normal = icon.pixmap(c.size, QIcon::Normal, QIcon::Off).toImage();
        const QImage active = icon.pixmap(c.size, QIcon::Active, QIcon::Off).toImage();
        EXPECT_EQ(normal.pixelColor(c.outlined), Border);
        EXPECT_EQ(active.pixelColor(c.outlined), Active);
        EXPECT_EQ(active.pixelColor(c.filled), Fill);
    }
}

// Objects of one look share one icon (and the views' scaled pixmaps of it); another fill, border or shape
// is another icon.
TEST(ListenerIcons, ObjectsOfOneLookShareTheirIcon)
{
    // Copies of a QIcon keep its cache key, so an equal key means the same icon was handed out
    // again.
    const qint64 first = listenerObjectIcon(positionPinPixmap, Fill, Border, Active).cacheKey();
    const struct
    {
        const char *name;
        ListenerPixmapPainter paint;
        QColor fill, border, active;
        bool shared;
    } cases[] = {
        {"the same look", positionPinPixmap, Fill, Border, Active, true},
        {"the same look, by another colour object", positionPinPixmap, QColor(Fill.name()), Border, Active, true},
        {"another fill", positionPinPixmap, Qt::red, Border, Active, false},
        {"another border", positionPinPixmap, Fill, Qt::red, Active, false},
        {"another active border", positionPinPixmap, Fill, Border, Qt::red, false},
        {"another shape", rectanglePixmap, Fill, Border, Active, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QIcon icon = listenerObjectIcon(c.paint, c.fill, c.border, c.active);
        EXPECT_EQ(icon.cacheKey() == first, c.shared);
        if (c.paint == positionPinPixmap) {
            // Pixel 11, 11 lies inside the pin and shows that the icon handed out was painted with
            // this case's fill.
            EXPECT_EQ(icon.pixmap(QSize(23, 32), QIcon::Normal, QIcon::Off).toImage().pixelColor(11, 11), c.fill);
        }
    }
}

} // namespace
