// The installation dialog over two virtual amplifiers, one of which can refuse: every way through its
// states, its messages and buttons, retry and tidy-up.

#include "app/devices/cuscon/cuscondefinitionsubmitdialog.h"

#include "zan/devices/mockdeviceerror.h"

#include "cusconflow.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

using Dialog = CusConDefinitionSubmitDialog;

namespace {

// Each test follows one pattern: start() brings the dialog to its instruction page, clicks on the
// real buttons drive it on, and reaches() waits for a named state before the texts, buttons and
// device contents are checked. The dialog's two signals are recorded in results and completions,
// so a test can tell how a run ended and how often it counted as completed.
class CusConInstallTest : public CusConFlowTest
{
protected:
    // The base goes first because the dialog takes the raw manager pointer it creates. The host is
    // shown early so that the dialog can really become visible as its child.
    void SetUp() override
    {
        CusConFlowTest::SetUp();
        host.resize(900, 600);
        host.show();
        dialog = std::make_unique<Dialog>(manager.get(), std::make_shared<NoTypeNames>(), &host);
        QObject::connect(dialog.get(), &Dialog::finished, [this](Dialog::Result r) { results.append(r); });
        QObject::connect(dialog.get(), &Dialog::completed, [this] { ++completions; });
    }

    // The dialog goes before the base tears down the manager, since it was built on a raw pointer
    // to it. Its recording lambdas end with it, while the members they write to are still alive.
    void TearDown() override
    {
        dialog.reset();
        CusConFlowTest::TearDown();
    }

    // Replaces the fixture's definition with a fresh one, so a test that still needs the id of the
    // previous controller must save it before calling. The dialog receives its own copy, and the
    // later lookups by definition->id() rely on that copy having the same id.
    void start(Qel::Cus::DeviceSyncer *replaced = nullptr, bool withValues = true)
    {
        definition = buildDefinition();
        auto copy = std::make_unique<Zan::CusConDefinition>(*definition);
        std::optional<Zan::CusConValues> values;
        if (withValues) {
            values = definition->buildZeroValues();
            // A gain of -4.0 differs from the neutral values, so finding it on a device proves
            // that the values were sent and not just the definition.
            values->ctlValues[GainPos].value = QVariant::fromValue(QPair<bool, double>(false, -4.0));
        }
        dialog->run({ampA, ampB}, std::move(copy), replaced, values);
        ASSERT_TRUE(waitFor([&] { return dialog->stateName() == QLatin1String("Instruction"); }));
    }

    // Waits for one state by name. A state that is passed quickly can be missed, and then the call
    // uses up its whole timeout, so tests name the later states as alternatives.
    bool reaches(const char *state, int timeoutMs = 10000)
    {
        return waitFor([&] { return dialog->stateName() == QLatin1String(state); }, timeoutMs);
    }

    bool installedOn(const Qel::Amp2MockDevice *device) const
    {
        return device->cusConStore().entries().count(definition->id()) > 0;
    }

    // The occurrence is a zero-based index over the messages the device has had so far: 0 refuses
    // the first definition, and the current write count refuses the next one.
    void refuseDefinitionOnB(int occurrence = 0)
    {
        ampB->refusals.append({Zan::BasicHeader::MsgCusConDefinition, occurrence, Zan::DeviceError::Busy, true});
    }

    // Declared before the dialog and so destroyed after it, which keeps the parent alive for as
    // long as its child.
    QWidget host;
    std::unique_ptr<Dialog> dialog;
    QList<Dialog::Result> results;
    int completions = 0;
};

} // namespace

