// A 590 KB preset image (1153 blocks of 512 bytes) moved through the version-2 engine to and from a
// simulated device over an in-memory link that drops each message, in either direction, with the given
// probability (per mille, seeded per run). The engine's answer time-out is cut to a few milliseconds so
// that the lossy runs are bounded by the number of losses, not by the real 500 ms.
#include "zan/protocol/devicecommand.h"
#include "zan/protocol/v2dataexchangerprotocol.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include "lossylink.h"

#include "support/blocktransferdevice.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QHostAddress>

namespace {

using Zan::V2DataExchangerProtocol;

constexpr int ImageBytes = 590000;
constexpr int AnswerTimeoutMs = 5;

QByteArray image()
{
    QByteArray bytes(ImageBytes, '\0');
    for (int i = 0; i < ImageBytes; ++i)
        bytes[i] = char((i * 31 + 7) & 0xFF);
    return bytes;
}

struct RunResult
{
    qint64 messages = 0;
    bool completed = false;
};

RunResult runTransfer(bool upload, double lossRate, unsigned seed, const QByteArray &data)
{
    // The device end: takes an upload block by block, or hands out the image when asked for it.
    BlockTransferDevice device(BlockTransferDevice::V2);
    device.stored = upload ? QByteArray() : data;
    bench::Loss loss(lossRate, seed);
    bench::LossyLink link(loss, [&device](const QByteArray &message) {
        QList<QByteArray> later;
        return device.take(message, later);
    });
    V2DataExchangerProtocol engine(&link);
    engine.setAnswerTimeoutMs(AnswerTimeoutMs);
    QEventLoop loop;
    RunResult result;
    link.done = [&loop] { loop.quit(); };
    QObject::connect(&engine, &V2DataExchangerProtocol::receivedResponse,
                     [&](Zan::DeviceCommand, Zan::AbstractHeaderPtr, const QByteArray &received) {
                         result.completed = upload ? device.received == data : received == data;
                         loop.quit();
                     });
    const Zan::V2DeviceCommandFactory factory(Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.2"))), 1, 1);
    engine.enqueue(upload ? factory.sendPresetCmd(Zan::PresetInfoList::Index(1, true, 0), data, 0)
                          : factory.retrievePresetCmds(Zan::PresetInfoList::Index(1, true, 0), quint8(0)).first());
    loop.exec();
    result.messages = link.sent;
    engine.prepareForDeletion();
    return result;
}

void transfer(benchmark::State &state, bool upload)
{
    bench::ensureQuietApplication("v2transfer_bench");
    const double lossRate = double(state.range(0)) / 1000.0;
    const QByteArray data = image();
    unsigned seed = 1;
    qint64 messages = 0;
    qint64 completed = 0;
    for (auto _ : state) {
        const RunResult r = runTransfer(upload, lossRate, seed++, data);
        messages += r.messages;
        completed += r.completed ? 1 : 0;
    }
    const double runs = double(state.iterations());
    state.counters["messages_sent"] = benchmark::Counter(double(messages) / runs);
    state.counters["completed"] = benchmark::Counter(double(completed) / runs);
    state.counters["blocks"] = double((ImageBytes - 1) / V2DataExchangerProtocol::BlockSize + 1);
    state.SetBytesProcessed(qint64(state.iterations()) * ImageBytes);
}

void BM_V2Upload(benchmark::State &state)
{
    transfer(state, true);
}

void BM_V2Download(benchmark::State &state)
{
    transfer(state, false);
}

// Loss in per mille: 0 %, 1 %, 10 %.
BENCHMARK(BM_V2Upload)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_V2Download)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace
