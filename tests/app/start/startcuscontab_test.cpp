// The custom-controller tab of the start window over two virtual amplifiers holding one controller: one
// window per controller, the erase questions, cloning and saving with what is there, and files.

#include "app/devices/cuscon/cusconcreatorwindow.h"
#include "app/devices/cuscon/cusconmainwindow.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/startcuscontab.h"

#include "qel/cuscon/cusconfile.h"
#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/manager.h"
#include "qel/cuscon/overviewmodel.h"
#include "qel/cuscon/submissionmodel.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/devicetypeexpert.h"
#include "qel/sync/devicemanager.h"
#include "qel/devicetypeids.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "zan/cuscondef/cuscondefinition.h"

#include "support/app/apptest.h"
#include "support/app/startwindowonrun.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

// Gives every device the same fixed name, so the submission model in install() needs no real type
// lookup.
class NoTypeNames : public Qel::DeviceTypeExpert
{
public:
    QString modelNameOrType(const Zan::Device *, bool) const override { return QStringLiteral("Amp"); }
};

// Each test starts with two virtual amplifiers on the start window's run and one controller,
// "Stage", installed on both. The syncer and the overview entry of that controller are ready to be
// passed to the tab.
class StartCusConTabTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        window = std::make_unique<StartWindowOnRun>(repository());
        // Short intervals, in milliseconds, so that changes on the devices are noticed and sent
        // quickly and the waits in the tests stay brief.
        window->run().customControllers()->setRescanIntervalMs(20);
        window->run().customControllers()->setSyncerBatchIntervalMs(10);
        for (const char *name : {"Amp A", "Amp B"}) {
            Qel::MockDeviceFactory factory(repository());
            factory.setDeviceTypeId(Qel::Dti::KrelAmp);
            factory.setName(QLatin1String(name));
            amps.push_back(factory.buildAmp2Device(false));
            amps.back()->setAnswerDelay(std::chrono::milliseconds(1));
            // The manager is handed a plain pointer; the fixture keeps owning the amplifier and
            // must keep it alive as long as the window's run.
            window->run().deviceManager()->injectDevice(amps.back().get());
        }
        // The assignment inside the assertion is meant: install() returns null when one of its
        // waits times out, and setup stops there.
        ASSERT_TRUE(syncer = install());
        // One controller is installed, so it is expected in row 0; the next line checks that the
        // row really belongs to it.
        entry = window->findChild<Qel::Cus::OverviewModel *>()->entryForRow(0);
        ASSERT_TRUE(entry && entry->syncer == syncer);
    }
    void TearDown() override
    {
        // The window and its run hold pointers to the amplifiers and go first, while the
        // amplifiers and the base fixture's environment still exist.
        window.reset();
        AppTest::TearDown();
    }

    // A gain on input 0 of both amplifiers, installed with its neutral values.
    Qel::Cus::DeviceSyncer *install()
    {
        auto definition = std::make_shared<Zan::CusConDefinition>(QStringLiteral("Stage"), QColor(0, 160, 255));
        Zan::CusConCtlDefinition gain;
        gain.name = "Level";
        gain.type = Zan::CusConCtlType::Gain;
        // One control with a connection to each amplifier, so the controller spans both devices
        // and its state depends on both.
        for (const auto &amp : amps)
            gain.connections.push_back({amp->uniqueId(), Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0}});
        definition->addControl(gain);
        Qel::Cus::SubmissionModel model(window->run().customControllers(), std::make_shared<NoTypeNames>());
        // Both spies are connected before anything is submitted, so neither signal can be missed.
        QSignalSpy installed(&model, &Qel::Cus::SubmissionModel::submissionFinished);
        QSignalSpy valued(&model, &Qel::Cus::SubmissionModel::valueSubmissionFinished);
        model.submitToDevices({amps[0].get(), amps[1].get()}, definition);
        if (!waitFor([&] { return installed.count() == 1; }, 10000))
            return nullptr;
        // Values follow once the definition's submission has finished; the controller then starts
        // with its neutral values on both devices.
        model.submitValues(definition->buildZeroValues());
        if (!waitFor([&] { return valued.count() == 1; }, 10000))
            return nullptr;
        Qel::Cus::DeviceSyncer *found = nullptr;
        // The end of the submission does not have to mean that the manager's own syncer is up to
        // date, so this waits until it exists, is complete and is idle. The lambda captures by
        // reference, so the syncer it found last is what gets returned.
        if (!waitFor([&] {
                found = window->run().customControllers()->cusConById(definition->id());
                return found && found->definitionState() == Qel::Cus::DefinitionState::Complete && !found->isBusy();
            }, 10000))
            return nullptr;
        return found;
    }
    QAction *showAction() const
    {
        return window->findChild<Qel::Cus::OverviewModel *>()->actionForCusCon(syncer, Qel::Cus::OverviewModel::ActToggleController);
    }

    // The fixture owns the amplifiers and the window. The syncer and the entry are borrowed from
    // the window's run and its overview model, and are not to be used once the window is reset.
    std::vector<std::unique_ptr<Qel::Amp2MockDevice>> amps;
    std::unique_ptr<StartWindowOnRun> window;
    Qel::Cus::DeviceSyncer *syncer = nullptr;
    const Qel::Cus::OverviewModel::Entry *entry = nullptr;
};

