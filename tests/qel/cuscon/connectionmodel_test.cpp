/*
 * Tests ConnectionModel, the editable table of channels one control is connected to. The fixture
 * links a fake amplifier, a device manager, a selection model and a controller manager, and the
 * model draws on them for device names, channel names and the EQ bands already in use. Edits enter
 * through setData() or the row's action, and the tests read back texts, tooltips, colours and the
 * resulting connections. The amplifier's live preset supplies the channel names and takes part in
 * the band count, so changing it must refresh the rows. A controller installed on the device has
 * to be found by the manager's scan before its bands count.
 */
#include "qel/cuscon/connectionmodel.h"

#include "qel/cuscon/cusconhelpers.h"
#include "qel/cuscon/deviceselectionmodel.h"
#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/manager.h"
#include "support/deviceids.h"
#include "support/globalpresets.h"
#include "qel/stylehooks.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"

#include "channeladdresses.h"
#include "support/fakecusconpeer.h"

#include "support/projecttestsupport.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qel::Cus;
using Zan::CusConCtlType;
using Zan::TIAddr;

namespace {

// nBands matters only for a parametric EQ; for other types it is ignored.
Zan::CusConCtlDefinition control(CusConCtlType type, std::vector<Zan::CusConConnection> connections, int nBands = 0)
{
    Zan::CusConCtlDefinition ctl;
    ctl.name = "c";
    ctl.type = type;
    ctl.connections = std::move(connections);
    if (type == CusConCtlType::EqParametric)
        ctl.defaultValueEq = Zan::CusConEqValue::buildZeroEq(nBands);
    return ctl;
}

// Device 7 is an Amp2 amplifier whose live preset has channel 0 on outputs 0 and 1 and channel 1 on output 2.
class ConnectionModelTest : public ::testing::Test
{
protected:
    // The short rescan interval keeps tests that wait for the manager fast. The amplifier must be
    // injected before its sync manager can be looked up, and a failed cast stops the test before
    // livePreset is used.
    void SetUp() override
    {
        manager.setRescanIntervalMs(20);
        devices.injectDevice(&amp);
        auto *syncManager = qobject_cast<Qel::SyncManagerAmp2 *>(devices.syncerForDevice(&amp));
        ASSERT_NE(syncManager, nullptr);
        livePreset = syncManager->preset();
        livePreset->copyStateFrom(GlobalPresets::make({0, 0, 1}, {0, 1, 0}).get(), true);
    }

    // A role without a value reads as an empty string, so "no tooltip" can be compared like any
    // other text.
    QString cell(const ConnectionModel &model, int row, int column, int role = Qt::DisplayRole) const
    {
        return model.index(row, column).data(role).toString();
    }
    // A cell without its own colour gives an invalid QColor, which equals QColor().
    QColor colour(const ConnectionModel &model, int row, int column) const
    {
        return model.index(row, column).data(Qt::ForegroundRole).value<QColor>();
    }

