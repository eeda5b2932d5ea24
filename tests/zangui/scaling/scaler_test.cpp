/*
 * Checks that Scaler turns design pixels into screen pixels, derives its factor from the screen
 * and the application font, and measures character widths. The factor is a static of Scaler and
 * the font belongs to the application, so both outlive a test. ScalerTest saves them before each
 * body and puts them back afterwards.
 */
#include "zangui/scaling/scaler.h"

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

using ZanGui::Scaler;

namespace {

// Restores the program-wide factor and application font a test changes.
class ScalerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Scaler::factor = m_savedFactor;
        QApplication::setFont(m_savedFont);
    }

private:
    // Read while the fixture is constructed, before the test body runs, so these are the values
    // from before the test.
    double m_savedFactor = Scaler::factor;
    QFont m_savedFont = QApplication::font();
};

} // namespace

TEST_F(ScalerTest, ConvertsDesignPixelsRoundingHalvesAwayFromZero)
{
    const struct
    {
        double factor;
        int n;
        int px;
        double pxF;
    } cases[] = {
        {1.0, 10, 10, 10.0}, {1.0, 3, 3, 3.0},     {1.25, 2, 3, 2.5},   {1.25, -2, -3, -2.5},
        {1.25, 1, 1, 1.25},  {1.5, 3, 5, 4.5},     {0.5, 3, 2, 1.5},    {1.25, 0, 0, 0.0},
    };
    // Made before the factor changes: one object has to follow each new factor. Halves separate
    // the rounding rules: 1.5 x 3 = 4.5 gives 5, where rounding to even would give 4, and 1.25 x
    // -2 = -2.5 gives -3.
    const Scaler scaler;
    for (const auto &c : cases) {
        Scaler::factor = c.factor;
        EXPECT_EQ(scaler.px(c.n), c.px) << c.factor << " x " << c.n;
        EXPECT_DOUBLE_EQ(scaler.pxF(c.n), c.pxF) << c.factor << " x " << c.n;
    }
    Scaler::factor = 1.25;
    EXPECT_EQ(scaler.size(QSize(10, 3)), QSize(13, 4));
}

TEST_F(ScalerTest, InitCapsTheFontSizeItHonours)
{
    // The expected factor is dpi / 96 times the point size over 8.25, with the size limited to the
    // cap: 14 points under a cap of 10 count as 10.
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    const struct
    {
        double pointSize;
        double cap;
        double expected;
    } cases[] = {
        {8.25, 10.0, dpi / 96.0},
        {9.0, 10.0, dpi / 96.0 * 9.0 / 8.25},
        {14.0, 10.0, dpi / 96.0 * 10.0 / 8.25},
    };
    for (const auto &c : cases) {
        QFont font = QApplication::font();
        font.setPointSizeF(c.pointSize);
        QApplication::setFont(font);
        Scaler::init(c.cap);
        EXPECT_DOUBLE_EQ(Scaler::factor, c.expected) << c.pointSize;
    }
}

TEST_F(ScalerTest, CharsUsesTheWidgetsFontUnscaled)
{
    Scaler::factor = 2.0;
    QWidget widget;
    QFont big = widget.font();
    big.setPointSize(40);
    widget.setFont(big);
    const int appChar = QFontMetrics(QApplication::font()).averageCharWidth();
    const int widgetChar = QFontMetrics(big).averageCharWidth();
    // With equal widths the checks below could not tell which font was used.
    ASSERT_NE(appChar, widgetChar);
    EXPECT_EQ(Scaler().chars(5), 5 * appChar);
    EXPECT_EQ(Scaler(&widget).chars(5), 5 * widgetChar);
}
