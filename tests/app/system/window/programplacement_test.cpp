// The system design's window through the program: it opens inside the screen's available geometry and a
// later run opens it where and as large as the user left it, maximised too.

#include "app/common/systemmodule.h"
#include "support/app/programfixture.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

using SystemPlacementTest = ProgramFixture;

TEST_F(SystemPlacementTest, OpensOnTheScreenAndWhereTheLastRunLeftIt)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    SystemWindow *system = openSystemDesign();
    ASSERT_TRUE(system);
    // Inside the area, but for what its minimum size demands.
    EXPECT_TRUE(available.contains(system->geometry().topLeft()));
    EXPECT_LE(system->width(), qMax(available.width(), system->minimumSizeHint().width()));
    EXPECT_LE(system->height(), qMax(available.height(), system->minimumSizeHint().height()));

    const QRect left(available.topLeft() + QPoint(40, 30), system->minimumSize().expandedTo(QSize(500, 400)));
    system->setGeometry(left);
    system->close();
    startAgain();
    system = openSystemDesign();
    ASSERT_TRUE(system);
    EXPECT_EQ(system->geometry(), left);

    system->showMaximized();
    QCoreApplication::processEvents();
    startAgain();
    system = openSystemDesign();
    ASSERT_TRUE(system);
    EXPECT_TRUE(system->isMaximized());
}

} // namespace
