// The DSP channel list of the auto-EQ apply page over the filled scenario: rows per EQ channel in
// device and channel order, the sync-state cells following the amplifiers' mapped devices, reloads.

#include "app/system/kit/dspchanneloverviewmodel.h"

#include "qel/mapping/abstractmappeddevice.h"
#include "qel/mapping/devicemapper.h"
#include "qel/mapping/systemconnecteddevicesmodel.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/preset/devoutputs.h"
#include "qel/store/kepenums.h"
#include "zan/preset/dpreset.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/devicemanager.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <QAbstractItemModelTester>
#include <QHostAddress>
#include <QSignalSpy>

#include <algorithm>

#include <memory>

namespace {

using State = Qel::Kep::SyncState;

// A mapped device whose state the test sets.
class StateOnlyMappedDevice : public Qel::AbstractMappedDevice
{
public:
    using AbstractMappedDevice::AbstractMappedDevice;
    // With no sync areas and the hooks below left empty, these overrides change no state
    // themselves; the tests move it through setState().
    int nSyncAreas() const override { return 0; }
    bool isAreaInSync(int) const override { return true; }

protected:
    void syncPresetUpInternal() override {}
    void onPhDevDataChanged() override {}
    void onPhDevActivePresetChanged() override {}
    void onSyncerStateChanged() override {}
    void syncDbDevChangeToPh(const QString &) override {}
    void disableSync() override {}
    bool setSyncer(Qel::AbstractSyncManager *) override { return false; }
    void notifySyncerInSync() override {}
};

// Puts a connected devices model over the filled scenario, with mapped devices that do no syncing.
// The tests shape the amplifier's channels, build the overview model on top and change the state
// of the device that mapped() returns.
class DspChannelOverviewTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The makers are static and shared by the whole process, so they are kept here and put
        // back in TearDown(); otherwise later tests would get the state-only devices.
        oldMakers = Qel::DeviceMapper::makers();
        Qel::DeviceMapper::Makers makers;
        // Only the first-generation amplifier gets a mapped device: the other kinds have none here.
        makers.amplifier = [](Qel::AmplifierObject *object, Qel::DeviceMapper *mapper) {
            return new StateOnlyMappedDevice(object, mapper);
        };
        // Must come before the connected devices model is made, so that its mapper works with
        // these makers from the start.
        Qel::DeviceMapper::setMakers(makers);
        connected = std::make_unique<Qel::SystemConnectedDevicesModel>(&deviceManager(), &scenario.manager(), nullptr);
    }
    void TearDown() override
    {
        // Destroyed while the device manager and the scenario it refers to still exist, and before
        // the old makers return.
        connected.reset();
        Qel::DeviceMapper::setMakers(oldMakers);
        AppTest::TearDown();
    }

    Qel::DevicesModel *devices() const { return scenario.manager().part<Qel::DevicesModel>(); }
    // Goes from id to row to object, as the devices model hands out its objects by row.
    Qel::DeviceObject *device(int id) const { return devices()->deviceObject(devices()->rowById(id)); }
    Qel::AbstractMappedDevice *mapped(int id) const { return connected->mapper()->mappedDevice(device(id)); }

    // Built with the fixture object, so it exists before SetUp() runs and outlives TearDown().
    ScenarioFixture scenario{ScenarioFixture::Kind::Filled};
    Qel::DeviceMapper::Makers oldMakers;
    std::unique_ptr<Qel::SystemConnectedDevicesModel> connected;
};

// The Jov amplifier's preset with inputs 0 and 1 and outputs 0 to 3, each with one EQ but those listed.
void shapeJovChannels(Qel::DeviceObject *amp, const QStringList &withoutEq = {})
{
    Zan::DPreset *preset = amp->preset();
    ASSERT_TRUE(preset);
    // Only the number of outputs is set; inputs 0 and 1 are taken as the preset has them.
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag, 4);
    for (const Zan::Tag &kind : {Zan::InputTag, Zan::OutputTag}) {
        for (int i = 0; i < (kind == Zan::InputTag ? 2 : 4); ++i) {
            const Zan::TIAddr channel{Zan::DeviceTag, kind, i};
            // Channels are matched by their address text, such as /device[0]/input[1]. Writing 0
            // also removes an EQ left by an earlier call, so a test can reshape the same
            // amplifier.
            preset->setNChildren(channel, Zan::EqTag, withoutEq.contains(channel.toString()) ? 0 : 1);
        }
    }
}

