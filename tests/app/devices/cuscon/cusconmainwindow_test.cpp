// The controller window end to end over two virtual amplifiers: installed, operated, in conflict and
// resolved, partly offline; and the state tables of its LED, overlay and status dialog.

#include "app/devices/cuscon/cusconconnectioninfocolumn.h"
#include "app/devices/cuscon/cuscondetailedstatusdisplay.h"
#include "app/devices/cuscon/cusconglassoverlay.h"
#include "app/devices/cuscon/cusconmainwindow.h"
#include "app/devices/cuscon/cusconmeterwidget.h"
#include "app/devices/cuscon/cusconresolveconflictdialog.h"
#include "app/devices/cuscon/cusconresolveconflictmodel.h"
#include "app/devices/cuscon/ctlgain.h"
#include "app/devices/cuscon/detailsbutton.h"
#include "app/devices/cuscon/tabwidget.h"
#include "support/deviceids.h"

#include "qel/cuscon/connectionmodel.h"
#include "qel/cuscon/overviewmodel.h"
#include "qel/preset/dcruniversal.h"
#include "qel/sync/abstractsyncmanager.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/style/globalstyleparams.h"

#include "cusconflow.h"
#include "fakecuscon.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTableView>
#include <QTimer>

using Qel::Cus::DefinitionState;
using Qel::Cus::ValueState;

namespace {

// The two lists span the table tests below: 8 definition states times 5 value states give 40
// pairs. A new state is covered only once it is added here.
const DefinitionState AllDefinitionStates[] = {
    DefinitionState::Empty,    DefinitionState::CtlsComplete, DefinitionState::Inconsistent, DefinitionState::Complete,
    DefinitionState::PartiallyOffline, DefinitionState::Offline, DefinitionState::BeingErased, DefinitionState::Erased};
const ValueState AllValueStates[] = {ValueState::OutOfSync, ValueState::Syncing, ValueState::InSync,
                                     ValueState::InSyncConflict, ValueState::CmdsQueued};

} // namespace

// Works out the expected look separately for each pair and compares kind, colour and tooltip. Of
// the 40 pairs, 20 keep the "Unusable State" default, 5 are offline and 15 depend on the value
// state.
TEST(CusConMainWindowLed, LookOfEveryStatePair)
{
    using Look = CusConMainWindow::LedLook;
    const auto *style = ZanGui::GlobalStyleParams::instance();
    ASSERT_NE(style, nullptr);
    const QColor inSync = style->linkIndicatorInSync();
    const QColor syncing = style->linkIndicatorSyncing();
    const QColor outOfSync = style->linkIndicatorOutOfSync();
    const QColor none = style->meterBackground();
    for (DefinitionState d : AllDefinitionStates) {
        for (ValueState v : AllValueStates) {
            const Look look = CusConMainWindow::ledLookFor(true, d, v);
            // The default holds for Empty, Inconsistent, BeingErased and Erased, whatever the
            // value state.
            Look expected{Look::Plain, none, QStringLiteral("Unusable State")};
            // CtlsComplete counts as partly offline too, so it shares its looks with
            // PartiallyOffline.
            const bool partial = d == DefinitionState::CtlsComplete || d == DefinitionState::PartiallyOffline;
            if (d == DefinitionState::Offline) {
                expected = {Look::Plain, outOfSync, QStringLiteral("Offline")};
            } else if (d == DefinitionState::Complete || partial) {
                const QString suffix = partial ? QStringLiteral(" / Partially Offline") : QString();
                switch (v) {
                // Only the tooltip shows that devices are missing here; the kind stays Plain,
                // unlike in the syncing and in-sync cases.
                case ValueState::OutOfSync: expected = {Look::Plain, outOfSync, QStringLiteral("Out of Sync") + suffix}; break;
                case ValueState::Syncing:
                case ValueState::CmdsQueued:
                    // Written out in full because the plain text ends in dots, which the partial
                    // one lacks, so adding the suffix would not give the right result.
                    expected = {partial ? Look::Partial : Look::Plain, syncing,
                                partial ? QStringLiteral("Synchronizing / Partially Offline") : QStringLiteral("Synchronizing...")};
                    break;
                case ValueState::InSync:
                    expected = {partial ? Look::Partial : Look::Plain, inSync, QStringLiteral("In Sync") + suffix};
                    break;
                case ValueState::InSyncConflict:
                    // A conflict outranks missing devices: it blinks with the same tooltip whether
                    // or not some are offline.
                    expected = {Look::Blinking, outOfSync, QStringLiteral("Device State Conflict")};
                    break;
                }
            }
            EXPECT_EQ(look.kind, expected.kind) << int(d) << " " << int(v);
            EXPECT_EQ(look.colour, expected.colour) << int(d) << " " << int(v);
            EXPECT_EQ(look.toolTip, expected.toolTip) << int(d) << " " << int(v);
        }
    }
    // Without a connection even the best pair, Complete and InSync, shows nothing but "No
    // Connection".
    const Look gone = CusConMainWindow::ledLookFor(false, DefinitionState::Complete, ValueState::InSync);
    EXPECT_EQ(gone.toolTip, QStringLiteral("No Connection"));
    EXPECT_EQ(gone.colour, none);
}

// A change alters only some parts of the overlay and leaves the rest as it was. Each pair
// therefore starts from the same conflict display, so that a label or visibility that was left
// alone can be recognised by its old value.
TEST(CusConGlassOverlayTable, ChangesOfEveryStatePair)
{
    QWidget host;
    host.resize(300, 400);
    CusConGlassOverlay overlay(nullptr, &host);
    EXPECT_FALSE(overlay.isVisible());
    host.show();
    using Reason = Qel::Cus::SyncLossReason;
    for (DefinitionState d : AllDefinitionStates) {
        for (ValueState v : AllValueStates) {
            // Start from a known state: shown with a conflict.
            overlay.applyChange(CusConGlassOverlay::changeFor(DefinitionState::Complete, ValueState::InSyncConflict, Reason::Unknown));
            // Without an active overlay to begin with, the checks for "left as it was" below would
            // prove nothing.
            ASSERT_TRUE(overlay.isActive());
            overlay.applyChange(CusConGlassOverlay::changeFor(d, v, Reason::Unknown));
            const QString label = overlay.label()->text();
            const QString button = overlay.button()->text();
            const bool usable = d == DefinitionState::CtlsComplete || d == DefinitionState::Complete
                                || d == DefinitionState::PartiallyOffline;
            const auto where = [&] { return std::to_string(int(d)) + " " + std::to_string(int(v)); };
            switch (d) {
            case DefinitionState::Empty:
                // Empty changes nothing, so the conflict text and the visibility of the starting
                // state are still there.
                EXPECT_EQ(label, QStringLiteral("Values are in Conflict among Devices")) << where();
                EXPECT_TRUE(overlay.isActive()) << where();
                break;
            case DefinitionState::Inconsistent:
                EXPECT_EQ(label, QStringLiteral("Controller is out of order"));
                EXPECT_TRUE(overlay.button()->isHidden());
                // The change itself does not show the overlay; it is active only because the
                // starting state was.
                EXPECT_TRUE(overlay.isActive()) << "left as it was";
                break;
            case DefinitionState::Offline:
                EXPECT_EQ(label, QStringLiteral("All devices belonging to this Controller are offline"));
                // isHidden() reports whether the button itself was hidden, independent of its
                // parents, so the check also holds when the overlay is not on screen. Offline
                // keeps the button in view but disables it, as there is nothing to synchronize
                // with.
                EXPECT_FALSE(overlay.button()->isHidden());
                EXPECT_FALSE(overlay.button()->isEnabled());
                EXPECT_EQ(button, QStringLiteral("Synchronize"));
                break;
            case DefinitionState::BeingErased:
            case DefinitionState::Erased:
                EXPECT_EQ(label, QStringLiteral("Controller is being erased..."));
                EXPECT_TRUE(overlay.button()->isHidden());
                break;
            default: break;
            }
            // For the remaining definition states the value state has no influence, so the checks
            // above are complete.
            if (!usable)
                continue;
            switch (v) {
            case ValueState::OutOfSync:
                EXPECT_EQ(label, QStringLiteral("Software lost Synchronization with Devices")) << where();
                EXPECT_TRUE(overlay.button()->isEnabled());
                EXPECT_EQ(button, QStringLiteral("Synchronize"));
                EXPECT_TRUE(overlay.isActive());
                break;
            // Syncing changes text and button but not visibility, so an overlay that is down stays
            // down during a routine synchronization.
            case ValueState::Syncing:
                EXPECT_EQ(label, QStringLiteral("Synchronizing..."));
                EXPECT_FALSE(overlay.button()->isEnabled());
                EXPECT_TRUE(overlay.isActive()) << "left as it was";
                break;
            // The overlay is taken away without a new text, which is why the old conflict label is
            // still expected on the inactive overlay.
            case ValueState::InSync:
            case ValueState::CmdsQueued:
                EXPECT_EQ(label, QStringLiteral("Values are in Conflict among Devices")) << "left as it was";
                EXPECT_FALSE(overlay.isActive()) << where();
                break;
            case ValueState::InSyncConflict:
                EXPECT_EQ(button, QStringLiteral("Resolve Conflict"));
                EXPECT_TRUE(overlay.button()->isEnabled());
                EXPECT_TRUE(overlay.isActive());
                break;
            }
        }
    }
    // The reason for the loss changes the label: the same OutOfSync state read "Software lost
    // Synchronization with Devices" when the reason was Unknown.
    overlay.applyChange(CusConGlassOverlay::changeFor(DefinitionState::PartiallyOffline, ValueState::OutOfSync,
                                                      Reason::UnreadableFormat));
    EXPECT_EQ(overlay.label()->text(), QStringLiteral("CusCon cannot be Loaded:\nIncompatible Format"));
}

