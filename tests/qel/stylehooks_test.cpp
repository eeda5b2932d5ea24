/*
 * Checks the style hooks that the whole process shares: the answers given with none registered,
 * overriding through setStyleHooks, the listener colours and the padding of pixmaps. The tests
 * work on one common registration, so a test that registers its own local object withdraws it
 * again before that object is destroyed.
 */
#include "qel/stylehooks.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class GreenHooks : public Qel::StyleHooks
{
public:
    QColor primaryCurveColour() const override { return Qt::green; }
};

TEST(StyleHooks, DefaultsAnswerUntilHooksAreRegisteredAndAfterTheyAreWithdrawn)
{
    const QColor defaultColour = Qel::styleHooks().primaryCurveColour();
    EXPECT_TRUE(defaultColour.isValid());
    GreenHooks green;
    Qel::setStyleHooks(&green);
    EXPECT_EQ(Qel::styleHooks().primaryCurveColour(), QColor(Qt::green));
    // What the registered hooks leave alone keeps its default.
    EXPECT_EQ(Qel::styleHooks().listenerObjectBorder(), Qel::StyleHooks().listenerObjectBorder());
    Qel::setStyleHooks(nullptr);
    EXPECT_EQ(Qel::styleHooks().primaryCurveColour(), defaultColour);
}

TEST(StyleHooks, ListenerColoursDifferFromOneToTheNextAndStayValidForAnyIndex)
{
    const Qel::StyleHooks &hooks = Qel::styleHooks();
    for (int k : {-7, -1, 0, 1, 2, 359, 360, 100000}) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(hooks.listenerColour(k).isValid());
        EXPECT_NE(hooks.listenerColour(k), hooks.listenerColour(k + 1));
    }
}

TEST(StyleHooks, PaddingCentresThePixmapOnATransparentOne)
{
    QPixmap red(4, 2);
    red.fill(Qt::red);
    const QImage padded = Qel::styleHooks().padPixmapToSize(red, QSize(8, 6)).toImage();
    ASSERT_EQ(padded.size(), QSize(8, 6));
    // A 4x2 pixmap in 8x6 leaves (8 - 4) / 2 = 2 columns and (6 - 2) / 2 = 2 rows on each side, so
    // red covers x 2 to 5 and y 2 to 3. The probes sit on both sides of those edges.
    const struct
    {
        int x, y;
        bool red;
    } probes[] = {{0, 0, false}, {1, 2, false}, {2, 2, true}, {5, 3, true}, {6, 3, false}, {3, 4, false}};
    for (const auto &p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(padded.pixelColor(p.x, p.y) == QColor(Qt::red), p.red);
        if (!p.red) {
            EXPECT_EQ(padded.pixelColor(p.x, p.y).alpha(), 0);
        }
    }
}

} // namespace
