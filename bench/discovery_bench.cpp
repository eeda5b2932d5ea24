// Discovery of 64 Jov virtual devices, each a UDP peer on its own loopback address, by the device manager on the
// real network transport (127.0.0.1, watchlist of the 64 addresses, 50 ms poll; nothing is broadcast).
// Counters: announce_ms, from the start of polling until every device is announced; rtt_ms, the mean round trip
// of a device-data query to one peer, measured afterwards in the same run; target_ms = 2 x (poll interval +
// 64 x rtt) and target_ratio = announce_ms / target_ms (target at most 1).
#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "qel/sync/devicemanager.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/mockdevice.h"
#include "zan/devices/retrievedevicedatarequest.h"
#include "zan/protocol/slipdataexchanger.h"

#include "quietapplication.h"
#include "support/loopback.h"
#include "support/quickexchanger.h"
#include "support/virtualdevicepeer.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <memory>
#include <vector>

namespace {

constexpr int NPeers = 64;
constexpr int PollMs = 50;
constexpr int RttSamples = 20;

// The mean round trip of a device-data query to the device, in milliseconds; negative when one failed.
double meanRoundTripMs(Zan::DirectlyConnectedDevice *device)
{
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < RttSamples; ++k) {
        auto *request = new Zan::RetrieveDeviceDataRequest(device);
        bool ended = false;
        bool failed = false;
        QObject::connect(request, &Zan::AbstractRequest::finished, [&] { ended = true; });
        QObject::connect(request, &Zan::AbstractRequest::failed, [&] { ended = failed = true; });
        request->send();
        if (!runUntil([&] { return ended; }) || failed)
            return -1.0;
    }
    return double(t.nsecsElapsed()) * 1e-6 / RttSamples;
}

void BM_DiscoveryOf64Peers(benchmark::State &state)
{
    ensureQuietApplication<QCoreApplication>();
    Qel::MockDeviceFactory factory(faxRepository());
    factory.setDeviceTypeId(Zan::DeviceTypeId(132));
    double announceMs = 0.0;
    double rttMs = 0.0;
    int iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Qel::MockDeviceFactory::resetNextUid();
        std::vector<std::unique_ptr<Zan::MockDevice>> devices;
        std::vector<std::unique_ptr<VirtualDevicePeer>> peers;
        QList<QHostAddress> watchlist;
        for (int k = 0; k < NPeers; ++k) {
            devices.push_back(factory.buildJovDevice(Zan::DeviceTypeId(132)));
            const QHostAddress address(loopbackAddressOfThisProcess().toIPv4Address() + (quint32(k) << 16));
            watchlist << address;
            peers.push_back(std::make_unique<VirtualDevicePeer>(devices.back().get(), address));
        }
        auto *exchanger = new QuickExchanger(QHostAddress(QStringLiteral("127.0.0.1")), Zan::AbstractHeader::V2);
        exchanger->setPollIntervalMs(PollMs);
        exchanger->setWatchlist(watchlist);
        Qel::DeviceManager manager(faxRepository(), exchanger, new Zan::SlipDataExchanger);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        manager.initIpPolling();
        if (!runUntil([&] { return manager.devices().size() == NPeers; }, 30000)) {
            state.SkipWithError("not every peer was announced");
            return;
        }
        announceMs += double(t.nsecsElapsed()) * 1e-6;
        state.PauseTiming();
        exchanger->stopSendingPing();
        const double rtt = meanRoundTripMs(manager.deviceForUniqueId(devices.front()->uniqueId()));
        if (rtt < 0) {
            state.SkipWithError("device-data query failed");
            return;
        }
        rttMs += rtt;
        ++iterations;
        state.ResumeTiming();
    }
    announceMs /= iterations;
    rttMs /= iterations;
    const double targetMs = 2.0 * (PollMs + NPeers * rttMs);
    state.counters["announce_ms"] = announceMs;
    state.counters["rtt_ms"] = rttMs;
    state.counters["target_ms"] = targetMs;
    state.counters["target_ratio"] = announceMs / targetMs;
}
BENCHMARK(BM_DiscoveryOf64Peers)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