TEST_F(StartCusConTabTest, OneWindowPerControllerHiddenAndUncheckedOnClose)
{
    window->cusConTab()->toggleCusConShown(entry, true);
    CusConMainWindow *controller = window->cusConTab()->cusConWindowFor(syncer);
    ASSERT_TRUE(controller);
    // Asking again for a controller already shown must give the same window, not a second one.
    window->cusConTab()->toggleCusConShown(entry, true);
    EXPECT_EQ(window->cusConTab()->cusConWindowFor(syncer), controller);
    EXPECT_TRUE(controller->isVisible());
    EXPECT_TRUE(window->isAnyExtraWindowOpen());

    window->cusConTab()->toggleCusConShown(entry, false);
    EXPECT_FALSE(controller->isVisible());
    EXPECT_FALSE(window->isAnyExtraWindowOpen());

    // The row's action shows it again.
    showAction()->setChecked(false);
    // Triggering a checkable action flips it first. From unchecked it becomes checked and asks to
    // show the window; left checked, it would ask to hide it.
    showAction()->trigger();
    EXPECT_TRUE(controller->isVisible());
    // Closed by the window itself, not through the tab, so this checks that the row's action
    // follows a close by the user.
    controller->close();
    EXPECT_FALSE(showAction()->isChecked());
    EXPECT_EQ(window->cusConTab()->cusConWindowFor(syncer), controller) << "closing only hides it";
}

// The question names the devices in ascending unique-id order; Cancel erases nothing, and every device
// offline only offers to remove the controller from the view.
TEST_F(StartCusConTabTest, EraseAsksWithTheDevicesAndCancelKeepsTheController)
{
    // The answer is queued before the call, because the question is asked while the call runs.
    prompter.answer(QStringLiteral("Cancel"));
    window->cusConTab()->triggerEraseCusCon(entry);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Erasing Custom Controller"));
    // The order in which the amplifiers were built says nothing about their unique ids, so the
    // expected list is sorted here.
    std::vector<Qel::Amp2MockDevice *> byUid{amps[0].get(), amps[1].get()};
    std::sort(byUid.begin(), byUid.end(), [](auto *a, auto *b) { return a->uniqueId() < b->uniqueId(); });
    EXPECT_TRUE(prompter.shown[0].text.contains(
        QStringLiteral("<ul><li>%1</li><li>%2</li></ul>").arg(byUid[0]->name(), byUid[1]->name())))
        << prompter.shown[0].text.toStdString();
    // Lets posted work run first; an erase started in spite of Cancel would otherwise go unnoticed
    // by the state check.
    QCoreApplication::processEvents();
    EXPECT_EQ(syncer->definitionState(), Qel::Cus::DefinitionState::Complete);

    for (const auto &amp : amps)
        amp->setOnline(false);
    prompter.answer(QStringLiteral("Cancel"));
    window->cusConTab()->triggerEraseCusCon(entry);
    // The prompter keeps every box shown, and this is the second, hence last() in place of an
    // index.
    EXPECT_EQ(prompter.shown.last().title, QStringLiteral("Remove Controller from View"));
    EXPECT_NE(syncer->definitionState(), Qel::Cus::DefinitionState::Erased);
}

// Most runs never open the controller creator: the start window makes it on its first use, and closing
// the program asks it only when it was made.
TEST_F(StartCusConTabTest, TheCreatorIsMadeOnItsFirstUse)
{
    EXPECT_EQ(window->findChild<CusConCreatorWindow *>(), nullptr);
    // Closing may go ahead when there is no creator to ask, and the question itself must not
    // create one.
    EXPECT_TRUE(window->cusConTab()->prepareCreatorForClosing());
    EXPECT_EQ(window->findChild<CusConCreatorWindow *>(), nullptr) << "closing makes none";
    window->cusConTab()->startEmptyCusConCreator();
    CusConCreatorWindow *creator = window->findChild<CusConCreatorWindow *>();
    ASSERT_NE(creator, nullptr);
    EXPECT_TRUE(creator->isVisible());
    EXPECT_EQ(window->cusConTab()->cusConCreator(), creator) << "made once";
    EXPECT_EQ(window->findChildren<CusConCreatorWindow *>().size(), 1);
}

// Cloning with the values in sync warns of nothing and loads definition and values into the creator.
TEST_F(StartCusConTabTest, CloneInSyncOpensTheCreatorWithoutAWarning)
{
    window->cusConTab()->startCusConCreatorFromNetwork(entry);
    EXPECT_TRUE(waitFor([&] { return window->cusConTab()->cusConCreator()->isVisible(); }));
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is restored";
    // The link lets a later submission know which controller the clone came from; a file loaded
    // from disk has none.
    EXPECT_EQ(window->cusConTab()->cusConCreator()->replaceTarget(), syncer) << "the clone is linked to the controller";
}

