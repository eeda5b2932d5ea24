// The system window through the program: what the user set up in it (the simulation switch, the band
// and its width, the open tabs and device section, the splitters) is there again in a later run; a fresh
// settings file, or one whose values the window cannot show, gives the opening state.

#include "app/system/deviceeditor/deviceeditor.h"
#include "app/system/views/topviewplotcontrol.h"
#include "app/system/views/topviewwidget.h"
#include "app/system/window/jovsystemwindow.h"

#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/scenariodbmanager.h"

#include "programspeakers.h"
#include "app/system/window/systemworkingsettings.h"
#include "support/app/programfixture.h"
#include "support/waitfor.h"

#include <QComboBox>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBox>

namespace {

// What the window shows of the kept state.
struct Shown
{
    bool simulationOn;
    bool simulationActive;
    int bandType;
    int band;
    int editorTab;
    int viewTab;
    int mainSplitterLeft;
};

class SystemWorkingSettingsTest : public ProgramFixture
{
protected:
    JovSystemWindow *open()
    {
        auto *window = qobject_cast<JovSystemWindow *>(openSystemDesign());
        EXPECT_TRUE(window);
        return window;
    }

    static Shown shown(JovSystemWindow *window)
    {
        const TopViewPlotControl *control = window->topView()->plotControl();
        return {control->isSimulationSwitchedOn(),
                window->manager()->part<Qel::Simulation>()->isActive(),
                control->currentBandType(),
                control->currentBandIndex(),
                window->editorTabs()->currentIndex(),
                window->viewTabs()->currentIndex(),
                window->findChild<QSplitter *>(QStringLiteral("mainSplitter"))->sizes().value(0)};
    }

    static void expectOpeningState(JovSystemWindow *window)
    {
        const Shown state = shown(window);
        EXPECT_FALSE(state.simulationOn);
        EXPECT_FALSE(state.simulationActive);
        EXPECT_EQ(state.bandType, 5) << "1/12 octave";
        EXPECT_EQ(state.band, 77) << "about 2 kHz";
        EXPECT_EQ(state.editorTab, JovSystemWindow::ScenarioTab);
        EXPECT_EQ(state.viewTab, 0);
    }

    // A loudspeaker system of the working scenario, added once it can be.
    static Qel::LoudspeakerSystemObject *speaker(JovSystemWindow *window)
    {
        auto *devices = window->manager()->part<Qel::DevicesModel>();
        if (!devices->speakerSystems().isEmpty())
            return devices->speakerSystems().first();
        return addRkLine(window);
    }

    static QString openSectionTag(JovSystemWindow *window)
    {
        const auto *box = window->deviceEditor()->findChild<QToolBox *>(QStringLiteral("toolBox"));
        return box && box->currentWidget() ? box->currentWidget()->property("tag").toString() : QString();
    }
};

TEST_F(SystemWorkingSettingsTest, WhatTheUserSetUpIsThereInALaterRun)
{
    JovSystemWindow *window = open();
    ASSERT_TRUE(window);
    expectOpeningState(window);
    const int openingLeft = shown(window).mainSplitterLeft;

    // As the user does it: the switch, the band width, then a band of that width.
    TopViewPlotControl *control = window->topView()->plotControl();
    control->signalBox()->setCurrentIndex(control->signalBox()->findText(QStringLiteral("Simulation On")));
    control->bandTypeBox()->setCurrentIndex(3); // third
    control->bandSelectorBox()->setCurrentIndex(22);
    window->viewTabs()->setCurrentIndex(1); // Spectrum
    Qel::LoudspeakerSystemObject *system = speaker(window);
    ASSERT_TRUE(system);
    window->showDevice(system);
    auto *sections = window->deviceEditor()->findChild<QToolBox *>(QStringLiteral("toolBox"));
    ASSERT_TRUE(sections);
    for (int i = 0; i < sections->count(); ++i)
        if (sections->widget(i)->property("tag") == QStringLiteral("hw"))
            sections->setCurrentIndex(i);
    ASSERT_EQ(openSectionTag(window), QStringLiteral("hw"));
    auto *main = window->findChild<QSplitter *>(QStringLiteral("mainSplitter"));
    // Room to move it.
    const QSize widened = window->size() + QSize(200, 0);
    window->resize(widened);
    QCoreApplication::processEvents();
    main->setSizes({openingLeft + 30, main->sizes().value(1) - 30});
    const int movedLeft = main->sizes().value(0);
    const QByteArray movedState = main->saveState();
    ASSERT_NE(movedLeft, openingLeft);
    window->close();

    startAgain();
    window = open();
    ASSERT_TRUE(window);
    const Shown kept = shown(window);
    EXPECT_TRUE(kept.simulationOn);
    EXPECT_TRUE(kept.simulationActive);
    EXPECT_EQ(kept.bandType, 3);
    EXPECT_EQ(kept.band, 22);
    EXPECT_EQ(kept.editorTab, JovSystemWindow::DeviceTab);
    EXPECT_EQ(kept.viewTab, 1);
    // A later run keeps its window inside the screen, too narrow here for the splitter the test left: the
    // splitter kept is the one left, and the window shows what its room allows of it.
    EXPECT_EQ(SystemWorkingSettings::read().mainSplitter, movedState);
    window->showDevice(speaker(window));
    EXPECT_EQ(openSectionTag(window), QStringLiteral("hw"));

    // The program ending with the window open keeps it too.
    control = window->topView()->plotControl();
    control->signalBox()->setCurrentIndex(control->signalBox()->findText(QStringLiteral("Simulation Off")));
    window->viewTabs()->setCurrentIndex(2);
    startAgain();
    window = open();
    ASSERT_TRUE(window);
    EXPECT_FALSE(shown(window).simulationOn);
    EXPECT_EQ(shown(window).viewTab, 2);
}

// Settings are outside input: what the window cannot show leaves its opening state.
TEST_F(SystemWorkingSettingsTest, ValuesTheWindowCannotShowAreIgnored)
{
    const struct
    {
        const char *key;
        QVariant value;
    } stored[] = {
        {"simulationOn", QStringLiteral("perhaps")}, {"bandType", 99},     {"band", -4},
        {"editorTab", QStringLiteral("Device")},     {"viewTab", 17},      {"deviceSection", QStringLiteral("none")},
        {"mainSplitter", QByteArray("garbage")},     {"upperSplitter", 3}, {"rightSplitter", QByteArray()},
    };
    {
        QSettings settings;
        for (const auto &entry : stored)
            settings.setValue(QStringLiteral("system/window/") + QLatin1String(entry.key), entry.value);
    }
    startAgain();
    JovSystemWindow *window = open();
    ASSERT_TRUE(window);
    expectOpeningState(window);
    // A band of a known width that the width's list does not hold leaves the band as well.
    window->close();
    {
        QSettings settings;
        settings.setValue(QStringLiteral("system/window/bandType"), 0);
        settings.setValue(QStringLiteral("system/window/band"), 5);
    }
    startAgain();
    window = open();
    ASSERT_TRUE(window);
    expectOpeningState(window);
}

} // namespace
