/*
 * Tests two channel lists used when connecting controls: the overview of channels across devices,
 * and the selection list for a set of devices. The first fixture injects fake devices into a
 * device manager, and a device selection model passes them on to ChannelOverview, whose names
 * follow the amplifier's live preset. Setting a connection model adds the free EQ count and
 * decides whether the add button is enabled. The second fixture needs no manager: it records row
 * signals as short strings, so a test can compare the exact order and range of each change.
 */
#include "qel/cuscon/channeloverview.h"
#include "qel/cuscon/multidevicechannelselectionmodel.h"
#include "support/deviceids.h"

#include "qel/cuscon/connectionmodel.h"
#include "qel/cuscon/cusconhelpers.h"
#include "qel/cuscon/deviceselectionmodel.h"
#include "support/globalpresets.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/device/firmwareversionnumber.h"
#include "zan/preset/dpreset.h"

#include "channeladdresses.h"
#include "support/fakecusconpeer.h"

#include "support/projecttestsupport.h"
#include "zan/preset/treetags.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qel::Cus;
using Zan::CusConCtlType;
using Zan::TIAddr;

namespace {

// Only a parametric EQ gets a default EQ value, here with 2 bands; for other types the band count
// plays no part.
Zan::CusConCtlDefinition control(CusConCtlType type)
{
    Zan::CusConCtlDefinition ctl;
    ctl.type = type;
    if (type == CusConCtlType::EqParametric)
        ctl.defaultValueEq = Zan::CusConEqValue::buildZeroEq(2);
    return ctl;
}

// Device 7 is an Amp2 amplifier with four named channels; device 9 is of the Jov family.
class ChannelOverviewTest : public ::testing::Test
{
protected:
    // The amplifier has to be injected first, as its sync manager and live preset are looked up
    // through the device manager. If the cast fails, the fatal assertion keeps the test body from
    // running with a null livePreset.
    void SetUp() override
    {
        devices.injectDevice(&amp);
        devices.injectDevice(&jov);
        auto *syncManager = qobject_cast<Qel::SyncManagerAmp2 *>(devices.syncerForDevice(&amp));
        ASSERT_NE(syncManager, nullptr);
        livePreset = syncManager->preset();
        livePreset->copyStateFrom(GlobalPresets::make({0, 0, 1}, {0, 1, 0}).get(), true);
    }

    // Collects the display text of one column from top to bottom, so a whole column can be
    // compared at once.
    QStringList column(const QAbstractItemModel &model, int column) const
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.index(row, column).data().toString();
        return texts;
    }

    // Members are destroyed in reverse order, so the fakes outlive the device manager that holds
    // pointers to them, and the manager outlives the selection model.
    FakeCusConDevice amp{7_uid};
    FakeCusConDevice jov{9_uid, 150_dti};
    Qel::DeviceManager devices{const_cast<Qel::DCRUniversal *>(projectTestRepository()),
                               QHostAddress(QStringLiteral("127.0.0.1"))};
    DeviceSelectionModel selection{&devices};
    // Belongs to the amplifier's sync manager; the tests only write through it.
    Zan::DPreset *livePreset = nullptr;
};

