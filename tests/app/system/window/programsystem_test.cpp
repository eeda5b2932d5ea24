// The system design as the program's start window opens it: a window of its own, in the program's look.

#include "app/common/systemmodule.h"
#include "app/system/deviceeditor/deviceeditor.h"
#include "app/system/window/jovsystemwindow.h"

#include "programspeakers.h"
#include "support/app/programfixture.h"
#include "support/logcapture.h"

#include <QTabWidget>
#include <QTest>

namespace {

using SystemProgramTest = ProgramFixture;

TEST_F(SystemProgramTest, OpensAsAWindowInTheProgramsLook)
{
    SystemWindow *system = openSystemDesign();
    ASSERT_TRUE(system);
    EXPECT_TRUE(system->isWindow());
    EXPECT_TRUE(system->isVisible());
    EXPECT_EQ(ownBackground(system).rgb(), WindowBackground);
    EXPECT_EQ(openSystemDesign(), system) << "opened again, the same window comes up";
}

// The Device tab showing its first devices says nothing of sizes it could not take, nor anything critical:
// the user did nothing wrong.
TEST_F(SystemProgramTest, ShowingDevicesLogsNoComplaint)
{
    LogCapture log;
    auto *window = qobject_cast<JovSystemWindow *>(openSystemDesign());
    ASSERT_TRUE(window);
    window->editorTabs()->setCurrentIndex(window->editorTabs()->indexOf(window->deviceEditor()));
    for (const char *system : {"zelvo.rk.line", "zelvo.m.cluster_bs"}) {
        Qel::DeviceObject *object = addBuiltInSystem(window, QLatin1String(system));
        ASSERT_TRUE(object) << system;
        window->showDevice(object);
        QTest::qWait(50);
    }
    EXPECT_FALSE(log.has(QtWarningMsg, {"Negative sizes"})) << log.text().toStdString();
    EXPECT_TRUE(log.messages({QtCriticalMsg, QtFatalMsg}).isEmpty()) << log.text().toStdString();
}

} // namespace