// Covers both forms of the message. The normal one lists online devices before offline ones and
// then the number still missing; the inconsistent one orders the devices by unique id and leaves
// that number out.
TEST(CusConDetailedStatus, OneOnlineOneOfflineOneNotFound)
{
    // The ids run against the list order, 0x20 before 0x10, so sorting by id can be told from
    // keeping the order given.
    NamedDevice online(QStringLiteral("Front"), 0x20_uid);
    NamedDevice offline(QStringLiteral("Side"), 0x10_uid);
    // One cleared status bit is enough to make this device count as offline.
    offline.status = QBitArray(1, false);
    const QString message = CusConDetailedStatusDisplay::composeMessage(QStringLiteral("2 of 3 Device(s) Ready"), false,
                                                                        {&online, &offline}, 3);
    EXPECT_TRUE(message.startsWith(QStringLiteral("<h2>Status: 2 of 3 Device(s) Ready</h2>")));
    const int onlineAt = message.indexOf(QStringLiteral("found <b>online</b>"));
    const int offlineAt = message.indexOf(QStringLiteral("are <b>offline</b>"));
    ASSERT_GE(onlineAt, 0);
    ASSERT_GT(offlineAt, onlineAt);
    // Names are looked up in escaped form because the message is HTML. Their positions relative to
    // the two headings show in which group each device is listed.
    EXPECT_GT(message.indexOf(online.technicalName().toHtmlEscaped()), onlineAt);
    EXPECT_LT(message.indexOf(online.technicalName().toHtmlEscaped()), offlineAt);
    EXPECT_GT(message.indexOf(offline.technicalName().toHtmlEscaped()), offlineAt);
    // Three devices are expected and two are known, which leaves one.
    EXPECT_TRUE(message.endsWith(QStringLiteral("<p><b>1 Device(s)</b> could not be identified yet.</p>")))
        << message.toStdString();

    // With the flag set, the same two devices appear as claimants: "Side" with 0x10 now comes
    // before "Front" with 0x20, although it was passed second.
    const QString broken = CusConDetailedStatusDisplay::composeMessage(QStringLiteral("Definition Inconsistent"), true,
                                                                       {&online, &offline}, 3);
    EXPECT_TRUE(broken.contains(QStringLiteral("claim to be part of the CusCon")));
    EXPECT_LT(broken.indexOf(offline.technicalName().toHtmlEscaped()), broken.indexOf(online.technicalName().toHtmlEscaped())) << "by unique id";
    EXPECT_FALSE(broken.contains(QStringLiteral("could not be identified")));
}

