// The device windows as the program's start window opens them over its demo amplifier: the virtual
// device manager and the controller window, each a window of its own in the program's look.

#include "app/common/abstractcontrollerwindow.h"
#include "support/app/programfixture.h"

#include <QCoreApplication>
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

} // namespace
