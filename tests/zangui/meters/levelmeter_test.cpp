#include "zangui/meters/levelmeter.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using namespace ZanGui;

namespace {

const QColor Bar(0, 255, 0);
const QColor Back(0, 0, 0);
const QColor Alarm(128, 0, 0);

// A shown meter with one flat bar colour, a stepping clock and a short redraw period.
class LevelMeterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LevelMeter::RedrawInterval = 2;
        meter = std::make_unique<LevelMeter>();
        meter->setClock([this] { return nowMs; });
        meter->setColorScheme(Bar, Bar, Bar, 0.5);
        meter->setBackground(Back);
        meter->setBackgroundAlarm(Alarm);
        meter->resize(10, 100);
    }
    void TearDown() override
    {
        meter.reset();
        LevelMeter::RedrawInterval = m_savedInterval;
    }

    // Moves the clock and lets the redraw timer run: a meter that should redraw gets two timer events
    // however long a loaded machine takes to deliver them; one that should not gets the same short
    // stretch of event loop in which a timer that wrongly kept running would show.
    void advance(qint64 ms)
    {
        nowMs += ms;
        if (!meter->isVisible() || !meter->isEnabled()) {
            runEventLoop(10 * LevelMeter::RedrawInterval);
            return;
        }
        TimerEventCounter counter(meter.get());
        QElapsedTimer spent;
        spent.start();
        while (counter.count < 2 && spent.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    struct TimerEventCounter : QObject
    {
        explicit TimerEventCounter(QObject *watched) : m_watched(watched) { watched->installEventFilter(this); }
        ~TimerEventCounter() override { m_watched->removeEventFilter(this); }
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::Timer ? 1 : 0;
            return false;
        }
        int count = 0;

    private:
        QObject *m_watched;
    };
    static void runEventLoop(int ms)
    {
        QElapsedTimer spent;
        spent.start();
        while (spent.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    QColor pixel(int x, int y) const { return meter->grab().toImage().pixelColor(x, y); }
    // The rows (vertical meters) or columns (horizontal ones) painted in the bar colour.
    QString painted() const
    {
        const QImage image = meter->grab().toImage();
        const bool vertical = meter->orientation() == Qt::Vertical;
        const int length = vertical ? image.height() : image.width();
        QString runs;
        int start = -1;
        for (int i = 0; i <= length; ++i) {
            const bool on = i < length
                            && (vertical ? image.pixelColor(image.width() / 2, i) : image.pixelColor(i, image.height() / 2))
                                   == Bar;
            if (on && start < 0)
                start = i;
            if (!on && start >= 0) {
                runs += QStringLiteral("%1%2-%3").arg(runs.isEmpty() ? "" : ",").arg(start).arg(i - 1);
                start = -1;
            }
        }
        return runs;
    }

    std::unique_ptr<LevelMeter> meter;
    qint64 nowMs = 100000;

private:
    int m_savedInterval = LevelMeter::RedrawInterval;
};

} // namespace

TEST_F(LevelMeterTest, BarLengthFollowsTheRangeInEveryOrientation)
{
    const struct
    {
        Qt::Orientation orientation;
        bool inverted;
        double empty, full, value;
        const char *runs;
    } cases[] = {
        {Qt::Vertical, false, -60, 0, -30, "50-99"},
        {Qt::Vertical, false, 0, 1, 0.25, "75-99"},
        {Qt::Vertical, true, -60, 0, -30, "0-49"},
        // Inverted, the range is given the natural way round and stored swapped: 0.25 is 0.75 of the bar.
        {Qt::Vertical, true, 0, 1, 0.25, "0-74"},
        {Qt::Horizontal, false, 0, 1, 0.25, "0-24"},
        {Qt::Horizontal, true, 0, 1, 0.25, "25-99"},
        {Qt::Vertical, false, 0, 1, 1.5, "0-99"},  // beyond full: clipped to the bar
        {Qt::Vertical, false, 0, 1, -0.5, ""},     // below empty: nothing
        {Qt::Horizontal, true, 0, 1, 1.5, ""},
    };
    for (const auto &c : cases) {
        SetUp();
        meter->setPeakHold(LevelMeter::PeakHoldOff); // no marker in the way
        meter->setOrientation(c.orientation);
        meter->resize(c.orientation == Qt::Vertical ? QSize(10, 100) : QSize(100, 10));
        meter->setInverted(c.inverted);
        meter->setRange(c.empty, c.full);
        meter->setLevel(c.value);
        EXPECT_EQ(painted().toStdString(), c.runs)
            << c.orientation << " inverted " << c.inverted << " value " << c.value;
        if (c.value >= std::min(c.empty, c.full) && c.value <= std::max(c.empty, c.full)) {
            EXPECT_DOUBLE_EQ(meter->level(), c.value);
        }
    }
}

TEST_F(LevelMeterTest, InvertingSwapsTheRangeOnlyOnChange)
{
    meter->setRange(-60, 0);
    meter->setInverted(true);
    meter->setInverted(true);
    EXPECT_EQ(meter->emptyLevel(), 0);
    EXPECT_EQ(meter->fullLevel(), -60);
    meter->setRange(-40, 10); // given the natural way round, stored swapped
    EXPECT_EQ(meter->emptyLevel(), 10);
    EXPECT_EQ(meter->fullLevel(), -40);
    EXPECT_TRUE(meter->isInverted());
    meter->setInverted(false);
    EXPECT_EQ(meter->emptyLevel(), -40);
}

TEST_F(LevelMeterTest, WithoutPeakHoldTheBarFollowsAtOnce)
{
    meter->show();
    meter->setPeakHold(LevelMeter::PeakHoldOff);
    meter->setLevel(0.9);
    meter->setLevel(0.1);
    EXPECT_DOUBLE_EQ(meter->level(), 0.1);
    advance(3000);
    EXPECT_DOUBLE_EQ(meter->level(), 0.1);
    EXPECT_EQ(painted().toStdString(), "90-99");
}

TEST_F(LevelMeterTest, TimedPeakHoldFallsLinearlyAndDropsTheMarkerEveryTwoSeconds)
{
    meter->show();
    meter->setLevel(0.9);
    const struct
    {
        qint64 stepMs;
        double level;
        const char *runs;
    } steps[] = {
        {0, 0.9, "10-99"},
        {1000, 0.7, "10-13,30-99"},    // falling; the marker holds the peak
        {1000, 0.5, "10-13,50-99"},
        {10, 0.498, "50-99"},          // more than 2 s: the marker drops onto the display
        {1000, 0.298, "50-53,70-99"},
        {1000, 0.098, "50-53,90-99"},  // exactly 2 s held: not yet dropped
        {10, 0.096, "90-99"},          // dropped onto the display again
        {1000, 0.0, "90-93"},          // at the bottom, the marker held above it
        {2000, 0.0, ""},
    };
    int step = 0;
    for (const auto &s : steps) {
        if (s.stepMs)
            advance(s.stepMs);
        EXPECT_NEAR(meter->level(), s.level, 1e-9) << "step " << step;
        EXPECT_EQ(painted().toStdString(), s.runs) << "step " << step;
        ++step;
    }
}

TEST_F(LevelMeterTest, AFallingValueIsIgnoredUntilTheDisplayReachesIt)
{
    meter->show();
    meter->setLevel(0.9);
    // 0.1 arrives every 100 ms, each time after the display has moved on.
    for (int i = 1; i <= 45; ++i) {
        advance(100);
        meter->setLevel(0.1);
        if (i == 20) {
            EXPECT_NEAR(meter->level(), 0.5, 1e-9);
        }
    }
    EXPECT_NEAR(meter->level(), 0.1, 1e-9);
    EXPECT_EQ(painted().toStdString(), "90-99");
}

TEST_F(LevelMeterTest, FullScaleShowsTheAlarmBackground)
{
    const struct
    {
        LevelMeter::PeakHoldMode mode;
        bool resetAfter;
        QColor background;
    } cases[] = {
        {LevelMeter::PeakHoldTimed, false, Back},
        {LevelMeter::PeakHoldLatchFull, false, Alarm},
        {LevelMeter::PeakHoldLatchFull, true, Back},
    };
    for (const auto &c : cases) {
        SetUp();
        meter->show();
        meter->setPeakHold(c.mode);
        meter->setLevel(1.0);
        EXPECT_EQ(pixel(5, 50), Bar);
        advance(3000);
        if (c.resetAfter)
            meter->reset();
        EXPECT_EQ(pixel(5, 20), c.background) << c.mode << " reset " << c.resetAfter;
    }
}

TEST_F(LevelMeterTest, NormalisedLevelsStayFiniteAndBounded)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double empty, full, value;
        double normalised;
    } cases[] = {
        {0, 0, 5, 2.0},    // equal ends: +inf
        {0, 0, -5, -1.0},  // equal ends: -inf
        {0, 0, 0, 0.0},    // equal ends: 0/0
        {0, 1, nan, 0.0},
        {0, 1, inf, 2.0},
        {0, 1, 3, 2.0},
        {0, 1, -0.5, -0.5},
        {-60, 0, -90, -0.5},
    };
    for (const auto &c : cases) {
        SetUp();
        meter->setPeakHold(LevelMeter::PeakHoldOff);
        meter->setRange(c.empty, c.full);
        meter->setLevel(c.value);
        meter->setRange(0, 1); // normalised values are kept; read them back on a unit range
        EXPECT_DOUBLE_EQ(meter->level(), c.normalised) << c.empty << ".." << c.full << " value " << c.value;
        meter->grab(); // paints without overflowing its pixel arithmetic
    }

    // A clamped level decays like any other.
    SetUp();
    meter->show();
    meter->setRange(0, 0);
    meter->setLevel(1);
    meter->setRange(0, 1);
    advance(20000);
    EXPECT_DOUBLE_EQ(meter->level(), 0.0);
}

TEST_F(LevelMeterTest, OnlyAVisibleEnabledMeterFalls)
{
    meter->show();
    meter->setLevel(0.9);
    meter->hide();
    advance(1000);
    EXPECT_DOUBLE_EQ(meter->level(), 0.9);
    meter->show(); // continues the fall from the time of the last value
    advance(0);
    EXPECT_NEAR(meter->level(), 0.7, 1e-9);

    meter->setEnabled(false);
    advance(1000);
    EXPECT_NEAR(meter->level(), 0.7, 1e-9);
    const QImage disabled = meter->grab().toImage();
    EXPECT_NE(disabled.pixelColor(5, 95), Bar); // no bar while disabled
    meter->setEnabled(true);
    advance(0);
    EXPECT_NEAR(meter->level(), 0.5, 1e-9);
}

TEST_F(LevelMeterTest, ThicknessSetsTheMinimumAcrossTheBar)
{
    meter->setWidth(7);
    EXPECT_EQ(meter->minimumWidth(), 7);
    EXPECT_EQ(meter->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(meter->sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
    meter->setOrientation(Qt::Horizontal);
    EXPECT_EQ(meter->minimumHeight(), 7);
    EXPECT_EQ(meter->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_EQ(meter->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}
