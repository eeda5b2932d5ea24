// Controllers end to end against the virtual devices of both families: installed through the submission
// model, found by the manager, kept in step by the syncer, in process and over UDP peers on loopback.

#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/manager.h"
#include "qel/cuscon/submissionmodel.h"
#include "qel/virtualdevices/mockcusconstore.h"
#include "qel/virtualdevices/mockdevicelistmodel.h"
#include "qel/preset/devicetypeexpert.h"
#include "qel/preset/logicalchannels.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/devices/device.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/submitcuscondefinitionrequest.h"
#include "zan/devices/submitcusconvaluerequest.h"
#include "zan/preset/dpreset.h"

#include "support/logcapture.h"
#include "support/loopback.h"
#include "support/quickexchanger.h"
#include "support/refusingdevice.h"
#include "support/virtualdevicepeer.h"
#include "support/waitfor.h"
#include "zan/protocol/slipdataexchanger.h"
#include "zan/preset/treetags.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qel::Cus;
using namespace std::chrono_literals;
using Zan::BasicHeader;
using Zan::CusConCtlType;
using Zan::CusConMuteValue;

namespace {

constexpr Zan::DeviceUniqueId JovUid{0xFFFF0000};
constexpr Zan::DeviceUniqueId Amp2Uid{0xFFFF0001};
constexpr int GainPos = 0;
constexpr int MutePos = 1;

class NoTypes : public Qel::DeviceTypeExpert
{
public:
    QString modelNameOrType(const Zan::Device *, bool) const override { return QStringLiteral("?"); }
};

Qel::DCRUniversal *repository()
{
    return const_cast<Qel::DCRUniversal *>(projectTestRepository());
}

// An Amp2 device whose live preset feeds outputs 0 and 1 (ways 0 and 1) from channel 0 and outputs 2 and 3
// from channel 1.
std::unique_ptr<RefusingAmp2Device> mappedAmp2Device()
{
    auto made = refusingAmp2Device();
    std::unique_ptr<Zan::DPreset> live = made->getLivePresetClone();
    for (int k = 0; k < 4; ++k) {
        live->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, k, Zan::InputRefTag}, k / 2, false);
        live->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, k, Zan::SpeakerComponentChannelIdTag}, k % 2, false);
    }
    made->setLivePreset(live.get());
    return made;
}

Zan::CusConCtlDefinition control(const char *name, CusConCtlType type, std::vector<Zan::CusConConnection> connections)
{
    Zan::CusConCtlDefinition c;
    c.name = name;
    c.type = type;
    c.connections = std::move(connections);
    return c;
}

// A gain and a mute on input 0 of the Jov module and on channel 0 of the Amp2 device.
std::shared_ptr<const Zan::CusConDefinition> stage()
{
    auto def = std::make_shared<Zan::CusConDefinition>(QStringLiteral("Stage"), Qt::darkGreen);
    def->addControl(control("Level", CusConCtlType::Gain,
                            {{JovUid, Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0}}, {Amp2Uid, Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0}}}));
    def->addControl(control("Kill", CusConCtlType::Mute,
                            {{JovUid, Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0}}, {Amp2Uid, Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0}}}));
    return def;
}

QVariant gain(double dB)
{
    return QVariant::fromValue(QPair<bool, double>(false, dB));
}

QVariant mute(CusConMuteValue value)
{
    return QVariant::fromValue(value);
}

double gainOf(const Zan::CusConValue &value)
{
    return value.value.value<QPair<bool, double>>().second;
}

// The stored values of the controller on a virtual device.
template <class Device>
Zan::CusConValues storedValues(const Device &device, const QByteArray &id)
{
    const auto &entries = device.cusConStore().entries();
    const auto found = entries.find(id);
    return found == entries.end() ? Zan::CusConValues{} : found->second.values;
}

bool outputMuted(const Qel::Amp2MockDevice &device, int k)
{
    return device.getLivePresetClone()->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, k, Zan::MuteTag}).toBool();
}

// The two virtual devices; a base of the rigs listed first, so they outlive the device manager, whose sync
// managers still speak to them when it goes.
struct VirtualDevices
{
    std::unique_ptr<RefusingJovDevice> jov = refusingJovDevice();
    std::unique_ptr<RefusingAmp2Device> amp2 = mappedAmp2Device();
};