// Runs one window through its whole life, and each stage needs the state left by the one before:
// gain at -12.0 on both devices, a different gain on B, the conflict resolved in favour of A, then
// the devices going offline one after the other.
TEST_F(CusConFlowTest, InstallOperateConflictResolve)
{
    // Created before the installation, so the row must come from the model noticing the new
    // controller.
    Qel::Cus::OverviewModel overview(manager.get());
    Qel::Cus::DeviceSyncer *syncer = install();
    ASSERT_NE(syncer, nullptr);
    ASSERT_EQ(overview.rowCount(), 1);
    EXPECT_EQ(overview.entryForRow(0)->syncer, syncer);

    CusConMainWindow window(syncer, &deviceManager(), repository(), manager.get());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Custom Controller: Stage"));
    EXPECT_FALSE(window.eButton()->isVisibleTo(&window)) << "the developer diagnostic stays hidden";
    window.show();
    ASSERT_TRUE(waitFor([&] { return settled(syncer); }, 10000));
    EXPECT_EQ(window.syncStateLed()->toolTip(), QStringLiteral("In Sync"));
    EXPECT_FALSE(window.overlay()->isActive());
    EXPECT_EQ(window.devicesDisplay()->model()->rowCount(), 2);

    // The meter connects to device A's packets and asks it for monitoring while the window is shown.
    CusConUI::TabWidget *tabs = window.tabWidget();
    ASSERT_EQ(tabs->meters().size(), 1);
    EXPECT_EQ(tabs->meters().firstKey(), ampA);
    // One interest for each device, but only A has a meter connected, so just one of them asks for
    // monitoring. The loop adds each true as 1.
    ASSERT_EQ(tabs->interests().size(), 2u);
    int monitored = 0;
    for (const Qel::SyncInterest &interest : tabs->interests())
        monitored += interest.categories().contains(Qel::AbstractSyncManager::Monitoring);
    EXPECT_EQ(monitored, 1);
    EXPECT_NE(tabs->meters().first()->syncerForRouting(), nullptr);

    // Moving the gain reaches both devices.
    auto *gain = qobject_cast<CusConUI::CtlGain *>(tabs->controls().value(GainPos).control);
    ASSERT_NE(gain, nullptr);
    ASSERT_TRUE(gain->slider()->isEnabled());
    // The slider counts in tenths of a dB: -120 stands for the -12.0 expected on both devices.
    gain->slider()->setValue(-120);
    ASSERT_TRUE(waitFor([&] { return gainOf(storedValues(ampA)) == -12.0 && gainOf(storedValues(ampB)) == -12.0; }, 10000));
    ASSERT_TRUE(waitFor([&] { return settled(syncer); }, 10000));

    // Another program changes device B: a conflict, which the overlay offers to resolve.
    ASSERT_TRUE(writeGainBehindTheControllersBack(ampB, -3.0));
    // Has the syncer read the devices again, so that it meets -12.0 on A and -3.0 on B.
    syncer->triggerValueReload();
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSyncConflict && !syncer->isBusy(); }, 10000));
    EXPECT_TRUE(window.overlay()->isActive());
    EXPECT_EQ(window.overlay()->label()->text(), QStringLiteral("Values are in Conflict among Devices"));
    EXPECT_EQ(window.overlay()->button()->text(), QStringLiteral("Resolve Conflict"));
    EXPECT_EQ(window.syncStateLed()->toolTip(), QStringLiteral("Device State Conflict"));
    // The LED blinks: two looks a quarter period apart differ.
    const QColor blinkA = window.syncStateLed()->color();
    QTest::qWait(250);
    EXPECT_NE(window.syncStateLed()->color(), blinkA);
    // Until the conflict is resolved there is no single value to operate on, so the control is
    // locked.
    EXPECT_FALSE(gain->slider()->isEnabled());

    // The click on the overlay button does not return while the modal dialog is open. The checks
    // therefore run from a timer inside the dialog's own event loop, and the flag proves
    // afterwards that they ran at all.
    bool dialogSeen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Null until the dialog has opened, in which case the next tick tries again.
        auto *dialog = qobject_cast<CusConResolveConflictDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped first so that the checks run only once, even if the dialog processes further
        // events.
        poll.stop();
        dialogSeen = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Conflict in \"Stage\"..."));
        EXPECT_EQ(dialog->buttonBox()->button(QDialogButtonBox::Ok)->text(),
                  QStringLiteral("Sync Selected Values to All Devices"));
        CusConResolveConflictModel *model = dialog->model();
        // Five controls are installed, but only "Level" differs between the devices, so it is the
        // only one with a column, followed by "Select".
        ASSERT_EQ(model->columnCount(), 3);
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Level"));
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Select"));
        ASSERT_EQ(model->rowCount(), 2);
        // Rows are sorted by unique id, and the test does not assume which amplifier has the lower
        // one. With two rows, 1 - rowOfA is the row of B.
        const int rowOfA = model->devices().at(0) == ampA ? 0 : 1;
        EXPECT_LT(model->devices().at(0)->uniqueId(), model->devices().at(1)->uniqueId());
        EXPECT_TRUE(model->data(model->index(rowOfA, 1)).toString().contains(QStringLiteral("-12")));
        EXPECT_TRUE(model->data(model->index(1 - rowOfA, 1)).toString().contains(QStringLiteral("-3")));
        EXPECT_EQ(model->data(model->index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        // Choosing A makes its -12.0 the value for all devices, which is why B is expected to go
        // from -3.0 to -12.0 afterwards.
        EXPECT_TRUE(model->setData(model->index(rowOfA, 2), true, Qt::EditRole));
        EXPECT_EQ(model->selectedDevice(), ampA);
        // Accepting closes the dialog and lets the click that opened it return.
        dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();
    });
    poll.start();
    // The timer must already be running here, because nothing after this line executes until the
    // dialog is closed.
    window.overlay()->button()->click();
    EXPECT_TRUE(dialogSeen);
    ASSERT_TRUE(waitFor([&] { return settled(syncer) && gainOf(storedValues(ampB)) == -12.0; }, 10000));
    EXPECT_FALSE(window.overlay()->isActive());
    EXPECT_EQ(window.syncStateLed()->toolTip(), QStringLiteral("In Sync"));
    EXPECT_TRUE(gain->slider()->isEnabled());

    // One device away: operable, the LED half in sync; both away: offline, the controls disabled.
    ampA->setOnline(false);
    emit ampA->onlineStateChanged(ampA);
    // One device is enough to keep the controller in sync and operable.
    ASSERT_TRUE(waitFor([&] { return syncer->definitionState() == DefinitionState::PartiallyOffline && settled(syncer); }));
    EXPECT_EQ(window.syncStateLed()->toolTip(), QStringLiteral("In Sync / Partially Offline"));
    EXPECT_TRUE(gain->slider()->isEnabled());
    ampB->setOnline(false);
    emit ampB->onlineStateChanged(ampB);
    ASSERT_TRUE(waitFor([&] { return syncer->definitionState() == DefinitionState::Offline; }));
    EXPECT_EQ(window.syncStateLed()->toolTip(), QStringLiteral("Offline"));
    EXPECT_EQ(window.overlay()->label()->text(), QStringLiteral("All devices belonging to this Controller are offline"));
    // Going offline changes the text but does not raise the overlay, as in the table test; here it
    // was down since the conflict was resolved.
    EXPECT_FALSE(window.overlay()->isActive()) << "changed without being shown";
    EXPECT_FALSE(gain->slider()->isEnabled());

    // Showing again without a hide registers nothing more; hiding lets go.
    window.show();
    // A second registration would make this 4, two for each device.
    EXPECT_EQ(tabs->interests().size(), 2u);
    window.hide();
    EXPECT_TRUE(tabs->interests().empty());
}

