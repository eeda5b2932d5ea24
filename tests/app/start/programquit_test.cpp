// The end of a run: the program, with demo devices, a custom controller and the windows of a session
// opened and closed, goes without touching what already went (the sanitizer build aborts on that) and
// without leaving work posted for windows that are gone.

#include "app/common/abstractcontrollerwindow.h"
#include "app/devices/cuscon/cusconmainwindow.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/programrun.h"
#include "app/start/startcuscontab.h"
#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/manager.h"
#include "qel/cuscon/overviewmodel.h"
#include "qel/cuscon/submissionmodel.h"
#include "qel/preset/devicetypeexpert.h"
#include "support/app/installedcontroller.h"
#include "support/app/programfixture.h"
#include "support/waitfor.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/devices/device.h"
#include "zangui/style/globalstyleparams.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {

class QuitFixture : public ProgramFixture
{
protected:
    void SetUp() override
    {
        before = QApplication::topLevelWidgets();
        ProgramFixture::SetUp();
    }
    // The top-level widgets the program made and left behind, by class and object name.
    QStringList leftBehind() const
    {
        QStringList left;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (!before.contains(widget) && widget != ZanGui::GlobalStyleParams::instance()) // the look's, for the run
                left.append(QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName());
        return left;
    }

    // A gain on the demo amplifier's first channel, installed with its neutral values, as the creator
    // submits it.
    Qel::Cus::DeviceSyncer *installController()
    {
        return InstalledController::installGain(run().customControllers(), demoAmplifier(), QStringLiteral("Stage"));
    }
    // The controller's window, from the Controller button of its row.
    CusConMainWindow *openCustomController(Qel::Cus::DeviceSyncer *syncer)
    {
        auto *model = startWindow().findChild<Qel::Cus::OverviewModel *>();
        QAction *show = model ? model->actionForCusCon(syncer, Qel::Cus::OverviewModel::ActToggleController) : nullptr;
        if (!show)
            return nullptr;
        show->setChecked(false);
        show->trigger();
        return startWindow().cusConTab()->cusConWindowFor(syncer);
    }
    // As the user ends the run: the start window closed, "Close Software" when other windows are open.
    void closeSoftware()
    {
        if (startWindow().isAnyExtraWindowOpen())
            prompter.answer(QStringLiteral("Close Software"));
        startWindow().close();
        EXPECT_FALSE(startWindow().isVisible());
    }

    QWidgetList before;
};

TEST_F(QuitFixture, ControllerWindowDesignerAndSystemDesignOpenedThenCloseSoftware)
{
    Qel::Cus::DeviceSyncer *syncer = installController();
    ASSERT_TRUE(syncer);
    CusConMainWindow *controller = openCustomController(syncer);
    ASSERT_TRUE(controller);
    controller->close();
    ASSERT_TRUE(openSystemDesign());
    ASSERT_TRUE(openDesigner());
    closeSoftware();
    destroyProgram();
    EXPECT_EQ(leftBehind().join(QStringLiteral(", ")).toStdString(), "") << "every window of the program goes with it";

    // The run's quit ends with it: the next run's (and the next test's) modal dialogs and loops run.
    QEventLoop next;
    QTimer::singleShot(0, &next, [&] { next.exit(7); });
    EXPECT_EQ(next.exec(), 7) << "the quit of the run closed is still pending";
}

// Ten sessions of the windows the start window opens, each in an order of its own (demo devices switched
// off and on among them), then the end of the run with whatever the last one left open.
TEST_F(QuitFixture, TenShuffledSessionsThenCloseSoftware)
{
    Qel::Cus::DeviceSyncer *syncer = installController();
    ASSERT_TRUE(syncer);
    QAction *demo = menuAction(&startWindow(), {QStringLiteral("&Help"), QStringLiteral("Demo Devices")});
    ASSERT_TRUE(demo);
    std::mt19937 random(1);
    const auto closeOneWindow = [&] {
        std::vector<QWidget *> open;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget != &startWindow() && !widget->inherits("QMenu"))
                open.push_back(widget);
        if (!open.empty())
            open[random() % open.size()]->close();
    };
    const std::vector<std::function<void()>> steps = {
        [&] { openDesigner(); },
        [&] { openSystemDesign(); },
        [&] { openVirtualDeviceManager(); },
        [&] { openControllerWindow(demoAmplifier()); },
        [&] { openCustomController(syncer); },
        closeOneWindow,
        closeOneWindow,
        [&] { demo->setChecked(!demo->isChecked()); },
    };
    for (int session = 0; session < 10; ++session) {
        SCOPED_TRACE(session);
        std::vector<std::size_t> order(steps.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        for (std::size_t step : order) {
            steps[step]();
            QCoreApplication::processEvents();
        }
    }
    closeSoftware();
    destroyProgram();
    EXPECT_EQ(leftBehind().join(QStringLiteral(", ")).toStdString(), "");
}

} // namespace