// A save writes the file and remembers its folder; a file that cannot be written ends in one box and
// remembers nothing.
TEST_F(StartCusConTabTest, SaveRemembersTheFolderOnlyWhenTheFileWasWritten)
{
    const QString good = folder().filePath(QStringLiteral("stage.cvcd"));
    // The parent folders do not exist, so writing there fails.
    const QString bad = folder().filePath(QStringLiteral("missing/folder/stage.cvcd"));
    QString proposed;
    QString answer = bad;
    // Stands in for the file dialog and records the proposed path. It captures by reference, so
    // changing answer further down changes what the second save gets.
    window->cusConTab()->chooseCusConFileToSave = [&](QWidget *, const QString &, const QString &path, const QString &) {
        proposed = path;
        return answer;
    };
    prompter.answer(QStringLiteral("OK"));
    window->cusConTab()->saveCusConFromNetwork(entry);
    // The queued OK being used up means that the failure box has come and gone.
    EXPECT_TRUE(waitFor([&] { return prompter.unansweredCount() == 0; }));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Failed Saving Custom Controller"));
    EXPECT_FALSE(QSettings().contains(QStringLiteral("cusConPath")));
    // The proposed file name is the controller's display name.
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("/Stage"))) << proposed.toStdString();

    answer = good;
    window->cusConTab()->saveCusConFromNetwork(entry);
    // The save may finish after the call returns, so the test waits for the file before it looks
    // at the setting and reads the file back.
    EXPECT_TRUE(waitFor([&] { return QFile::exists(good); }));
    EXPECT_EQ(QSettings().value(QStringLiteral("cusConPath")).toString(), folder().absolutePath());
    const Qel::Cus::CusConFileContents saved = Qel::Cus::loadCusConFile(good, repository());
    ASSERT_TRUE(saved.definition);
    EXPECT_EQ(saved.definition->displayName(), QStringLiteral("Stage"));
    EXPECT_TRUE(saved.values) << "values in sync are saved with the definition";
}

// An unreadable file changes nothing; a readable one loads into the creator unlinked.
TEST_F(StartCusConTabTest, LoadingAFileIntoTheCreator)
{
    const QString broken = folder().filePath(QStringLiteral("broken.cvcd"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a controller");
    file.close();
    prompter.answer(QStringLiteral("OK"));
    EXPECT_FALSE(window->cusConTab()->loadCusConIntoCreator(broken));
    EXPECT_EQ(prompter.shown.last().title, QStringLiteral("Unreadable Custom Controller"));
    // The box says what is wrong in the file.
    EXPECT_TRUE(prompter.shown.last().text.contains(QLatin1String("The file is no JSON text (line 1)")))
        << prompter.shown.last().text.toStdString();
    EXPECT_FALSE(window->cusConTab()->cusConCreator()->isVisible());
    // A failed load must not change the folder proposed next time.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("cusConPath")));

    const QString good = folder().filePath(QStringLiteral("stage.cvcd"));
    // Written without values: a definition alone has to be enough to load.
    ASSERT_TRUE(Qel::Cus::saveCusConFile(syncer->definition(), nullptr, good));
    window->cusConTab()->chooseCusConFileToOpen = [&](QWidget *, const QString &, const QString &, const QString &) { return good; };
    window->cusConTab()->startCusConCreatorFromFile();
    EXPECT_TRUE(window->cusConTab()->cusConCreator()->isVisible());
    EXPECT_EQ(window->cusConTab()->cusConCreator()->replaceTarget(), nullptr);
    EXPECT_EQ(QSettings().value(QStringLiteral("cusConPath")).toString(), folder().absolutePath());
}

// A clone that waits for the values while the controller is erased gives the cursor back and opens
// nothing, also once the erase has finished.
TEST_F(StartCusConTabTest, CloneOfAControllerErasedMeanwhileIsDropped)
{
    // The new value has not reached the amplifiers yet, which puts the syncer out of sync; the
    // assertion below makes sure of it, as otherwise the clone would open at once and test
    // nothing.
    syncer->setValue(0, QVariant::fromValue(QPair<bool, double>(false, -6.0)));
    ASSERT_NE(syncer->valueState(), Qel::Cus::ValueState::InSync) << "the clone has to wait";
    window->cusConTab()->startCusConCreatorFromNetwork(entry);
    // The wait cursor shows that the clone is pending when the erase begins.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    syncer->triggerErase();
    // That nothing opens cannot be waited for as a condition, so a fixed time passes. 300 ms is
    // long beside the 1 ms answers, 10 ms batches and 20 ms rescans set up above.
    QTest::qWait(300);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(window->cusConTab()->cusConCreator()->isVisible());
    EXPECT_TRUE(prompter.shown.isEmpty());
}

} // namespace
