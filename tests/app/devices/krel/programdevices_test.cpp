// The device windows as the program's start window opens them over its demo amplifier: the virtual
// device manager and the controller window, each a window of its own in the program's look.

#include "app/common/abstractcontrollerwindow.h"
#include "support/app/programfixture.h"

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

} // namespace