    // Outlives the device manager, whose sync manager still speaks to it when it goes.
    FakeCusConDevice amp{7_uid};
    // The shared test repository is const while the constructor takes a non-const pointer, hence
    // the cast.
    Qel::DeviceManager devices{const_cast<Qel::DCRUniversal *>(projectTestRepository()),
                               QHostAddress(QStringLiteral("127.0.0.1"))};
    // Both models of the device world use the device manager, so they are declared after it and
    // destroyed before it.
    DeviceSelectionModel selection{&devices};
    Manager manager{&devices, nullptr};
    Zan::DPreset *livePreset = nullptr;
    const Qel::StyleHooks &style = Qel::styleHooks();
};

TEST_F(ConnectionModelTest, EmptyConnectionAndChoosingADevice)
{
    ConnectionModel model(control(CusConCtlType::Gain, {}), &selection, &manager, {});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Counts edits: the empty connection, one channel change and two device changes make the 4
    // expected further down.
    QSignalSpy edited(&model, &ConnectionModel::actualDataChanged);
    model.addEmptyConnection();
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(cell(model, 0, 0), QStringLiteral("Click to Select Device..."));
    EXPECT_EQ(colour(model, 0, 0), style.tableFontColourWeak());
    // A new connection starts with device id 0 and the first input. With no device there is no
    // preset to name the channel, so the plain address text is shown.
    EXPECT_EQ(cell(model, 0, 1), addrToDisplayString(input(0)));
    EXPECT_EQ(cell(model, 0, 2), QStringLiteral("-"));
    EXPECT_FALSE(model.isInValidState());
    // The placeholder id 0 is reported like any other id, so users of this set have to expect it.
    EXPECT_EQ(model.controlledDeviceUidEntries(), QSet<Zan::DeviceUniqueId>{0_uid});

    // A channel the device does not offer moves to its first; an unknown device leaves the channel.
    ASSERT_TRUE(model.setData(model.index(0, 1), QVariant::fromValue(TIAddr{Zan::DeviceTag, Zan::InputTag, 40}), Qt::EditRole));
    // Nothing is known about the channels of device 12345, so input 40 can't be checked and is
    // kept. Choosing device 7 below makes the check possible and replaces it with input(0).
    ASSERT_TRUE(model.setData(model.index(0, 0), 12345u, Qt::EditRole));
    EXPECT_EQ(model.buildConnections().at(0).address, (TIAddr{Zan::DeviceTag, Zan::InputTag, 40}));
    EXPECT_FALSE(model.isInValidState());
    ASSERT_TRUE(model.setData(model.index(0, 0), 7u, Qt::EditRole));
    EXPECT_EQ(model.buildConnections().at(0).address, input(0));
    EXPECT_EQ(cell(model, 0, 0), QStringLiteral("Amp7"));
    // The same address as before now shows its outputs and name from the live preset.
    EXPECT_EQ(cell(model, 0, 1), QStringLiteral("1/2: ch0"));
    EXPECT_TRUE(model.isInValidState());
    EXPECT_EQ(model.controlledDevices(), QSet<Zan::Device *>{&amp});
    EXPECT_EQ(edited.count(), 4);

    // Only the edit role on the first two columns edits.
    const struct {
        int column;
        int role;
    } refused[] = {{0, Qt::DisplayRole}, {1, Qt::UserRole}, {2, Qt::EditRole}, {3, Qt::EditRole}};
    // The first two cases have an editable column but the wrong role, the last two the edit role
    // on a column that can't be edited. None may emit an edit signal, so the count stays at 4.
    for (const auto &r : refused)
        EXPECT_FALSE(model.setData(model.index(0, r.column), 9u, r.role)) << r.column << " " << r.role;
    EXPECT_EQ(edited.count(), 4);
    EXPECT_EQ(model.flags(model.index(0, 1)), Qt::ItemIsEnabled);

    // The editors' choices: every channel the device offers, with its name from the preset.
    const QStringList names = model.index(0, 1).data(ConnectionModel::EditorChoicesRole).toStringList();
    const QList<QVariant> addresses = model.index(0, 1).data(ConnectionModel::EditorAddressesRole).toList();
    // The two lists run in parallel: entry 1 of the names belongs to entry 1 of the addresses, so
    // a different length would pair names with wrong channels.
    ASSERT_EQ(names.size(), addresses.size());
    ASSERT_GE(names.size(), 4);
    EXPECT_EQ(names.at(1), QStringLiteral("3: ch1"));
    EXPECT_EQ(addresses.at(1).value<TIAddr>(), input(1));
    EXPECT_EQ(model.index(0, 3).data(ConnectionModel::CellKindRole).toString(), QStringLiteral("button"));

    // The row's remove action removes it; replacing an id nobody has still counts as an edit.
    model.index(0, 3).data(ConnectionModel::CellActionRole).value<QAction *>()->trigger();
    EXPECT_EQ(model.rowCount(), 0);
    model.replaceAllUidEntries(Zan::DeviceUniqueId(99), Zan::DeviceUniqueId(100));
    EXPECT_EQ(edited.count(), 5);
}

TEST_F(ConnectionModelTest, DoubledAndInactiveChannels)
{
    // Rows 0 and 2 share input 0. Input 2 exists but feeds no output, and input 9 is beyond the
    // channels this amplifier offers.
    ConnectionModel model(control(CusConCtlType::Mute, {{7_uid, input(0)}, {7_uid, input(2)}, {7_uid, input(0)}, {7_uid, input(9)}}),
                          &selection, &manager, {});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Both rows of a doubled channel are marked, not just the later one. An empty tip with
    // QColor() means that the row is shown as normal.
    const struct {
        int row;
        const char *tip;
        QColor colour;
    } cases[] = {
        {0, "Channel is connected more than once within this Control", style.alertFontColour()},
        {1, "", QColor()}, // unused by any output, yet available
        {2, "Channel is connected more than once within this Control", style.alertFontColour()},
        {3, "Channel is Inactive", style.tableFontColourWeak()},
    };
    for (const auto &c : cases) {
        // The channel and the free EQ column carry the same tooltip and colour.
        for (int column : {1, 2}) {
            EXPECT_EQ(cell(model, c.row, column, Qt::ToolTipRole), QString::fromLatin1(c.tip)) << c.row;
            EXPECT_EQ(colour(model, c.row, column), c.colour) << c.row;
        }
        EXPECT_EQ(cell(model, c.row, 2), QStringLiteral("-"));
    }
    EXPECT_FALSE(model.isInValidState());
    EXPECT_FALSE(model.allEqsAvailable());
    // A null connection matches no row and must leave the table unchanged.
    model.removeEC(nullptr);
    EXPECT_EQ(model.rowCount(), 4);
    model.removeAll();
    EXPECT_EQ(model.rowCount(), 0);
    // With no rows left nothing can lack bands, so the answer turns to true.
    EXPECT_TRUE(model.allEqsAvailable());
}

TEST_F(ConnectionModelTest, FreeEqBandsCountInstalledPrecedingAndOwnBands)
{
    // An installed controller puts 3 bands on channel 1.
    Zan::CusConDefinition installed(QStringLiteral("Installed"), Qt::red);
    installed.addControl(control(CusConCtlType::EqParametric, {{7_uid, input(1)}}, 3));
    install(amp, installed);
    // Starts the scan now; the result arrives later, so the wait below first sees no syncer at all
    // and then one that may still be incomplete.
    manager.forceFullRescan();
    ASSERT_TRUE(waitFor([&] {
        const DeviceSyncer *syncer = manager.cusConById(installed.id());
        return syncer && syncer->definitionState() == DefinitionState::Complete;
    }));
    // The channel allows 24 bands; 20 are taken by the preset.
    livePreset->itemForAddress(input(1))->resizeChildArray(QStringLiteral("eq"), 20);

    const Zan::CusConCtlDefinition eq = control(CusConCtlType::EqParametric, {{7_uid, input(1)}}, 4);
    ConnectionModel edited(eq, &selection, &manager, {});
    QAbstractItemModelTester tester(&edited, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The controls before the edited one in the same definition take 2 more bands on this channel,
    // though they are not installed yet.
    edited.setPreviousCtls({control(CusConCtlType::EqParametric, {{7_uid, input(1)}}, 2)});
    const Zan::CusConConnection connection{Zan::DeviceUniqueId(7), input(1)};
    // The preset leaves 24 - 20 = 4 bands, the installed controller takes 3 and the preceding
    // control 2, giving -1. Passing false leaves the control's own bands out.
    EXPECT_EQ(edited.nEqsAvailable(connection, false), 4 - 3 - 2);
    // The cell also subtracts the control's own 4 bands: -1 - 4 = -5. A shortage is shown as a
    // negative number, not cut off at 0.
    EXPECT_EQ(cell(edited, 0, 2), QStringLiteral("-5"));
    EXPECT_EQ(cell(edited, 0, 2, Qt::ToolTipRole), QStringLiteral("Not Enough EQs Available on this Channel"));
    EXPECT_EQ(colour(edited, 0, 1), style.alertFontColour());
    EXPECT_FALSE(edited.allEqsAvailable());
    // Without bands of its own the control shows the bare remainder, -1, which is still a
    // shortage.
    edited.setNEqBands(0);
    EXPECT_EQ(cell(edited, 0, 2), QStringLiteral("-1"));

    // The same control of the installed controller: its bands are among those installed.
    ConnectionModel shown(eq, &selection, &manager, installed.id());
    EXPECT_TRUE(shown.isEstablishedCusCon());
    EXPECT_EQ(cell(shown, 0, 2), QStringLiteral("1"));
    // One band is left over, so nothing is short and the tooltip is empty.
    EXPECT_TRUE(shown.allEqsAvailable());
    EXPECT_EQ(cell(shown, 0, 2, Qt::ToolTipRole), QString());

    // A preset change the helper names refreshes the row.
    QSignalSpy changed(&shown, &QAbstractItemModel::dataChanged);
    // Emitted by hand without changing the preset, so the single dataChanged comes from the
    // notification alone.
    emit livePreset->presetChanged();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ConnectionModelTest, DeviceStates)
{
    // Row 0 is on the injected amplifier; row 1 names device 11, which the device manager doesn't
    // know yet.
    ConnectionModel model(control(CusConCtlType::Delay, {{7_uid, input(0)}, {11_uid, input(0)}}), &selection, &manager, {});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // With no device object the name falls back to the id, and an unknown device is treated as
    // offline.
    EXPECT_EQ(cell(model, 1, 0), deviceNameOrId(nullptr, Zan::DeviceUniqueId(11)));
    EXPECT_EQ(cell(model, 1, 0, Qt::ToolTipRole), QStringLiteral("Device is Offline"));
    EXPECT_EQ(colour(model, 1, 0), style.alertFontColour());
    EXPECT_EQ(model.index(1, 0).data(ConnectionModel::UniqueIdRole).toUInt(), 11u);
    // One unreachable device is enough to make the whole model invalid, even though row 0 is fine.
    EXPECT_FALSE(model.isInValidState());

    // A device found later is followed by its rows.
    auto late = std::make_unique<FakeCusConDevice>(11_uid);
    devices.injectDevice(late.get());
    // Created after the injection, so it counts just the signal caused by going offline.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    late->setOnline(false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(cell(model, 1, 0, Qt::ToolTipRole), QStringLiteral("Device is Offline"));
    late->setOnline(true);
    // Device 11 is known and online again and both channels exist, so the model becomes valid
    // without any edit.
    EXPECT_TRUE(model.isInValidState());

    // Whether the preset is syncing at this point is not fixed, so the test reads the link state
    // and expects the busy role to agree with it.
    const auto *syncManager = devices.syncerForDevice(&amp);
    const auto link = syncManager->currentLinkStateForCategory(Qel::AbstractSyncManager::ActivePreset);
    const bool syncing = link == Qel::AbstractSyncManager::LinkState::Syncing;
    EXPECT_EQ(model.index(0, 1).data(ConnectionModel::BusyRole).toBool(), syncing);
    amp.setOnline(false);
    // An offline device is never shown as busy, whatever its link state was before; its row
    // reports the device as offline instead.
    EXPECT_FALSE(model.index(0, 1).data(ConnectionModel::BusyRole).toBool());
    EXPECT_EQ(cell(model, 0, 0, Qt::ToolTipRole), QStringLiteral("Device is Offline"));
    // Gone before the device manager: dropped while still whole.
    late.reset();
}

} // namespace
