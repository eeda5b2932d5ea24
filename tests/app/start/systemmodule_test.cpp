// The start window with the real system module: one system window, made on first use and raised again,
// over a working scenario that carries the speaker definitions and the simulation; a project handed in
// through the single-instance message opens in it.

#include "app/start/jovmanagerwindow.h"
#include "app/start/startmodules.h"
#include "app/system/editors/dddmanagerwindow.h"
#include "app/system/editors/dsdmanagerwindow.h"
#include "app/system/editors/systemprojectmanagementui.h"
#include "app/system/window/jovsystemmodule.h"
#include "app/system/window/jovsystemwindow.h"

#include "qel/scenario/projectoperations.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/store/scenario.h"

#include "support/app/apptest.h"
#include "support/app/startwindowonrun.h"
#include "support/persistentobjectaccess.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHostAddress>
#include <QTimer>

namespace {

class SystemModuleTest : public AppTest
{
protected:
    void TearDown() override
    {
        window.reset();
        // Closing windows may quit the application; a turn of its loop clears that for the next test.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        AppTest::TearDown();
    }

    JovSystemModule system;
    std::unique_ptr<StartWindowOnRun> window;
};

TEST_F(SystemModuleTest, TheStartWindowMakesOneSystemWindowAndOpensProjectsInIt)
{
    JovManagerWindow::Modules modules;
    modules.system = &system;
    window = std::make_unique<StartWindowOnRun>(repository(), modules);
    window->show();
    EXPECT_EQ(window->modules()->systemWindow(), nullptr);

    window->modules()->openJovSystem();
    auto *systemWindow = qobject_cast<JovSystemWindow *>(window->modules()->systemWindow());
    ASSERT_NE(systemWindow, nullptr);
    EXPECT_TRUE(systemWindow->isVisible());
    EXPECT_TRUE(systemWindow->isWindow());
    EXPECT_EQ(systemWindow->parentWidget(), window.get());
    systemWindow->hide();
    window->modules()->openJovSystem();
    EXPECT_EQ(window->modules()->systemWindow(), systemWindow);
    EXPECT_TRUE(systemWindow->isVisible());

    // The working scenario knows the speaker definitions and runs a simulation: the panes look them up.
    Qel::ScenarioDbManager *manager = systemWindow->manager();
    EXPECT_NE(manager->part<Qel::SpeakerLibrary>(), nullptr);
    EXPECT_NE(manager->part<Qel::SpeakerLibraryModel>(), nullptr);
    EXPECT_NE(manager->part<Qel::Simulation>(), nullptr);

    manager->scenario()->set(Qel::CommonField::Name, QStringLiteral("Handed In"));
    const QString project = folder().filePath(QStringLiteral("handed.cvp"));
    ASSERT_TRUE(Qel::writeProject(*manager, project));
    manager->scenario()->set(Qel::CommonField::Name, QStringLiteral("Other"));
    systemWindow->projectManagement()->notifyWorkingProjectSynced();
    window->processApplicationMessage("open:" + project.toUtf8());
    EXPECT_EQ(window->modules()->systemWindow(), systemWindow);
    EXPECT_EQ(systemWindow->projectManagement()->currentProjectFnam(), QFileInfo(project).canonicalFilePath());
    EXPECT_EQ(Qel::readText(*manager->scenario(), QStringLiteral("name")).toString(), QStringLiteral("Handed In"));
    EXPECT_EQ(systemWindow->windowTitle(), QStringLiteral("handed - KEP"));
}

// The definition managers' windows wait for their first use: start-up made both before the start window.
TEST_F(SystemModuleTest, TheDefinitionManagersAreMadeOnFirstUse)
{
    JovManagerWindow::Modules modules;
    modules.system = &system;
    window = std::make_unique<StartWindowOnRun>(repository(), modules);
    EXPECT_EQ(window->findChild<DsdManagerWindow *>(), nullptr);
    EXPECT_EQ(window->findChild<DddManagerWindow *>(), nullptr);

    SpeakerDefinitionManager *speakers = window->modules()->dsdManager();
    ASSERT_NE(speakers, nullptr);
    EXPECT_EQ(window->findChildren<DsdManagerWindow *>().size(), 1);
    EXPECT_EQ(window->modules()->dsdManager(), speakers) << "made once";
    EXPECT_EQ(window->findChild<DddManagerWindow *>(), nullptr);
    window->modules()->openJovSystem();
    EXPECT_EQ(window->findChildren<DddManagerWindow *>().size(), 1) << "the system window takes both";
    EXPECT_EQ(window->findChildren<DsdManagerWindow *>().size(), 1);
}

} // namespace