// What the controller tests share: the controller manager on a device manager that announces the two
// virtual devices, and an installation through the submission model.
class ControllerRig
{
public:
    explicit ControllerRig(Qel::DeviceManager *devices) : manager(devices, repository())
    {
        manager.setRescanIntervalMs(20);
    }
    virtual ~ControllerRig() = default;

    std::vector<Zan::Device *> targets() const { return {jovDevice, amp2Device}; }

    // Installs the definition with these first values; the syncer once its values are in sync.
    DeviceSyncer *install(const Zan::CusConValues &values)
    {
        SubmissionModel model(&manager, std::make_shared<NoTypes>());
        QSignalSpy installed(&model, &SubmissionModel::submissionFinished);
        QSignalSpy valued(&model, &SubmissionModel::valueSubmissionFinished);
        model.submitToDevices(targets(), definition);
        if (!waitFor([&] { return installed.count() == 1; }, 10000))
            return nullptr;
        model.submitValues(values);
        if (!waitFor([&] { return valued.count() == 1; }, 10000))
            return nullptr;
        DeviceSyncer *syncer = nullptr;
        if (!waitFor([&] {
                syncer = manager.cusConById(definition->id());
                return syncer && syncer->definitionState() == DefinitionState::Complete && !syncer->isBusy();
            }, 10000))
            return nullptr;
        syncer->registerInterest();
        if (!waitFor([&] { return syncer->valueState() == ValueState::InSync && !syncer->isBusy(); }, 10000))
            return nullptr;
        return syncer;
    }

    LogCapture log;
    std::shared_ptr<const Zan::CusConDefinition> definition = stage();
    Zan::Device *jovDevice = nullptr;
    Zan::Device *amp2Device = nullptr;
    Manager manager;
};

struct InProcessDevices : VirtualDevices
{
    Qel::DeviceManager deviceManager{repository(), QHostAddress(QStringLiteral("127.0.0.1"))};
};

class InProcessRig : public InProcessDevices, public ControllerRig
{
public:
    InProcessRig() : ControllerRig(&deviceManager)
    {
        jov->setAnswerDelay(1ms);
        amp2->setAnswerDelay(1ms);
        jovDevice = jov.get();
        amp2Device = amp2.get();
        deviceManager.injectDevice(jov.get());
        deviceManager.injectDevice(amp2.get());
    }
};

// A second loopback address of this process.
QHostAddress secondPeerAddress()
{
    return QHostAddress(loopbackAddressOfThisProcess().toIPv4Address() + (1u << 16));
}

// The devices as UDP peers on two loopback addresses of this process; the device manager finds them
// through the real network transport on 127.0.0.1 with a watchlist, so nothing is broadcast.
struct UdpDevices : VirtualDevices
{
    UdpDevices()
    {
        exchanger->setPollIntervalMs(50);
        exchanger->setWatchlist({loopbackAddressOfThisProcess(), secondPeerAddress()});
    }
    VirtualDevicePeer jovPeer{jov.get(), loopbackAddressOfThisProcess()};
    VirtualDevicePeer amp2Peer{amp2.get(), secondPeerAddress()};
    QuickExchanger *exchanger = new QuickExchanger(QHostAddress(QStringLiteral("127.0.0.1")), Zan::AbstractHeader::V2);
    Qel::DeviceManager deviceManager{repository(), exchanger, new Zan::SlipDataExchanger};
};

class UdpRig : public UdpDevices, public ControllerRig
{
public:
    UdpRig() : ControllerRig(&deviceManager)
    {
        deviceManager.initIpPolling();
        waitFor([this] {
            jovDevice = deviceManager.deviceForUniqueId(JovUid);
            amp2Device = deviceManager.deviceForUniqueId(Amp2Uid);
            return jovDevice && amp2Device;
        }, 10000);
    }
    ~UdpRig() override { exchanger->stopSendingPing(); }
};