// Follows the overlay's button through two roles: in the lost state it starts a synchronization,
// and in the conflict that follows it offers to resolve it.
TEST_F(CusConFlowTest, DeveloperSettingShowsTheSabotageButtonAndTheOverlayRecovers)
{
    Qel::Cus::DeviceSyncer *syncer = install();
    ASSERT_NE(syncer, nullptr);
    // Set before the window is created, so the setting is in place when the window decides whether
    // to show the button.
    QSettings().setValue(QLatin1String(CusConMainWindow::SabotageSetting), true);
    CusConMainWindow window(syncer, &deviceManager(), repository(), manager.get());
    window.show();
    ASSERT_TRUE(waitFor([&] { return settled(syncer); }, 10000));
    ASSERT_TRUE(window.eButton()->isVisible());
    window.eButton()->click();
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::OutOfSync; }, 10000));
    EXPECT_TRUE(window.overlay()->isActive());
    EXPECT_EQ(window.overlay()->label()->text(), QStringLiteral("Software lost Synchronization with Devices"));
    ASSERT_TRUE(window.overlay()->button()->isEnabled());
    window.overlay()->button()->click();
    // Synchronizing again does not end in sync: the devices now disagree, so the overlay moves on
    // to the conflict state.
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSyncConflict && !syncer->isBusy(); }, 10000));
    EXPECT_EQ(window.overlay()->button()->text(), QStringLiteral("Resolve Conflict"));
}