TEST_F(CusConInstallTest, NewControllerWithValues)
{
    start();
    EXPECT_TRUE(dialog->isActive());
    EXPECT_EQ(dialog->buttonBoxStack()->currentIndex(), 2);
    EXPECT_FALSE(dialog->devicesTable()->isVisibleTo(dialog.get()));
    EXPECT_TRUE(dialog->msgLabel()->text().contains(QStringLiteral("turn off all input signals")));
    EXPECT_FALSE(dialog->msgLabel()->text().contains(QStringLiteral("Not all of the devices")));

    dialog->qpOkButton()->click();
    // Any of the three proves that the click started the work; with fast mock devices the first
    // two may already be over when the state is read.
    ASSERT_TRUE(reaches("Installing") || reaches("SubmittingValues") || reaches("Complete"));
    EXPECT_TRUE(dialog->devicesTable()->isVisibleTo(dialog.get()));
    ASSERT_TRUE(reaches("Complete"));
    EXPECT_EQ(dialog->msgLabel()->text(), QStringLiteral("Custom Controller \"Stage\" has been installed on 2 device(s)."));
    EXPECT_TRUE(dialog->closeButton()->isEnabled());
    EXPECT_EQ(completions, 1);
    EXPECT_DOUBLE_EQ(gainOf(storedValues(ampA)), -4.0);
    EXPECT_DOUBLE_EQ(gainOf(storedValues(ampB)), -4.0);

    dialog->closeButton()->click();
    EXPECT_EQ(results, (QList<Dialog::Result>{Dialog::Closed}));
    EXPECT_FALSE(dialog->isActive());
}

TEST_F(CusConInstallTest, CancelOnTheInstructionSendsNothing)
{
    start();
    dialog->qpCancelButton()->click();
    EXPECT_EQ(results, (QList<Dialog::Result>{Dialog::BackToCreator}));
    // Gives the event loop time to deliver anything sent by mistake; without the pause the two
    // checks below would pass too early to mean much.
    QTest::qWait(50);
    EXPECT_FALSE(installedOn(ampA));
    EXPECT_FALSE(installedOn(ampB));
    EXPECT_EQ(completions, 0);
}

TEST_F(CusConInstallTest, WithoutValuesInstallingEndsComplete)
{
    start(nullptr, false);
    dialog->qpOkButton()->click();
    ASSERT_TRUE(reaches("Complete"));
    EXPECT_TRUE(installedOn(ampA));
}

// A accepts and B refuses, which makes 1 of 2. The dialog leaves A's copy in place until the user
// chooses to go back, and only then is it erased.
TEST_F(CusConInstallTest, OneRefusalIsAPartialFailureThatRemovesWhatWasInstalled)
{
    refuseDefinitionOnB();
    start();
    dialog->qpOkButton()->click();
    ASSERT_TRUE(reaches("FailedPartially"));
    EXPECT_EQ(dialog->msgLabel()->text(), QStringLiteral("Installing Custom Controller \"Stage\" failed on 1 of 2 device(s)"));
    EXPECT_TRUE(dialog->msgLabel()->property("isAlert").toBool());
    EXPECT_EQ(dialog->buttonBoxStack()->currentIndex(), 1);
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("Cancel\n(leave incomplete)"));
    EXPECT_EQ(dialog->backButton()->text(), QStringLiteral("Remove Incomplete Custom Controller\nand Go Back to Creator"));
    EXPECT_TRUE(dialog->model()->data(dialog->model()->index(1, 4)).toString().startsWith(QStringLiteral("Rejected")));
    ASSERT_TRUE(installedOn(ampA));
    EXPECT_FALSE(installedOn(ampB));

    // The manager finds the incomplete controller on A; going back erases it there.
    ASSERT_TRUE(waitFor([&] { return manager->cusConById(definition->id()) != nullptr; }, 10000));
    dialog->backButton()->click();
    // The result is there as soon as the click returns, while the erase on A runs on in the
    // background and has to be waited for.
    EXPECT_EQ(results, (QList<Dialog::Result>{Dialog::BackToCreator}));
    ASSERT_TRUE(waitFor([&] { return !installedOn(ampA); }, 10000));
    EXPECT_EQ(completions, 0);
}

