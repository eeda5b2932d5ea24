// The two coalescing paths of the sync managers, against an in-process device whose link answers every
// command after a fixed round trip and loses each direction's datagram with the given probability (per
// mille, seeded per run; a lost command or answer makes the device's own resend deliver it 60 ms later):
//   live slider sweep: 1000 edits over 100 addresses (the mute and 24 EQ band switches of each of four
//     inputs) spread evenly over 1 s, through the live syncer of an Amp2 global preset. An EQ edit
//     carries its band's coupled parameters. Counters: cmds_per_address_window (live commands per
//     distinct commanded address per 120 ms batch window; target 1.0), max_group (commands in the largest group;
//     target at most 10), max_in_flight (live requests sent and not yet answered at once), converge_ms
//     (from the last edit until every request has been answered) and converge_ratio (converge_ms over
//     120 ms plus three round trips; target at most 1 without loss);
//   master gain: 1000 calls of submitMasterGainMute spread over 1 s on a Jov sync manager. Counter:
//     records_per_window (master-gain records sent per 100 ms window; target 1.0).
#include "qel/preset/dcruniversal.h"
#include "qel/sync/livesyncer.h"
#include "qel/sync/syncmanageramp.h"
#include "zan/devices/device.h"
#include "zan/live/livecommand.h"
#include "zan/preset/dpreset.h"
#include "zan/protocol/devicecommunicator.h"

#include "support/testdevice.h"
#include "support/v2answer.h"

#include "quietapplication.h"
#include "zan/preset/treetags.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {


const Qel::DCRUniversal &repo()
{
    ensureQuietApplication<QCoreApplication>();
    return *faxRepository();
}

constexpr int RoundTripMs = 2;
constexpr int ResendMs = 60;

// Answers every command after the round trip; a loss in either direction costs one resend.
class LossyLink : public Zan::DeviceCommunicator
{
public:
    LossyLink(int lossPerMille, quint32 seed) : m_loss(lossPerMille), m_random(seed) {}

    void queueCmd(Zan::DeviceCommand cmd) override
    {
        ++inFlight;
        maxInFlight = std::max(maxInFlight, inFlight);
        if (cmd.header->msgType() == Zan::BasicHeader::MsgLiveCommand) {
            const Zan::LiveCmdGroup group = Zan::liveCmdGroupFromByteArray(cmd.header->msgData());
            liveCommands += group.size();
            maxGroup = std::max(maxGroup, int(group.size()));
            for (const Zan::LiveCmd &c : group)
                addresses.insert(Zan::addressFromMsg(c.first).toString());
        }
        int delay = RoundTripMs;
        while (lost() || lost())
            delay += ResendMs;
        QTimer::singleShot(delay, this, [this, cmd] {
            --inFlight;
            lastAnswer.restart();
            emit receivedResponse(cmd, v2AnswerTo(cmd), {});
        });
    }
    void cancelCmd(Zan::DeviceCommand) override {}

    int inFlight = 0;
    int maxInFlight = 0;
    int liveCommands = 0;
    int maxGroup = 0;
    QSet<QString> addresses;
    QElapsedTimer lastAnswer;

private:
    bool lost() { return int(m_random.bounded(1000)) < m_loss; }

    int m_loss;
    QRandomGenerator m_random;
};

// Runs the event loop until the deadline (ms on the timer).
void runUntil(const QElapsedTimer &timer, qint64 deadlineMs)
{
    while (timer.elapsed() < deadlineMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

Zan::DeviceData recordOf(Zan::DeviceTypeId type)
{
    Zan::tDeviceData record;
    record.typeId = type;
    return Zan::DeviceData(record);
}

void LiveSliderSweep(benchmark::State &state)
{
    const int loss = int(state.range(0));
    const Zan::TIAddr device{Zan::DeviceTag};
    double windowsRatio = 0, convergeMs = 0;
    int maxGroup = 0, maxInFlight = 0;
    quint32 seed = 1;
    for (auto _ : state) {
        LossyLink link(loss, seed++);
        TestDevice amp(&link);
        amp.data = recordOf(Zan::DeviceTypeId(176));
        std::unique_ptr<Zan::DPreset> preset(repo().createEmptyPreset(4001));
        preset->setNChildren(device, Zan::InputTag, 4);
        for (int i = 0; i < 4; ++i)
            preset->setNChildren(device.child(Zan::InputTag, i), Zan::EqTag, 24);
        // 100 addresses: the gain and the mute of each input, and the gain of 24 EQ bands of each.
        QList<Zan::TIAddr> addresses;
        for (int i = 0; i < 4; ++i) {
            const Zan::TIAddr input = device.child(Zan::InputTag, i);
            addresses << input.child(Zan::MuteTag);
            for (int b = 0; b < 24; ++b)
                addresses << input.child(Zan::EqTag, b).child(Zan::ActiveTag);
        }
        Qel::LiveSyncer syncer(preset.get(), &amp);
        syncer.setActive(true);
        QElapsedTimer timer;
        timer.start();
        for (int e = 0; e < 1000; ++e) {
            runUntil(timer, e); // one edit per millisecond
            preset->writeValue(addresses.at(e % addresses.size()), (e / addresses.size()) % 2 == 0, false);
        }
        const qint64 lastEdit = timer.elapsed();
        while (syncer.pendingRequestCount() > 0 || syncer.state() != Qel::LiveSyncer::InSync) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (timer.elapsed() > lastEdit + 5000)
                break;
        }
        const double windows = std::ceil(double(lastEdit) / 120.0);
        windowsRatio += double(link.liveCommands) / (double(std::max(1, int(link.addresses.size()))) * windows);
        convergeMs += double(timer.elapsed() - lastEdit);
        maxGroup = std::max(maxGroup, link.maxGroup);
        maxInFlight = std::max(maxInFlight, link.maxInFlight);
    }
    const double runs = double(state.iterations());
    state.counters["cmds_per_address_window"] = windowsRatio / runs;
    state.counters["max_group"] = maxGroup;
    state.counters["max_in_flight"] = maxInFlight;
    state.counters["converge_ms"] = convergeMs / runs;
    state.counters["converge_ratio"] = (convergeMs / runs) / (120.0 + 3 * RoundTripMs);
}

void MasterGainCoalescing(benchmark::State &state)
{
    double ratio = 0;
    for (auto _ : state) {
        LossyLink link(0, 1);
        TestDevice jov(&link);
        jov.data = recordOf(Zan::DeviceTypeId(150));
        std::unique_ptr<Zan::DPreset> preset(repo().createEmptyPreset(6501));
        Qel::SyncManagerAmp manager(preset.get(), &jov);
        QElapsedTimer timer;
        timer.start();
        for (int call = 0; call < 1000; ++call) {
            runUntil(timer, call);
            manager.submitMasterGainMute(-40.0 + call * 0.01, false);
        }
        runUntil(timer, timer.elapsed() + 150);
        // The test device records each device-data submission instead of sending it.
        ratio += double(jov.submissions.size()) / std::ceil(1000.0 / 100.0);
    }
    state.counters["records_per_window"] = ratio / double(state.iterations());
}

} // namespace

BENCHMARK(LiveSliderSweep)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MasterGainCoalescing)->Unit(benchmark::kMillisecond)->Iterations(3);