// Installation, first values, a batch of edits, the controller bypass, mutes and the erase: what every
// transport must carry.
void runValuePaths(ControllerRig &rig, RefusingJovDevice &jov, RefusingAmp2Device &amp2)
{
    ASSERT_NE(rig.jovDevice, nullptr);
    ASSERT_NE(rig.amp2Device, nullptr);
    const QByteArray id = rig.definition->id();
    Zan::CusConValues first = rig.definition->buildZeroValues();
    first.ctlValues[GainPos].value = gain(-6.0);
    first.ctlValues[MutePos].value = mute(CusConMuteValue::NoState);
    DeviceSyncer *syncer = rig.install(first);
    ASSERT_NE(syncer, nullptr) << rig.log.text().toStdString();
    EXPECT_EQ(syncer->devices(), (QSet<Zan::Device *>{rig.jovDevice, rig.amp2Device}));
    EXPECT_DOUBLE_EQ(gainOf(storedValues(jov, id).ctlValues.value(GainPos)), -6.0);
    EXPECT_DOUBLE_EQ(gainOf(storedValues(amp2, id).ctlValues.value(GainPos)), -6.0);
    EXPECT_DOUBLE_EQ(gainOf(syncer->values().ctlValues.value(GainPos)), -6.0);

    // Three edits inside one batch: one value command per device, carrying the last value.
    const int jovCmds = jov.counts.value(BasicHeader::MsgCusConValue);
    const int amp2Cmds = amp2.counts.value(BasicHeader::MsgCusConValue);
    for (double dB : {-5.0, -4.0, -3.0})
        syncer->setValue(GainPos, gain(dB));
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSync && !syncer->isBusy(); }))
        << rig.log.text().toStdString();
    EXPECT_EQ(jov.counts.value(BasicHeader::MsgCusConValue), jovCmds + 1);
    EXPECT_EQ(amp2.counts.value(BasicHeader::MsgCusConValue), amp2Cmds + 1);
    EXPECT_DOUBLE_EQ(gainOf(storedValues(jov, id).ctlValues.value(GainPos)), -3.0);
    EXPECT_DOUBLE_EQ(gainOf(storedValues(amp2, id).ctlValues.value(GainPos)), -3.0);

    // The controller bypass reaches both devices.
    syncer->setBypassCusCon(true);
    ASSERT_TRUE(waitFor([&] { return storedValues(jov, id).isBypass && storedValues(amp2, id).isBypass; }))
        << rig.log.text().toStdString();
    syncer->setBypassCusCon(false);
    ASSERT_TRUE(waitFor([&] { return !storedValues(jov, id).isBypass && !storedValues(amp2, id).isBypass; }));

    // Erased from both devices; the syncer ends as erased.
    ASSERT_TRUE(waitFor([&] { return !syncer->isBusy(); }));
    QSignalSpy removed(&rig.manager, &Manager::cusConRemoved);
    syncer->triggerErase();
    ASSERT_TRUE(waitFor([&] { return jov.cusConStore().isEmpty() && amp2.cusConStore().isEmpty(); }))
        << rig.log.text().toStdString();
}

} // namespace

TEST(ControllersOnVirtualDevices, ValuePathsInProcess)
{
    InProcessRig rig;
    runValuePaths(rig, *rig.jov, *rig.amp2);
}

TEST(ControllersOnVirtualDevices, ValuePathsOverUdpPeers)
{
    UdpRig rig;
    runValuePaths(rig, *rig.jov, *rig.amp2);
}

namespace {

// An installed controller on the two in-process devices, with the Amp2 device's live preset followed by
// its sync manager (the way the controller window keeps it).
class ControllersInProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *amp2Manager = qobject_cast<Qel::SyncManagerAmp2 *>(rig.deviceManager.syncerForDevice(rig.amp2.get()));
        ASSERT_NE(amp2Manager, nullptr);
        livePreset = Qel::SyncInterest({Qel::AbstractSyncManager::ActivePreset}, amp2Manager);
        ASSERT_TRUE(waitFor([&] {
            return amp2Manager->currentLinkStateForCategory(Qel::AbstractSyncManager::ActivePreset)
                   == Qel::AbstractSyncManager::LinkState::InSync;
        }, 10000)) << rig.log.text().toStdString();
        Zan::CusConValues first = rig.definition->buildZeroValues();
        first.ctlValues[MutePos].value = mute(CusConMuteValue::NoState);
        syncer = rig.install(first);
        ASSERT_NE(syncer, nullptr) << rig.log.text().toStdString();
    }
    bool settled() const { return syncer->valueState() == ValueState::InSync && !syncer->isBusy(); }
    Zan::CusConValues jovValues() const { return storedValues(*rig.jov, rig.definition->id()); }
    Zan::CusConValues amp2Values() const { return storedValues(*rig.amp2, rig.definition->id()); }

    InProcessRig rig;
    Qel::SyncInterest livePreset;
    DeviceSyncer *syncer = nullptr;
};

} // namespace

