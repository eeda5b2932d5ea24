// Value batching of an installed controller: 8 in-process devices (answering on the next turn of the event
// loop), 16 gain controls on all of them, 10 edits of every control inside one 140 ms batch window.
// Counters: requests_per_position_device, value commands sent per (edited position x online device);
// target 1.0 exactly; settle_ms, from the last edit until the total value state is in sync again.
//
// The same batching against 8 Amp2 virtual devices as UDP peers on loopback (127.3.0.0/16 and up, one
// address each), found by the device manager on the real network transport with a watchlist: nothing is
// broadcast. Same counters.
//
// The connection model of the controller creator, painted whole: a table of 32 connections on Amp2 channels
// (an EQ control, so that every cell of the free-EQ column does the full arithmetic) in which a view asks
// every role it paints of every cell. Each cell builds its preset helper and the connection list anew (no
// caching, by design). Counter: frame_share, the time of one full repaint over one 60 Hz frame; target at
// most 0.25.
#include "qel/cuscon/connectionmodel.h"
#include "qel/cuscon/devicesyncer.h"
#include "zan/cuscondef/tcusconinfowithname.h"
#include "qel/cuscon/deviceselectionmodel.h"
#include "qel/cuscon/manager.h"
#include "qel/preset/dcruniversal.h"
#include "qel/sync/devicemanager.h"
#include "zan/protocol/devicecommunicator.h"

#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/preset/logicalchannels.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/submitcuscondefinitionrequest.h"
#include "zan/protocol/slipdataexchanger.h"

#include "quietapplication.h"
#include "support/fakecusconpeer.h"
#include "support/loopback.h"
#include "support/quickexchanger.h"
#include "support/testdevice.h"
#include "support/virtualdevicepeer.h"
#include "zan/preset/treetags.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

namespace {

constexpr double FrameSeconds = 1.0 / 60.0;

void ensureApplication()
{
    ensureQuietApplication<QCoreApplication>();
}

Qel::DCRUniversal *repo()
{
    ensureApplication();
    return faxRepository();
}

// A link that takes every command and never answers: the sync managers stay waiting, as a device that is
// being read does.
class SilentLink : public Zan::DeviceCommunicator
{
public:
    void queueCmd(Zan::DeviceCommand) override {}
    void cancelCmd(Zan::DeviceCommand) override {}
};

// The roles a table view asks of each cell when it paints it.
constexpr int PaintedRoles[] = {Qt::DisplayRole,         Qt::DecorationRole,    Qt::ToolTipRole,
                                Qt::ForegroundRole,      Qt::BackgroundRole,    Qt::FontRole,
                                Qt::TextAlignmentRole,   Qt::CheckStateRole,    Qt::SizeHintRole,
                                Qel::Cus::ConnectionModel::BusyRole, Qel::Cus::ConnectionModel::CellKindRole};

void BM_ConnectionModelRepaint(benchmark::State &state)
{
    ensureApplication();
    constexpr int NDevices = 8;
    constexpr int NRows = 32;
    SilentLink link;
    std::vector<std::unique_ptr<TestDevice>> amps;
    Qel::DeviceManager devices(repo(), QHostAddress(QStringLiteral("127.0.0.1")));
    for (int n = 0; n < NDevices; ++n) {
        auto device = std::make_unique<TestDevice>(&link);
        device->uid = Zan::DeviceUniqueId(quint32(100 + n));
        Zan::tDeviceData record{};
        record.typeId = Zan::DeviceTypeId(176);
        device->data = Zan::DeviceData(record);
        device->status = QBitArray(1, true);
        devices.injectDevice(device.get());
        amps.push_back(std::move(device));
    }
    Qel::Cus::DeviceSelectionModel selection(&devices);
    Qel::Cus::Manager manager(&devices, nullptr);
    Zan::CusConCtlDefinition eq;
    eq.type = Zan::CusConCtlType::EqParametric;
    eq.defaultValueEq = Zan::CusConEqValue::buildZeroEq(4);
    for (int row = 0; row < NRows; ++row) {
        eq.connections.push_back(
            {Zan::DeviceUniqueId(quint32(100 + row % NDevices)), Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, row / NDevices}});
    }
    Qel::Cus::ConnectionModel model(eq, &selection, &manager, {});

    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                for (int role : PaintedRoles)
                    benchmark::DoNotOptimize(model.index(row, column).data(role));
    }
    const double seconds = double(timer.nsecsElapsed()) * 1e-9;
    state.counters["frame_share"] =
        benchmark::Counter(seconds / FrameSeconds, benchmark::Counter::kAvgIterations);
    amps.clear();
}
BENCHMARK(BM_ConnectionModelRepaint)->Unit(benchmark::kMillisecond);

