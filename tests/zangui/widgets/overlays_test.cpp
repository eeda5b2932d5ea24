/*
 * Checks widgets that lie over a parent while something is going on: when they show, where they
 * sit and what they do to the parent's events. The tests switch each one on, resize the parent and
 * compare geometry, then switch it off and check that it is hidden again. The parent is shown
 * first, since the overlays follow its resize events.
 */
#include "zangui/widgets/busyanimation.h"
#include "zangui/widgets/extendedbusyanimation.h"
#include "zangui/widgets/glassoverlay.h"
#include "zangui/widgets/progressanimation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ZanGui;

namespace {

// A one-pixel image on a 16 × 8 screen, looping forever: the animation's frames are 16 × 8.
QString writeGif(const QTemporaryDir &dir)
{
    const QByteArray gif = QByteArray::fromHex("474946383961"
                                               "10000800800000"
                                               "ffffff000000"
                                               "21ff0b4e45545343415045322e300301000000"
                                               "21f904010a0000"
                                               "00"
                                               "2c000000000100010000"
                                               "02024401003b");
    const QString fileName = dir.filePath("busy.gif");
    QFile file(fileName);
    // A helper that returns a value cannot use ASSERT, so a failed open is only recorded. The
    // local QFile closes on return, which flushes the bytes before a movie reads them; the file
    // lasts as long as the caller's directory.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(gif);
    return fileName;
}

// Counts the events a filter lets through to the parent.
class EventCounter : public QWidget
{
public:
    int shortcutOverrides = 0;

protected:
    // An event filter on this widget runs before event(), so the count rises only for overrides
    // that no filter has swallowed.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride)
            ++shortcutOverrides;
        return QWidget::event(event);
    }
};

} // namespace

TEST(GlassOverlay, CoversTheParentBelowTheStartAndSwallowsShortcutsOnlyWhileActive)
{
    EventCounter parent;
    parent.resize(300, 200);
    parent.show(); // hidden widgets get no resize events
    // Declared after its parent, the overlay is destroyed first and detaches itself; in the other
    // order the parent would delete an object on the stack.
    GlassOverlay overlay(&parent);
    overlay.setStartYPx(40);
    EXPECT_TRUE(overlay.isHidden());

    // Activating twice must need no second deactivation; the count after setActive(false) below
    // depends on it.
    overlay.setActive(true);
    overlay.setActive(true);
    EXPECT_EQ(overlay.geometry(), QRect(0, 40, 300, 160));
    EXPECT_FALSE(overlay.isHidden());

    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_S, Qt::ControlModifier);
    // A new key event starts out accepted, so the flag is cleared first; finding it set afterwards
    // shows that the overlay accepted the event.
    override.ignore();
    QApplication::sendEvent(&parent, &override);
    EXPECT_TRUE(override.isAccepted());
    EXPECT_EQ(parent.shortcutOverrides, 0);

    parent.resize(400, 300);
    // The height is what remains below the start: 300 − 40 = 260 here, and 300 − 10 = 290 once the
    // start moves.
    EXPECT_EQ(overlay.geometry(), QRect(0, 40, 400, 260));
    overlay.setStartYPx(10);
    EXPECT_EQ(overlay.geometry(), QRect(0, 10, 400, 290));

    overlay.setActive(false);
    EXPECT_TRUE(overlay.isHidden());
    QApplication::sendEvent(&parent, &override);
    EXPECT_EQ(parent.shortcutOverrides, 1) << "set twice, removed once: the filter must be gone";
    parent.resize(100, 100);
    EXPECT_EQ(overlay.width(), 400) << "an inactive overlay does not follow";
}

TEST(ProgressAnimation, ShowsPercentOrABusyBarAndOffersCancel)
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    ProgressAnimation progress(&parent);
    EXPECT_TRUE(progress.isHidden());
    auto *bar = progress.findChild<QProgressBar *>();
    ASSERT_NE(bar, nullptr);

    progress.setBusy(true);
    EXPECT_FALSE(progress.isHidden());
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(progress.pos(), QPoint((400 - progress.width()) / 2, (300 - progress.height()) / 2));

    // 25.7 percent is rounded to 26; truncation would give 25.
    progress.setProgress(0.257);
    EXPECT_EQ(bar->value(), 26);
    // A negative value means unknown progress. A maximum of 0, equal to the minimum, makes
    // QProgressBar show its busy indicator, and the next known value must bring the 0 to 100 range
    // back.
    progress.setProgress(-1);
    EXPECT_EQ(bar->maximum(), 0);
    progress.setProgress(1.0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 100);

    parent.resize(600, 500);
    EXPECT_EQ(progress.pos(), QPoint((600 - progress.width()) / 2, (500 - progress.height()) / 2));

    QSignalSpy cancelled(&progress, &ProgressAnimation::cancelRequested);
    auto *cancel = progress.findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    cancel->click();
    EXPECT_EQ(cancelled.count(), 1);
    progress.setBusy(false);
    EXPECT_TRUE(progress.isHidden());
}

TEST(BusyAnimation, TakesTheFrameSizeAndRunsCentredOnlyWhileBusy)
{
    QTemporaryDir dir;
    const QString gif = writeGif(dir);
    QWidget parent;
    // The odd size fixes the rounding: (101 − 16) / 2 and (51 − 8) / 2 are cut down to 42 and 21.
    parent.resize(101, 51);
    parent.show();
    BusyAnimation busy(gif, &parent);
    ExtendedBusyAnimation extended(gif, &parent);
    auto *movie = busy.findChild<QMovie *>();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(busy.size(), QSize(16, 8));
    EXPECT_TRUE(busy.isHidden());
    EXPECT_TRUE(extended.isHidden());
    EXPECT_NE(movie->state(), QMovie::Running);

    busy.setBusy(true);
    extended.setBusy(true);
    EXPECT_EQ(movie->state(), QMovie::Running);
    EXPECT_TRUE(extended.isBusy());
    EXPECT_EQ(busy.pos(), QPoint(42, 21));
    parent.resize(201, 101);
    EXPECT_EQ(busy.pos(), QPoint(92, 46));

    extended.setExplanation("Reading the presets of all devices");
    EXPECT_EQ(extended.findChild<QLabel *>()->text(), "Reading the presets of all devices");
    // The label's text has just changed the size the widget needs, so the expected place is worked
    // out from its current size, which also keeps it independent of the font.
    EXPECT_EQ(extended.pos(), QPoint((201 - extended.width()) / 2, (101 - extended.height()) / 2));

    busy.setBusy(false);
    extended.setBusy(false);
    EXPECT_TRUE(busy.isHidden());
    EXPECT_NE(movie->state(), QMovie::Running);
    EXPECT_FALSE(extended.isBusy());
}