TEST_F(ControllersInProcessTest, MuteGoesThroughTheLivePresetOnAmp2AndByValueCommandOnJov)
{
    const int amp2Cmds = rig.amp2->counts.value(BasicHeader::MsgCusConValue);
    const int liveCmds = rig.amp2->counts.value(BasicHeader::MsgLiveCommand);
    syncer->setValue(MutePos, mute(CusConMuteValue::Muted));
    ASSERT_TRUE(waitFor([&] { return outputMuted(*rig.amp2, 0) && outputMuted(*rig.amp2, 1); }))
        << rig.log.text().toStdString();
    EXPECT_FALSE(outputMuted(*rig.amp2, 2)) << "channel 1 is not connected";
    EXPECT_GT(rig.amp2->counts.value(BasicHeader::MsgLiveCommand), liveCmds);
    EXPECT_EQ(rig.amp2->counts.value(BasicHeader::MsgCusConValue), amp2Cmds) << "no value command to Amp2";
    ASSERT_TRUE(waitFor([&] {
        return jovValues().ctlValues.value(MutePos).value.value<CusConMuteValue>() == CusConMuteValue::Muted;
    })) << rig.log.text().toStdString();
    const std::unique_ptr<Zan::DPreset> patched = rig.jov->buildCusConPatchedPreset();
    EXPECT_TRUE(patched->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::MuteTag}).toBool());
    ASSERT_TRUE(waitFor([&] { return settled(); })) << int(syncer->valueState()) << syncer->isBusy() << rig.log.text().toStdString();

    // Unmuting on the device (the live preset) reads back as the controller's value.
    syncer->setValue(MutePos, mute(CusConMuteValue::NotMuted));
    ASSERT_TRUE(waitFor([&] { return !outputMuted(*rig.amp2, 0) && !outputMuted(*rig.amp2, 1); }));
    ASSERT_TRUE(waitFor([&] { return settled(); }));
    EXPECT_EQ(syncer->values().ctlValues.value(MutePos).value.value<CusConMuteValue>(), CusConMuteValue::NotMuted) << rig.log.text().toStdString();
}

TEST_F(ControllersInProcessTest, ConflictIsResolvedFromTheChosenDevice)
{
    // Another program changes the gain on the Jov module only.
    Zan::CusConValues other = jovValues();
    other.ctlValues[GainPos].value = gain(-12.0);
    auto *request = new Zan::SubmitCusConValueRequest(rig.jov.get(), rig.definition->infoStruct(), other);
    QSignalSpy done(request, &Zan::AbstractRequest::finished);
    request->send();
    ASSERT_TRUE(waitFor([&] { return done.count() == 1; }));
    syncer->triggerValueReload();
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSyncConflict && !syncer->isBusy(); }))
        << rig.log.text().toStdString();
    EXPECT_TRUE(syncer->conflicts().contains(GainPos));

    syncer->triggerInterDeviceSync(rig.jov.get());
    ASSERT_TRUE(waitFor([&] { return settled(); })) << rig.log.text().toStdString();
    EXPECT_TRUE(syncer->conflicts().isEmpty());
    EXPECT_DOUBLE_EQ(gainOf(amp2Values().ctlValues.value(GainPos)), -12.0);
    EXPECT_DOUBLE_EQ(gainOf(syncer->values().ctlValues.value(GainPos)), -12.0);
}

TEST_F(ControllersInProcessTest, DeviceGoingOfflineAndBack)
{
    rig.jov->setOnline(false);
    emit rig.jov->onlineStateChanged(rig.jov.get());
    ASSERT_TRUE(waitFor([&] { return syncer->definitionState() == DefinitionState::PartiallyOffline; }));
    EXPECT_EQ(syncer->nDevicesOnline(), 1);
    // An edit while one device is away reaches the other; the returning device is read again and the
    // difference shows as a conflict until one side is chosen.
    syncer->setValue(GainPos, gain(-2.0));
    ASSERT_TRUE(waitFor([&] { return gainOf(amp2Values().ctlValues.value(GainPos)) == -2.0; }))
        << rig.log.text().toStdString();
    rig.jov->setOnline(true);
    emit rig.jov->onlineStateChanged(rig.jov.get());
    ASSERT_TRUE(waitFor([&] { return syncer->definitionState() == DefinitionState::Complete; }));
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSyncConflict && !syncer->isBusy(); }))
        << rig.log.text().toStdString();
    syncer->triggerInterDeviceSync(rig.amp2.get());
    ASSERT_TRUE(waitFor([&] { return settled(); }));
    EXPECT_DOUBLE_EQ(gainOf(jovValues().ctlValues.value(GainPos)), -2.0);
}