// A device of the Amp2 family answered by its own in-process peer.
class BatchDevice : public TestDevice
{
public:
    explicit BatchDevice(Zan::DeviceUniqueId uniqueId)
        : TestDevice(&m_peer)
        , m_peer(uniqueId, repo())
        , m_converter(repo())
    {
        uid = uniqueId;
        Zan::tDeviceData record{};
        record.typeId = Zan::DeviceTypeId(176);
        data = Zan::DeviceData(record);
        status = QBitArray(1, true);
        setBinaryConverter(&m_converter);
    }
    FakeCusConPeer &peer() { return m_peer; }

private:
    FakeCusConPeer m_peer;
    Zan::BinaryConverter m_converter;
};

// The batch controller: 16 gain controls, each on input c mod 4 of every device.
Zan::CusConDefinition batchController(const std::vector<Zan::DeviceUniqueId> &uids, int nControls)
{
    Zan::CusConDefinition def(QStringLiteral("Batch"), Qt::red);
    for (int c = 0; c < nControls; ++c) {
        Zan::CusConCtlDefinition gain;
        gain.name = "g" + QByteArray::number(c);
        gain.type = Zan::CusConCtlType::Gain;
        for (Zan::DeviceUniqueId uid : uids)
            gain.connections.push_back({uid, Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, c % 4}});
        def.addControl(gain);
    }
    return def;
}

// Edits every control of the installed controller 10 times inside one batch window per iteration and
// waits until the values are in sync again; valueCmds counts the value commands the devices received.
void measureBatching(benchmark::State &state, Qel::Cus::DeviceSyncer &syncer, int nControls, int nDevices,
                     const std::function<int()> &valueCmds)
{
    constexpr int NEditsPerControl = 10;
    const auto inSync = [&] { return syncer.valueState() == Qel::Cus::ValueState::InSync && !syncer.isBusy(); };
    if (!runUntil(inSync)) {
        state.SkipWithError("controller never in sync");
        return;
    }
    double settleMs = 0.0;
    double ratio = 0.0;
    int round = 0;
    for (auto _ : state) {
        const int before = valueCmds();
        ++round;
        for (int e = 0; e < NEditsPerControl; ++e)
            for (int c = 0; c < nControls; ++c)
                syncer.setValue(c, QVariant::fromValue(qMakePair(false, -0.5 * (round % 40) - 0.1 * e)));
        QElapsedTimer settle;
        settle.start();
        if (!runUntil(inSync)) {
            state.SkipWithError("edits never settled");
            return;
        }
        settleMs += double(settle.nsecsElapsed()) * 1e-6;
        ratio += double(valueCmds() - before) / double(nControls * nDevices);
    }
    state.counters["requests_per_position_device"] = benchmark::Counter(ratio, benchmark::Counter::kAvgIterations);
    state.counters["settle_ms"] = benchmark::Counter(settleMs, benchmark::Counter::kAvgIterations);
}

