// A 590 KB preset image (1153 blocks of 512 bytes) moved through the version-2 engine to and from a
// simulated device over an in-memory link that drops each message, in either direction, with the given
// probability (per mille, seeded per run). The engine's answer time-out is cut to a few milliseconds so
// that the lossy runs are bounded by the number of losses, not by the real 500 ms.
#include "zan/protocol/basicheader.h"
#include "zan/protocol/devicecommand.h"
#include "zan/protocol/v2dataexchangerprotocol.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include "lossylink.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QHostAddress>
#include <QtEndian>

namespace {

using Zan::BasicHeader;
using Zan::tV2BlockMsg;
using Zan::V2DataExchangerProtocol;

constexpr int ImageBytes = 590000;
constexpr int AnswerTimeoutMs = 5;
constexpr quint32 DeviceUid = 0x00C0FFEE;

QByteArray image()
{
    QByteArray bytes(ImageBytes, '\0');
    for (int i = 0; i < ImageBytes; ++i)
        bytes[i] = char((i * 31 + 7) & 0xFF);
    return bytes;
}

QByteArray deviceMsg(const BasicHeader &about, std::initializer_list<BasicHeader::StatusBit> flags,
                     const QByteArray &payload)
{
    BasicHeader h;
    h.setMsgType(about.msgTypeEnum());
    h.setSeqNo(about.seqNo());
    h.setComponentId(about.componentId());
    h.setUniqueId(DeviceUid);
    for (const auto flag : flags)
        h.setFlag(flag, true);
    h.addByteArray(payload);
    return h.data();
}

// The device end: takes an upload block by block, or hands out the image when asked for it.
class SimulatedDevice
{
public:
    explicit SimulatedDevice(const QByteArray &stored) : m_stored(stored) {}

    QList<QByteArray> answer(const QByteArray &message)
    {
        const BasicHeader h(message);
        if (h.isRequest() && !h.isFlagSet(BasicHeader::BLO))
            return answerDownloadRequest(h);
        if (h.isRequest())
            return answerAck(h);
        if (h.isFlagSet(BasicHeader::BLS))
            return {m_expected >= m_uploadCount ? deviceMsg(h, {BasicHeader::RES}, {}) : requestBlock(h)};
        return takeBlock(h);
    }

    QByteArray received;

private:
    int blockCount() const { return (m_stored.size() - 1) / V2DataExchangerProtocol::BlockSize + 1; }

    QByteArray requestBlock(const BasicHeader &h) const
    {
        return deviceMsg(h, {BasicHeader::RES, BasicHeader::EXP, BasicHeader::BLO},
                         tV2BlockMsg{quint16(m_expected), quint16(m_uploadCount)}.toBytes());
    }

    QList<QByteArray> takeBlock(const BasicHeader &h)
    {
        const auto block = tV2BlockMsg::fromBytes(h.msgData());
        if (!block)
            return {};
        m_uploadCount = block->blockCount;
        if (block->blockNo == m_expected) {
            received.append(h.msgData().mid(tV2BlockMsg::Size));
            ++m_expected;
        }
        if (m_expected < m_uploadCount)
            return {requestBlock(h)};
        return {requestBlock(h), deviceMsg(h, {BasicHeader::RES}, {})};
    }

    // A repeated request means the device's last message or the engine's acknowledgement was lost.
    QList<QByteArray> answerDownloadRequest(const BasicHeader &h)
    {
        if (!m_acknowledged) {
            QByteArray size(4, '\0');
            qToLittleEndian<quint32>(quint32(m_stored.size()), size.data());
            return {deviceMsg(h, {BasicHeader::RES, BasicHeader::EXP, BasicHeader::BLS}, size)};
        }
        return {blockMessage(h, m_wanted)};
    }

    QList<QByteArray> answerAck(const BasicHeader &h)
    {
        const auto ack = tV2BlockMsg::fromBytes(h.msgData());
        if (!ack || ack->blockNo >= blockCount())
            return {};
        m_acknowledged = true;
        m_wanted = ack->blockNo;
        return {blockMessage(h, m_wanted)};
    }

    QByteArray blockMessage(const BasicHeader &h, int blockNo) const
    {
        const QByteArray data = m_stored.mid(blockNo * V2DataExchangerProtocol::BlockSize,
                                             V2DataExchangerProtocol::BlockSize);
        return deviceMsg(h, {BasicHeader::RES, BasicHeader::EXP, BasicHeader::BLO},
                         tV2BlockMsg{quint16(blockNo), quint16(blockCount())}.toBytes() + data);
    }

    QByteArray m_stored;
    int m_expected = 0;
    int m_uploadCount = 0xFFFF;
    bool m_acknowledged = false;
    int m_wanted = 0;
};

struct RunResult
{
    qint64 messages = 0;
    bool completed = false;
};

RunResult runTransfer(bool upload, double lossRate, unsigned seed, const QByteArray &data)
{
    SimulatedDevice device(upload ? QByteArray() : data);
    bench::Loss loss(lossRate, seed);
    bench::LossyLink link(loss, [&device](const QByteArray &message) { return device.answer(message); });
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