TEST_F(ChannelOverviewTest, ListsTheInputsOfAmp2DevicesOnly)
{
    ChannelOverview overview(&selection);
    // Checks the model's signals and indexes against Qt's rules during the whole test and aborts
    // on the first violation.
    QAbstractItemModelTester tester(&overview, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(column(overview, 0), (QStringList{"Amp7", "Amp7", "Amp7", "Amp7"}));
    // Active channels start with the outputs they feed, counted from 1: input 0 feeds outputs 0
    // and 1 and so reads "1/2". Inactive ones show their own number, also from 1, so input(2) is
    // "#3". No row comes from the Jov device.
    EXPECT_EQ(column(overview, 1),
              (QStringList{"1/2: ch0", "3: ch1", "<inactive channel #3>", "<inactive channel #4>"}));
    EXPECT_EQ(column(overview, 2), (QStringList{"-", "-", "-", "-"}));
    EXPECT_EQ(overview.addrForRow(3), input(3));
    EXPECT_EQ(overview.deviceForRow(3), &amp);
    EXPECT_TRUE(overview.isActiveChannel(1));
    EXPECT_FALSE(overview.isActiveChannel(2));
    // Without a connection model there is nothing to add a channel to, so the button cell is
    // disabled.
    EXPECT_EQ(overview.flags(overview.index(0, 3)), Qt::NoItemFlags);

    QSignalSpy requested(&overview, &ChannelOverview::addChannelRequested);
    // The cell's action carries its row along: triggering row 1 must name the amplifier and
    // input(1).
    overview.index(1, 3).data(ChannelOverview::CellActionRole).value<QAction *>()->trigger();
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).value<Zan::Device *>(), &amp);
    EXPECT_EQ(requested.at(0).at(1).value<TIAddr>(), input(1));

    // Renaming a channel rebuilds the table; other values do not.
    QSignalSpy reset(&overview, &QAbstractItemModel::modelReset);
    livePreset->writeValue(input(2).child(Zan::NameTag), QStringLiteral("fill"), false);
    EXPECT_EQ(reset.count(), 1);
    // A mute changes neither a name nor the routing, so the reset count stays at 1.
    livePreset->writeValue(output(0).child(Zan::MuteTag), true, false);
    EXPECT_EQ(reset.count(), 1);
    // Output 2 moves from input 1 to input 2. Routing is part of the displayed name, so this
    // resets the table again, and the channel just renamed becomes active as "3: fill".
    livePreset->writeValue(output(2).child(Zan::InputRefTag), 2, false);
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(overview.index(2, 1).data().toString(), QStringLiteral("3: fill"));
}

TEST_F(ChannelOverviewTest, FreeEqsAndButtonsFollowTheConnectionModel)
{
    ChannelOverview overview(&selection);
    Manager *noManager = nullptr;
    // A gain control uses no EQ bands, so the free EQ column stays at "-" even with a connection
    // model set.
    ConnectionModel gains(control(CusConCtlType::Gain), &selection, noManager, {});
    overview.setConnModel(&gains);
    EXPECT_EQ(column(overview, 2), (QStringList{"-", "-", "-", "-"}));

    // Held by pointer so that it can be destroyed while the overview still exists. The controller
    // id is spelled out as QByteArray() because make_unique can't forward an empty brace list.
    auto eqs = std::make_unique<ConnectionModel>(control(CusConCtlType::EqParametric), &selection, noManager,
                                                 QByteArray());
    overview.setConnModel(eqs.get());
    // The edited control's own bands are left out: the whole channel is free.
    EXPECT_EQ(overview.index(0, 2).data().toString(), QStringLiteral("24"));

    QSignalSpy changed(&overview, &QAbstractItemModel::dataChanged);
    // Stops one short of the limit: the button must still be enabled with one place left, and the
    // next connection must disable it.
    for (int n = 0; n < ChannelOverview::MaxConnections - 1; ++n)
        eqs->addEmptyConnection();
    EXPECT_EQ(overview.flags(overview.index(0, 3)), Qt::ItemIsEnabled);
    EXPECT_GE(changed.count(), 31);
    eqs->addEmptyConnection();
    EXPECT_EQ(overview.flags(overview.index(0, 3)), Qt::NoItemFlags);
    EXPECT_EQ(overview.flags(overview.index(0, 0)), Qt::NoItemFlags);

    // A connection model that goes is forgotten.
    eqs.reset();
    // Nobody called setConnModel() again; the overview has to notice the destruction itself and
    // show the same "-" as with no model.
    EXPECT_EQ(overview.index(0, 2).data().toString(), QStringLiteral("-"));
}