void BM_ValueBatching(benchmark::State &state)
{
    ensureApplication();
    constexpr int NDevices = 8;
    constexpr int NControls = 16;
    std::vector<std::unique_ptr<BatchDevice>> devices;
    std::vector<Zan::DeviceUniqueId> uids;
    for (int d = 0; d < NDevices; ++d)
        uids.push_back(Zan::DeviceUniqueId(quint32(100 + d)));
    const Zan::CusConDefinition def = batchController(uids, NControls);
    for (Zan::DeviceUniqueId uid : uids) {
        auto device = std::make_unique<BatchDevice>(uid);
        FakeCusConPeer::Stored stored;
        stored.info = def.infoStruct();
        stored.share = def.dataForDevice(device->uid, *device->binaryConverter());
        stored.values = device->binaryConverter()->convertCusConValuesToBinaryPlusHeader(def.buildZeroValues());
        device->peer().controllers.insert(def.id(), stored);
        devices.push_back(std::move(device));
    }
    Qel::Cus::DeviceSyncer syncer(Zan::tCusConInfoWithName(def.infoStruct(), def.displayNameLatin1()), nullptr,
                                  nullptr);
    for (const auto &device : devices)
        syncer.addDevice(device.get());
    syncer.registerInterest();
    measureBatching(state, syncer, NControls, NDevices, [&] {
        int n = 0;
        for (const auto &device : devices)
            n += device->peer().count(Zan::BasicHeader::MsgCusConValue);
        return n;
    });
}
BENCHMARK(BM_ValueBatching)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ValueBatchingUdp(benchmark::State &state)
{
    ensureApplication();
    constexpr int NDevices = 8;
    constexpr int NControls = 16;
    std::vector<Zan::DeviceUniqueId> uids;
    std::vector<std::unique_ptr<Qel::Amp2MockDevice>> mocks;
    std::vector<std::unique_ptr<VirtualDevicePeer>> peers;
    QList<QHostAddress> watchlist;
    int valueCmds = 0;
    const std::unique_ptr<Zan::DPreset> live(Qel::Amp2::buildEmptyPreset(repo(), DAGlobalBin::SpecVYK260K));
    for (int d = 0; d < NDevices; ++d) {
        Zan::tDeviceData record;
        record.typeId = Zan::DeviceTypeId(176);
        record.firmwareVersion = 0x00090A00;
        record.vendorId = Zan::VendorId(1);
        const Zan::DeviceUniqueId uid(0xFFFF0100 + quint32(d));
        uids.push_back(uid);
        auto mock = std::make_unique<Qel::Amp2MockDevice>(Zan::DeviceData(record), repo(), uid, false);
        mock->setLivePreset(live.get());
        const QHostAddress address(loopbackAddressOfThisProcess().toIPv4Address() + (quint32(d + 1) << 16));
        watchlist << address;
        auto peer = std::make_unique<VirtualDevicePeer>(mock.get(), address);
        QObject::connect(peer.get(), &VirtualDevicePeer::commandExecuted, [&valueCmds](int type) {
            valueCmds += type == Zan::BasicHeader::MsgCusConValue;
        });
        mocks.push_back(std::move(mock));
        peers.push_back(std::move(peer));
    }
    auto *exchanger = new QuickExchanger(QHostAddress(QStringLiteral("127.0.0.1")), Zan::AbstractHeader::V2);
    exchanger->setPollIntervalMs(50);
    exchanger->setWatchlist(watchlist);
    Qel::DeviceManager devices(repo(), exchanger, new Zan::SlipDataExchanger);
    devices.initIpPolling();
    std::vector<Zan::Device *> found;
    if (!runUntil([&] {
            found.clear();
            for (Zan::DeviceUniqueId uid : uids)
                if (Zan::Device *device = devices.deviceForUniqueId(uid))
                    found.push_back(device);
            return int(found.size()) == NDevices;
        }, 20000)) {
        state.SkipWithError("peers not found");
        return;
    }
    exchanger->stopSendingPing();

    const auto def = std::make_shared<const Zan::CusConDefinition>(batchController(uids, NControls));
    int installed = 0;
    for (Zan::Device *device : found) {
        auto *request = new Zan::SubmitCusConDefinitionRequest(device, def);
        QObject::connect(request, &Zan::AbstractRequest::finished, [&installed] { ++installed; });
        request->send();
    }
    if (!runUntil([&] { return installed == NDevices; })) {
        state.SkipWithError("definition not installed");
        return;
    }
    Qel::Cus::DeviceSyncer syncer(Zan::tCusConInfoWithName(def->infoStruct(), def->displayNameLatin1()), &devices,
                                  repo());
    for (Zan::Device *device : found)
        syncer.addDevice(device);
    syncer.registerInterest();
    measureBatching(state, syncer, NControls, NDevices, [&valueCmds] { return valueCmds; });
}
BENCHMARK(BM_ValueBatchingUdp)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
