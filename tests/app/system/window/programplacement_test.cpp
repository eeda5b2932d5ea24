// The system design's window through the program: it opens inside the screen's available geometry and a
// later run opens it where and as large as the user left it, maximised too. The main windows' frames, title
// bar included, lie on the screen at either scale.

#include "app/common/rescuepoints.h"
#include "app/common/systemmodule.h"
#include "support/app/assumedframe.h"
#include "support/app/programfixture.h"
#include "support/waitfor.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <functional>

namespace {

using SystemPlacementTest = ProgramFixture;

// The window as the user sees it once shown: painted, framed, its contents laid out.
void settle()
{
    QTest::qWait(200);
}

TEST_F(SystemPlacementTest, OpensOnTheScreenAndWhereTheLastRunLeftIt)
{
    const AssumedFrame frame;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    SystemWindow *system = openSystemDesign();
    ASSERT_TRUE(system);
    settle();
    // Inside the area, but for what its minimum size demands.
    EXPECT_TRUE(available.contains(system->geometry().topLeft()));
    EXPECT_LE(system->width(), qMax(available.width(), system->minimumSizeHint().width()));
    EXPECT_LE(system->height(), qMax(available.height(), system->minimumSizeHint().height()));

    // Somewhere the screen holds it with its frame, off the opening place: 40 and 30 pixels from the room's
    // top left where the room leaves that much beside its smallest size.
    const QRect room = available.marginsRemoved(frame.margins);
    const QSize size = system->minimumSize().expandedTo(QSize(500, 400)).boundedTo(room.size());
    const QRect left(room.topLeft() + QPoint(qMin(40, room.width() - size.width()), qMin(30, room.height() - size.height())),
                     size);
    system->setGeometry(left);
    system->close();
    startAgain();
    system = openSystemDesign();
    ASSERT_TRUE(system);
    // The kept size comes back once the first paint has laid out the hidden pages, which a loaded machine
    // may take longer than a settle to do; a window that stays larger fails when the wait runs out.
    waitFor([&] { return system->geometry() == left; });
    EXPECT_EQ(system->geometry(), left);

    system->showMaximized();
    QCoreApplication::processEvents();
    startAgain();
    system = openSystemDesign();
    ASSERT_TRUE(system);
    EXPECT_TRUE(system->isMaximized());
}

QString text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// With the title bar a window manager puts above it, a window that wants more than its screen (KEP and the
// designer at 192 DPI on 1920x1200) stood 20 px below the screen's bottom. A placement kept by a run whose
// windows had no frame comes back inside too, and each can be made as small as the screen holds it.
TEST_F(SystemPlacementTest, FramesWithTheirTitleBarsLieInsideTheScreen)
{
    const AssumedFrame frame;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const struct
    {
        const char *what;
        const char *key;
        std::function<QWidget *()> open;
    } windows[] = {
        {"KEP", "windows/system/geometry", [this] { return openSystemDesign(); }},
        {"designer", "windows/designer/geometry", [this] { return openDesigner(); }},
    };
    for (bool kept : {false, true}) {
        if (kept) {
            // As a run without frames left them: the whole area as their client area.
            destroyProgram();
            QWidget plain;
            plain.setGeometry(available);
            for (const auto &window : windows)
                QSettings().setValue(QLatin1String(window.key), plain.saveGeometry());
            startAgain();
        }
        for (const auto &window : windows) {
            SCOPED_TRACE(testing::Message() << window.what << (kept ? ", kept placement" : ", first opening"));
            QWidget *shown = window.open();
            ASSERT_TRUE(shown);
            // The designer has started once its curves are drawn; a run ended before that is a failed start.
            ASSERT_TRUE(waitFor([] { return !Rescue::hasStartupMarker(Rescue::DesignerMarker); }, 30000));
            settle();
            EXPECT_FALSE(shown->isMaximized());
            EXPECT_TRUE(available.contains(frame.frameOf(shown)))
                << "frame " << text(frame.frameOf(shown)).toStdString() << " on " << text(available).toStdString();
            const QSize smallest = shown->minimumSize().grownBy(frame.margins);
            EXPECT_LE(smallest.width(), available.width());
            EXPECT_LE(smallest.height(), available.height());
        }
    }
}

} // namespace