// A Jov module whose firmware takes controllers offers every channel a controller reaches, inputs and
// outputs, after the amplifier's; one whose firmware takes none is not listed.
TEST_F(ChannelOverviewTest, ListsEveryChannelOfAModuleThatTakesControllers)
{
    FakeCusConDevice module{11_uid, 154_dti};
    // The version is set before the device is injected, so the overview sees it when the device
    // appears. 0.103 takes controllers and 0.101 does not.
    module.data.data().firmwareVersion = Zan::FirmwareVersionNumber(0, 103, 0, 0).toUint32();
    FakeCusConDevice oldModule{12_uid, 154_dti};
    oldModule.data.data().firmwareVersion = Zan::FirmwareVersionNumber(0, 101, 0, 0).toUint32();
    ChannelOverview overview(&selection);
    QAbstractItemModelTester tester(&overview, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Injected after the overview was built, so its rows must come from following the selection
    // model, not from the constructor.
    devices.injectDevice(&module);
    devices.injectDevice(&oldModule);
    // Four amplifier inputs and eight module channels make 12 rows; device 12 must not appear.
    EXPECT_EQ(column(overview, 0).join(','), QStringLiteral("Amp7,Amp7,Amp7,Amp7,Amp11,Amp11,Amp11,Amp11,Amp11,Amp11,Amp11,Amp11"));
    EXPECT_EQ(column(overview, 1).mid(4), (QStringList{"Input 1", "Input 2", "Input 3", "Input 4", "Output 1",
                                                      "Output 2", "Output 3", "Output 4"}));
    ASSERT_EQ(overview.rowCount(), 12);
    // Row 11 is 4 amplifier rows + 4 module inputs + 3, hence output(3). In the same way row 8
    // below is output(0).
    EXPECT_EQ(overview.deviceForRow(11), &module);
    EXPECT_EQ(overview.addrForRow(11), output(3));

    QSignalSpy requested(&overview, &ChannelOverview::addChannelRequested);
    overview.index(8, 3).data(ChannelOverview::CellActionRole).value<QAction *>()->trigger();
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).value<Zan::Device *>(), &module);
    EXPECT_EQ(requested.at(0).at(1).value<TIAddr>(), output(0));
    // A table built later lists the module too.
    EXPECT_EQ(ChannelOverview(&selection).rowCount(), 12);
}

// Turns row signals into text: "-0..0" is a removal of row 0 and "+2..3" an insertion of rows 2 to
// 3. The numbers are those valid at the moment of the signal, so they depend on the changes before
// it.
class MultiDeviceChannelsTest : public ::testing::Test
{
protected:
    QStringList events;
    MultiDeviceChannelSelectionModel model{CusConCtlType::Gain};

    void SetUp() override
    {
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex &, int first, int last) {
            events << QStringLiteral("-%1..%2").arg(first).arg(last);
        });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex &, int first, int last) {
            events << QStringLiteral("+%1..%2").arg(first).arg(last);
        });
    }

    // Reads the addresses through the model's role, so the tests see what a view would see.
    QVector<TIAddr> rows() const
    {
        QVector<TIAddr> channels;
        for (int row = 0; row < model.rowCount(); ++row)
            channels << model.index(row).data(MultiDeviceChannelSelectionModel::AddressRole).value<TIAddr>();
        return channels;
    }
};

TEST_F(MultiDeviceChannelsTest, FewestRemovalsAndInsertions)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    FakeCusConDevice amp2{7_uid};
    FakeCusConDevice module154{8_uid, 154_dti};
    FakeCusConDevice jov{9_uid, 150_dti};

    // A B C D with B and D among the Amp2 channels: A goes at row 0, C at row 1, the rest comes after D.
    const QVector<TIAddr> start{output(9), input(0), output(8), input(1)};
    model.insertChannels(start, 0, 0, 4);
    // Drops the insertion that set up the start list, leaving only what setDevices() does.
    events.clear();
    model.setDevices({&amp2});
    // Removing A leaves B C D, so C is then at row 1; removing it leaves B D at rows 0 and 1, and
    // the two missing inputs follow as rows 2 to 3. B and D are never removed and reinserted,
    // which would lose a view's selection on them.
    EXPECT_EQ(events, (QStringList{"-0..0", "-1..1", "+2..3"}));
    EXPECT_EQ(rows(), (QVector<TIAddr>{input(0), input(1), input(2), input(3)}));
    EXPECT_EQ(model.index(0).data().toString(), Qel::Cus::addrToDisplayString(input(0)));

    events.clear();
    // The same devices again must cause no row change at all.
    model.setDevices({&amp2});
    EXPECT_TRUE(events.isEmpty());

    model.setDevices({&jov});
    const int nJov = model.rowCount();
    ASSERT_GT(nJov, 4);
    events.clear();
    model.setDevices({&jov, &module154}); // fewer outputs: the last ones go in one removal
    // The channels left for both devices fill rows 0 to 7, ending with output(3). Everything
    // behind them goes at once: with 12 rows before, the event would be "-8..11".
    EXPECT_EQ(events, (QStringList{QStringLiteral("-%1..%2").arg(8).arg(nJov - 1)}));
    EXPECT_EQ(rows().last(), output(3));

    events.clear();
    model.setDevices({});
    // One removal for the whole list, which also confirms that 8 rows were left.
    EXPECT_EQ(events, (QStringList{"-0..7"}));
}

} // namespace