TEST_F(CusConInstallTest, RetrySendsOnlyToTheDevicesThatRefused)
{
    refuseDefinitionOnB();
    start();
    dialog->qpOkButton()->click();
    ASSERT_TRUE(reaches("FailedPartially"));
    // The planned refusal covers occurrence 0 only, so the retry gets through. Comparing with this
    // count shows that the retry wrote the definition to B exactly once more.
    const int sentToB = ampB->writeCounts.value(Zan::BasicHeader::MsgCusConDefinition);
    ASSERT_TRUE(dialog->retryButton()->isEnabled());
    dialog->retryButton()->click();
    ASSERT_TRUE(reaches("Retrying", 2000) || reaches("SubmittingValues") || reaches("Complete"));
    ASSERT_TRUE(reaches("Complete"));
    EXPECT_EQ(ampB->writeCounts.value(Zan::BasicHeader::MsgCusConDefinition), sentToB + 1);
    EXPECT_TRUE(installedOn(ampB));
    EXPECT_DOUBLE_EQ(gainOf(storedValues(ampB)), -4.0);
    EXPECT_EQ(completions, 1);
}

TEST_F(CusConInstallTest, EveryDeviceRefusingFailsWithTheFirstTexts)
{
    // A later run of the same dialog replaces the texts of the partial failure.
    refuseDefinitionOnB();
    start();
    dialog->qpOkButton()->click();
    ASSERT_TRUE(reaches("FailedPartially"));
    // Cancelling after a failure reports Closed, unlike cancelling on the instruction page, which
    // reports BackToCreator.
    dialog->cancelButton()->click();
    ASSERT_EQ(results, (QList<Dialog::Result>{Dialog::Closed}));

    // The counter carries on from the first run. If B has had one definition write, occurrence 1
    // is the next, whereas 0 would already be spent.
    refuseDefinitionOnB(ampB->writeCounts.value(Zan::BasicHeader::MsgCusConDefinition));
    definition = buildDefinition();
    // With B as the only target, a single refusal means that all devices failed, so the state is
    // Failed and not FailedPartially.
    dialog->run({ampB}, std::make_unique<Zan::CusConDefinition>(*definition), nullptr, std::nullopt);
    ASSERT_TRUE(reaches("Instruction"));
    dialog->qpOkButton()->click();
    ASSERT_TRUE(reaches("Failed"));
    EXPECT_EQ(dialog->msgLabel()->text(), QStringLiteral("Installing Custom Controller \"Stage\" failed on all devices."));
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog->backButton()->text(), QStringLiteral("Back to Custom Controller Creator"));
}

TEST_F(CusConInstallTest, ReplacingOnTheSameDevicesAndAFailedRemoval)
{
    Qel::Cus::DeviceSyncer *old = install();
    ASSERT_NE(old, nullptr);
    // Saved now because start() overwrites definition with the new version.
    const QByteArray oldId = definition->id();
    start(old);
    dialog->qpOkButton()->click();
    ASSERT_TRUE(reaches("Complete"));
    EXPECT_EQ(dialog->msgLabel()->text(), QStringLiteral("Custom Controller \"Stage\" has been replaced on 2 device(s)."));
    EXPECT_EQ(ampA->cusConStore().entries().count(oldId), 0u);

    // The next replacement: B refuses the erase; the dialog ends installed, without the values.
    Qel::Cus::DeviceSyncer *second = nullptr;
    // The manager has to find the replacement by itself. Only a complete and idle syncer is passed
    // on as the controller to replace next.
    ASSERT_TRUE(waitFor([&] {
        second = manager->cusConById(definition->id());
        return second && second->definitionState() == Qel::Cus::DefinitionState::Complete && !second->isBusy();
    }, 10000));
    // Erases are matched here against counts, with the last flag false, where the definition
    // refusals pair writeCounts with true. Using the current count picks the next erase, whatever
    // the first replacement has already sent.
    ampB->refusals.append({Zan::BasicHeader::MsgEraseCusCon, ampB->counts.value(Zan::BasicHeader::MsgEraseCusCon),
                           Zan::DeviceError::Busy, false});
    const int valuesBefore = ampB->writeCounts.value(Zan::BasicHeader::MsgCusConValues);
    start(second);
    dialog->qpOkButton()->click();
    ASSERT_TRUE(reaches("FailedRemove"));
    EXPECT_TRUE(dialog->msgLabel()->text().contains(QStringLiteral("but not all parts of the old version could be removed.")));
    EXPECT_TRUE(dialog->msgLabel()->text().endsWith(QStringLiteral("manually via System Manager.")));
    // One for each of the two runs: a failed removal still counts as completed, because the new
    // version is installed.
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(ampB->writeCounts.value(Zan::BasicHeader::MsgCusConValues), valuesBefore) << "no values after a failed removal";
}

