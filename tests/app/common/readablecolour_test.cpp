// A light look's text colour made to read on a background: its hue kept, its lightness moved only as far as
// the contrast needs, towards white on dark backgrounds and towards black on light ones.

#include "app/common/readablecolour.h"
#include "zangui/style/contrast.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

TEST(ReadableColourTest, ReachesTheRatioWithItsHueKept)
{
    const QColor dark(0x1d, 0x1d, 0x1d), field(0x2b, 0x2b, 0x2b), light(0xf0, 0xf0, 0xf0);
    const struct {
        const char *what;
        QColor colour;
        QList<QColor> backgrounds;
        bool lighter;
    } cases[] = {
        {"crimson on the dark window and field", QColor(170, 0, 90), {dark, field}, true},
        {"the style's alert red on the dark window", QColor(0xdb, 0x00, 0x39), {dark}, true},
        {"yellow on white", QColor(243, 243, 35), {light}, false},
        {"white on the light grey of an inactive row", QColor(Qt::white), {QColor::fromHsv(37, 5, 235)}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QColor readable = ReadableColour::on(c.colour, c.backgrounds, 4.5);
        for (const QColor &background : c.backgrounds)
            EXPECT_GE(ZanGui::contrastRatio(readable, background), 4.5);
        if (c.colour.hslSaturation() > 0) {
            EXPECT_NEAR(readable.hslHue(), c.colour.hslHue(), 2);
        }
        if (c.lighter) {
            EXPECT_GT(readable.lightness(), c.colour.lightness());
        } else {
            EXPECT_LT(readable.lightness(), c.colour.lightness());
        }
        // No further than needed: one step less and it would not read.
        const QColor less = QColor::fromHsl(readable.hslHue(), readable.hslSaturation(),
                                            readable.lightness() + (c.lighter ? -2 : 2));
        double worst = 21;
        for (const QColor &background : c.backgrounds)
            worst = std::min(worst, ZanGui::contrastRatio(less, background));
        EXPECT_LT(worst, 4.5);
    }
}

TEST(ReadableColourTest, AColourThatReadsIsKept)
{
    const QColor white(Qt::white), dark(0x1d, 0x1d, 0x1d);
    EXPECT_EQ(ReadableColour::on(white, {dark}), white);
    EXPECT_EQ(ReadableColour::on(QColor(255, 105, 160), {dark}), QColor(255, 105, 160));
    EXPECT_EQ(ReadableColour::on(QColor(170, 0, 90), {}), QColor(170, 0, 90)) << "no background";
    EXPECT_NEAR(ZanGui::contrastRatio(white, QColor(Qt::black)), 21.0, 1e-9);
    EXPECT_NEAR(ZanGui::contrastRatio(dark, dark), 1.0, 1e-9);
}

} // namespace