// Opening the details widens the window by 250, and closing them gives the same width back. In
// between, the column must follow the focused control and the current tab.
TEST_F(CusConFlowTest, ConnectionColumnFollowsTheControlInUse)
{
    Qel::Cus::DeviceSyncer *syncer = install();
    ASSERT_NE(syncer, nullptr);
    CusConMainWindow window(syncer, &deviceManager(), repository(), manager.get());
    window.show();
    ASSERT_TRUE(waitFor([&] { return settled(syncer); }, 10000));
    // Measured rather than fixed, so the test depends only on the difference of 250, which is also
    // the step between the two maximum widths, 500 and 750.
    const int narrow = window.width();
    window.detailsButton()->button()->click();
    EXPECT_TRUE(window.connInfoColumn()->isVisible());
    EXPECT_EQ(window.maximumWidth(), 750);
    EXPECT_EQ(window.width(), narrow + 250);

    auto *gain = qobject_cast<CusConUI::CtlGain *>(window.tabWidget()->controls().value(GainPos).control);
    gain->slider()->setFocus();
    // Called directly so that the result does not depend on when the focus change is noticed.
    window.updateConnInfoCtl();
    EXPECT_EQ(window.connInfoColumn()->currentCtlPos(), int(GainPos));
    EXPECT_EQ(window.connInfoColumn()->heading()->text(), QStringLiteral("<h2>Level</h2>"));
    Qel::Cus::ConnectionModel *shown = window.connInfoColumn()->connectionModel();
    ASSERT_NE(shown, nullptr);
    // "Level" has two connections, input 0 of each amplifier, hence two rows.
    EXPECT_EQ(shown->rowCount(), 2);
    EXPECT_TRUE(window.connInfoColumn()->connTable()->isColumnHidden(2));
    EXPECT_TRUE(window.connInfoColumn()->connTable()->isColumnHidden(3));
    window.connInfoColumn()->setCurrentCtlPos(GainPos);
    // The same pointer shows that the model was kept and not rebuilt.
    EXPECT_EQ(window.connInfoColumn()->connectionModel(), shown) << "the same position builds nothing new";

    // The second tab holds the EQ, so switching to it moves the column from position 0 to position
    // 3 without a click on any control.
    window.tabWidget()->setCurrentIndex(1);
    EXPECT_EQ(window.connInfoColumn()->currentCtlPos(), int(EqPos));
    EXPECT_EQ(window.connInfoColumn()->heading()->text(), QStringLiteral("<h2>Tone</h2>"));

    window.detailsButton()->button()->click();
    EXPECT_FALSE(window.connInfoColumn()->isVisible());
    EXPECT_EQ(window.maximumWidth(), 500);
    EXPECT_EQ(window.width(), narrow);
}