// Refusing the values does not undo the installation, so the run still counts as completed and the
// dialog can only be closed with a warning.
TEST_F(CusConInstallTest, RefusedValuesEndInstalledWithAWarning)
{
    ampB->refusals.append({Zan::BasicHeader::MsgCusConValues, 0, Zan::DeviceError::Busy, true});
    start();
    dialog->qpOkButton()->click();
    ASSERT_TRUE(reaches("FailedSubmitValues"));
    EXPECT_TRUE(dialog->msgLabel()->text().endsWith(QStringLiteral("Audio state may not be as expected!")));
    EXPECT_TRUE(dialog->closeButton()->isEnabled());
    EXPECT_EQ(completions, 1);
}

TEST_F(CusConInstallTest, RetryWaitsUntilEveryDeviceIsOnline)
{
    refuseDefinitionOnB();
    start();
    dialog->qpOkButton()->click();
    ASSERT_TRUE(reaches("FailedPartially"));
    // A is the device that had accepted, yet its absence alone blocks the retry. The checks follow
    // the signal directly, so the button has to react without any delay.
    ampA->setOnline(false);
    emit ampA->onlineStateChanged(ampA);
    EXPECT_FALSE(dialog->retryButton()->isEnabled());
    ampA->setOnline(true);
    emit ampA->onlineStateChanged(ampA);
    EXPECT_TRUE(dialog->retryButton()->isEnabled());
}

TEST_F(CusConInstallTest, ReplacingAControllerThatLivedOnMoreDevices)
{
    Qel::Cus::DeviceSyncer *old = install();
    ASSERT_NE(old, nullptr);
    const QByteArray oldId = definition->id();
    // The new version lives on A only: replaced there, removed from B.
    definition = buildDefinition();
    auto onlyA = std::make_unique<Zan::CusConDefinition>(QStringLiteral("Stage"), Qt::blue);
    // The freshly built definition serves only as a template. Each control is copied, stripped of
    // its connections to B and added to the new version: "Level" drops from two connections to
    // one, while "Peak" keeps its only one. No control ends up empty, as each has a connection to
    // A.
    for (Zan::CusConCtlDefinition ctl : definition->controls) {
        std::vector<Zan::CusConConnection> kept;
        for (const Zan::CusConConnection &c : ctl.connections)
            if (c.deviceUniqueId == ampA->uniqueId())
                kept.push_back(c);
        ctl.connections = kept;
        onlyA->addControl(ctl);
    }
    dialog->run({ampA}, std::move(onlyA), old, std::nullopt);
    ASSERT_TRUE(reaches("Instruction"));
    dialog->qpOkButton()->click();
    ASSERT_TRUE(reaches("Complete"));
    // The counts compare the old devices, A and B, with the new list, A alone: A is replaced, B is
    // removed and nothing is new.
    EXPECT_EQ(dialog->msgLabel()->text(),
              QStringLiteral("Custom Controller \"Stage\" has been replaced on 1 device(s), removed from 1 device(s) and "
                             "newly installed on 0 device(s)."));
    EXPECT_EQ(ampB->cusConStore().entries().count(oldId), 0u);
}
