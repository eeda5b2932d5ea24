// The device windows as the program's start window opens them over its demo amplifier: the virtual
// device manager and the controller window, each a window of its own in the program's look.

#include "app/common/abstractcontrollerwindow.h"
#include "support/app/programfixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>

namespace {

using DevicesProgramTest = ProgramFixture;

TEST_F(DevicesProgramTest, VirtualDeviceManagerAndControllerWindowWearTheProgramsLook)
{
    QWidget *manager = openVirtualDeviceManager();
    ASSERT_TRUE(manager);
    AbstractControllerWindow *controller = openControllerWindow(demoAmplifier());
    ASSERT_TRUE(controller);
    for (QWidget *window : {manager, static_cast<QWidget *>(controller)}) {
        SCOPED_TRACE(window->metaObject()->className());
        EXPECT_TRUE(window->isWindow());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(ownBackground(window).rgb(), WindowBackground);
    }
}

// At any scale the controller window can be made to fit its screen: a minimum beyond the available area
// (the status line off the bottom of a 1920x1200 screen at 192 DPI) could not be shrunk away.
TEST_F(DevicesProgramTest, ControllerWindowFitsItsScreen)
{
    AbstractControllerWindow *controller = openControllerWindow(demoAmplifier());
    ASSERT_TRUE(controller);
    QCoreApplication::processEvents();
    const QSize available = controller->screen()->availableGeometry().size();
    EXPECT_LE(controller->minimumWidth(), available.width());
    EXPECT_LE(controller->minimumHeight(), available.height());
    EXPECT_LE(controller->height(), available.height());
    EXPECT_LE(controller->width(), available.width());
}

// The virtual device manager opens at a size its contents fit in at either scale, with a list of several
// lines (at 192 DPI it opened 256 px tall, its list a few rows high).
TEST_F(DevicesProgramTest, VirtualDeviceManagerOpensWithRoomForItsContents)
{
    QWidget *manager = openVirtualDeviceManager();
    ASSERT_TRUE(manager);
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->size().expandedTo(manager->sizeHint()), manager->size())
        << manager->width() << "x" << manager->height() << ", needs " << manager->sizeHint().width() << "x"
        << manager->sizeHint().height();
    for (QWidget *part : manager->findChildren<QWidget *>()) {
        if (!part->isVisibleTo(manager) || !(qobject_cast<QLabel *>(part) || qobject_cast<QPushButton *>(part)
                                             || qobject_cast<QLineEdit *>(part)))
            continue;
        SCOPED_TRACE(part->objectName().toStdString());
        EXPECT_GE(part->width(), part->sizeHint().width());
        EXPECT_GE(part->height(), part->sizeHint().height());
    }
    auto *list = manager->findChild<QListView *>(QStringLiteral("deviceListView"));
    ASSERT_TRUE(list);
    EXPECT_GE(list->viewport()->height(), 8 * list->fontMetrics().lineSpacing());
}

} // namespace