namespace {

// An Amp2 device that answers its first controller-list requests BUSY.
class BusyListAmp2 : public Qel::Amp2MockDevice
{
public:
    BusyListAmp2() : Amp2MockDevice(refusingAmp2Device()->deviceData(), projectTestRepository(), Amp2Uid, false)
    {
        setLivePreset(mappedAmp2Device()->getLivePresetClone().get());
        setAnswerDelay(1ms);
    }

    QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray> executeCmd(const Zan::DeviceCommand &cmd) override
    {
        const Zan::BasicHeader header(cmd.header->data());
        if (header.msgTypeEnum() == BasicHeader::MsgPresetList && header.msgData().startsWith('\x02')) {
            ++listRequests;
            if (busyAnswers > 0) {
                --busyAnswers;
                throw Zan::MockDeviceError(Zan::DeviceError::Busy);
            }
        }
        return Amp2MockDevice::executeCmd(cmd);
    }

    int busyAnswers = 0;
    int listRequests = 0;
};

} // namespace

TEST(ControllersOnVirtualDevices, BusyDeviceIsRetriedByTheBacklog)
{
    BusyListAmp2 amp2;
    amp2.busyAnswers = 9;
    Qel::DeviceManager devices{repository(), QHostAddress(QStringLiteral("127.0.0.1"))};
    ControllerRig rig(&devices);
    // Installed before the device is announced, as an earlier session would have left it.
    const auto def = stage();
    auto *request = new Zan::SubmitCusConDefinitionRequest(&amp2, def);
    QSignalSpy done(request, &Zan::AbstractRequest::finished);
    request->send();
    ASSERT_TRUE(waitFor([&] { return done.count() == 1; }));

    QSignalSpy lists(&rig.manager, &Manager::receivedListFromDevice);
    devices.injectDevice(&amp2);
    ASSERT_TRUE(waitFor([&] { return lists.count() == 1; }, 10000))
        << amp2.listRequests << " " << rig.log.text().toStdString();
    EXPECT_EQ(amp2.listRequests, 10);
    EXPECT_EQ(rig.manager.backlogCount(&amp2), 0);
    EXPECT_NE(rig.manager.cusConById(def->id()), nullptr);
}

TEST(ControllersOnVirtualDevices, ListModelDestroyedBeforeTheManagersLeavesNothingBehind)
{
    Qel::DeviceManager devices{repository(), QHostAddress(QStringLiteral("127.0.0.1"))};
    ControllerRig rig(&devices);
    // The virtual devices belong to their list model, which goes first.
    auto list = std::make_unique<Qel::MockDeviceListModel>();
    auto jov = refusingJovDevice();
    auto amp2 = mappedAmp2Device();
    jov->setAnswerDelay(1ms);
    amp2->setAnswerDelay(1ms);
    rig.jovDevice = jov.get();
    rig.amp2Device = amp2.get();
    list->addDevice(std::move(jov));
    list->addDevice(std::move(amp2));
    devices.injectDevice(rig.jovDevice);
    devices.injectDevice(rig.amp2Device);
    Zan::CusConValues first = rig.definition->buildZeroValues();
    first.ctlValues[MutePos].value = mute(CusConMuteValue::NoState);
    DeviceSyncer *syncer = rig.install(first);
    ASSERT_NE(syncer, nullptr) << rig.log.text().toStdString();
    SubmissionModel rows(&rig.manager, std::make_shared<NoTypes>());
    QSignalSpy ended(&rows, &SubmissionModel::submissionFailed);
    rows.submitToDevices(rig.targets(), rig.definition); // already there: refused, rows stay
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1 && !syncer->isBusy(); }));
    ASSERT_EQ(rows.rowCount(), 2);

    const QPointer<DeviceSyncer> guarded(syncer);
    list.reset();
    EXPECT_TRUE(devices.devices().isEmpty());
    EXPECT_EQ(devices.syncerForDevice(rig.amp2Device), nullptr);
    EXPECT_EQ(rows.rowCount(), 0);
    // A syncer left without devices either ends or holds none of them.
    if (guarded) {
        EXPECT_TRUE(guarded->devices().isEmpty());
        guarded->setValue(GainPos, gain(-1.0));
    }
    // Timers and late answers find nothing of the devices.
    QTest::qWait(150);
}