// Keeps the model's row order, so comparing the list checks the order too. A null device collects
// the rows whose device is gone.
QStringList rowsOf(const DspChannelOverviewModel &model, const Qel::DeviceObject *device)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.deviceForRow(row) == device)
            rows << model.addrForRow(row).toString();
    }
    return rows;
}

TEST_F(DspChannelOverviewTest, OneRowPerEqChannelInChannelOrder)
{
    Qel::DeviceObject *amp = device(scenario.filled().jovAmp);
    shapeJovChannels(amp);
    DspChannelOverviewModel model(&scenario.manager(), connected.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // Inputs come before outputs, each by rising index: 2 + 4 = 6 rows.
    const QStringList six{"/device[0]/input[0]", "/device[0]/input[1]", "/device[0]/output[0]",
                          "/device[0]/output[1]", "/device[0]/output[2]", "/device[0]/output[3]"};
    EXPECT_EQ(rowsOf(model, amp), six);
    // Rows of one device are contiguous, devices in the order of the DSP devices.
    int previous = -1;
    // Holds each device once, in order of appearance. With rows A, A, B, A the fourth fails,
    // because A is already listed but is not the last entry.
    QVector<Qel::DeviceObject *> seen;
    for (int row = 0; row < model.rowCount(); ++row) {
        Qel::DeviceObject *d = model.deviceForRow(row);
        if (seen.isEmpty() || seen.last() != d) {
            ASSERT_FALSE(seen.contains(d)) << row;
            const int at = devices()->dspDevices().indexOf(d);
            // Starting from -1 lets index 0 pass, while a device missing from the DSP list, for
            // which indexOf gives -1, fails.
            EXPECT_GT(at, previous);
            previous = at;
            seen << d;
        }
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        Qel::DeviceObject *d = model.deviceForRow(row);
        EXPECT_EQ(index.data().toString(),
                  d->name() + QStringLiteral(": ") + Qel::Dev::nameForChannel(d->preset(), model.addrForRow(row)));
        EXPECT_EQ(index.data(DspChannelOverviewModel::DeviceRole).value<Qel::DeviceObject *>(), d);
        EXPECT_EQ(index.data(DspChannelOverviewModel::AddressRole).value<Zan::TIAddr>(), model.addrForRow(row));
        // This holds for the amplifier's rows as well: it has a mapped device here, but no test
        // state has been set on it.
        EXPECT_EQ(index.data(DspChannelOverviewModel::SyncStateRole).value<State>(), State::Unmapped);
        // A role for which the model has no data gives an invalid variant.
        EXPECT_FALSE(index.data(Qt::UserRole + 3).isValid());
    }
    // Despite its name this is a position in the list of devices, not a model row; a value below
    // the size means that the amplifier was found.
    const int ampRow = int(std::find_if(seen.begin(), seen.end(), [&](auto *d) { return d == amp; }) - seen.begin());
    EXPECT_LT(ampRow, seen.size());
    EXPECT_TRUE(model.index(model.rowCount() - 1).data().toString().contains(QStringLiteral(": ")));

    // A channel without an EQ has no row.
    shapeJovChannels(amp, {QStringLiteral("/device[0]/input[1]"), QStringLiteral("/device[0]/output[2]")});
    // Attached after the reshaping, so the one reset counted comes from reload().
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.reload();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(rowsOf(model, amp),
              (QStringList{"/device[0]/input[0]", "/device[0]/output[0]", "/device[0]/output[1]", "/device[0]/output[3]"}));
}

TEST_F(DspChannelOverviewTest, TheSyncStateCellsFollowTheAmplifiersMappedDevice)
{
    Qel::DeviceObject *amp = device(scenario.filled().jovAmp);
    shapeJovChannels(amp);
    DspChannelOverviewModel model(&scenario.manager(), connected.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Qel::AbstractMappedDevice *link = mapped(scenario.filled().jovAmp);
    ASSERT_TRUE(link);
    int first = -1;
    // Runs from the end, so the last assignment leaves the amplifier's lowest row in first.
    for (int row = model.rowCount() - 1; row >= 0; --row) {
        if (model.deviceForRow(row) == amp)
            first = row;
    }
    ASSERT_GE(first, 0);

    // Reloaded twice: still one announcement per change.
    model.reload();
    // If each reload added another connection to the mapped device, one state change would be
    // announced several times.
    model.reload();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    link->setState(State::ReadyToSync);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), first);
    // One signal spans all six channels, from first to first + 5, and names only the sync state
    // role.
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), first + 5);
    EXPECT_EQ(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{DspChannelOverviewModel::SyncStateRole});
    // Offset 3 is output 1, after two inputs and output 0: a row inside the range, not at its
    // edge.
    EXPECT_EQ(model.index(first + 3).data(DspChannelOverviewModel::SyncStateRole).value<State>(), State::ReadyToSync);
    link->setState(State::InSync);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(DspChannelOverviewTest, AnAmplifierWithoutEqChannelsAnnouncesNothing)
{
    Qel::DeviceObject *amp = device(scenario.filled().jovAmp);
    shapeJovChannels(amp, {QStringLiteral("/device[0]/input[0]"), QStringLiteral("/device[0]/input[1]"),
                           QStringLiteral("/device[0]/output[0]"), QStringLiteral("/device[0]/output[1]"),
                           QStringLiteral("/device[0]/output[2]"), QStringLiteral("/device[0]/output[3]")});
    DspChannelOverviewModel model(&scenario.manager(), connected.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(rowsOf(model, amp).isEmpty());
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The mapped device still exists and changes its state, but without rows there is no range to
    // announce.
    mapped(scenario.filled().jovAmp)->setState(State::Offline);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(DspChannelOverviewTest, ADestroyedDeviceGivesNothingButANullDevice)
{
    Qel::DeviceObject *amp = device(scenario.filled().jovAmp);
    shapeJovChannels(amp);
    DspChannelOverviewModel model(&scenario.manager(), connected.get());
    const int n = model.rowCount();
    int row = -1;
    // Stops at the first hit, so row is the amplifier's first channel.
    for (int r = 0; r < n && row < 0; ++r) {
        if (model.deviceForRow(r) == amp)
            row = r;
    }
    ASSERT_GE(row, 0);
    amp->remove();
    // The object goes once its removal is through.
    ASSERT_TRUE(waitFor([&] { return model.deviceForRow(row) == nullptr; }));
    // The removal alone takes no rows away: they stay, with a null device, until reload(). That
    // keeps the row found above valid for the checks that follow.
    ASSERT_EQ(model.rowCount(), n);
    const QModelIndex index = model.index(row);
    EXPECT_EQ(index.data().toString(), QString());
    EXPECT_EQ(index.data(DspChannelOverviewModel::DeviceRole).value<Qel::DeviceObject *>(), nullptr);
    // The address is withheld too, although the channel had one; only the text and device cells
    // still give a value, an empty string and a null pointer.
    EXPECT_FALSE(index.data(DspChannelOverviewModel::AddressRole).isValid());
    EXPECT_FALSE(index.data(DspChannelOverviewModel::SyncStateRole).isValid());
    model.reload();
    // After the reload no row is left without a device.
    EXPECT_TRUE(rowsOf(model, nullptr).isEmpty());
}

// Uses its own empty scenario and device manager instead of the fixture's filled one. They are
// declared before the models that refer to them, so they are destroyed after them.
TEST(DspChannelOverviewEmptyTest, AScenarioWithoutDspDevicesGivesNoRows)
{
    ScenarioFixture empty(ScenarioFixture::Kind::Empty);
    Qel::DeviceManager deviceManager(nullptr, QHostAddress(QHostAddress::LocalHost));
    Qel::SystemConnectedDevicesModel connected(&deviceManager, &empty.manager(), nullptr);
    DspChannelOverviewModel model(&empty.manager(), &connected);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.reload();
    // The reset is sent even when there were no rows before and there are none after.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
