// Firmware uploads of 64 KB to 4 MB images over links that lose each datagram, in either direction,
// with the given probability (per mille, seeded per run):
//   version 2: the in-band upload command moved in 512-byte blocks by the version-2 engine to a
//              simulated device over an in-memory link; the engine gives a block four tries;
//   version 1: the TFTP server serving the image to a simulated bootloader over UDP on 127.0.0.1;
//              the server gives a block six tries.
// The engine's answer time-out and the server's resend interval are cut to a few milliseconds so
// that lossy runs are bounded by the number of losses, not by the real 500 ms.
//
// Counters per run: completed (fraction of runs that delivered the whole image), predicted (the
// completed fraction the retry count predicts when losses are independent: (1 - q^tries)^blocks with
// q = 1 - (1 - loss)^2, a try failing when the datagram or its answer is lost), datagrams (both
// directions), resends (datagrams the sender repeated), time_ratio (mean run time over the fastest of three
// lossless runs of the same size measured first, in the same process).
#include "zan/protocol/basicheader.h"
#include "zan/protocol/devicecommand.h"
#include "zan/protocol/tftpserver.h"
#include "zan/protocol/tftpserverprotocol.h"
#include "zan/protocol/v2dataexchangerprotocol.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include "lossylink.h"

// The device side of the version-2 transfer is the one the transport tests script.
#include "support/blocktransferdevice.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtEndian>

#include <cmath>
#include <functional>

namespace {

using Zan::V2DataExchangerProtocol;

constexpr int AnswerTimeoutMs = 5;
constexpr int TftpResendMs = 5;
constexpr int V2TriesPerBlock = 4; // the engine's first send and three resends
constexpr int V1TriesPerBlock = 1 + Zan::TftpServerProtocol::MaxResends;
const QHostAddress Loopback(QStringLiteral("127.0.0.1"));

QByteArray image(int bytes)
{
    QByteArray data(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        data[i] = char((i * 131 + 17) & 0xFF);
    return data;
}

double predictedCompletion(double loss, int tries, int blocks)
{
    const double q = 1.0 - (1.0 - loss) * (1.0 - loss);
    return std::pow(1.0 - std::pow(q, tries), blocks);
}

struct RunResult
{
    bool completed = false;
    qint64 datagrams = 0;
    qint64 resends = 0;
    qint64 elapsedNs = 0;
};

// ---- version 2: in-band ----

RunResult uploadV2(const QByteArray &data, double loss, unsigned seed)
{
    BlockTransferDevice device(BlockTransferDevice::V2);
    bench::Loss lossy(loss, seed);
    bench::LossyLink link(lossy, [&device](const QByteArray &datagram) {
        QList<QByteArray> later; // answers held back by a WAI; this device asks for no wait
        return device.take(datagram, later);
    });
    V2DataExchangerProtocol engine(&link);
    engine.setAnswerTimeoutMs(AnswerTimeoutMs);
    QEventLoop loop;
    RunResult result;
    link.done = [&loop] { loop.quit(); };
    QObject::connect(&engine, &V2DataExchangerProtocol::receivedResponse,
                     [&](Zan::DeviceCommand, Zan::AbstractHeaderPtr, const QByteArray &) {
                         result.completed = device.received == data;
                         loop.quit();
                     });
    const Zan::V2DeviceCommandFactory factory(Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.2"))), 1, 1);
    QElapsedTimer clock;
    clock.start();
    engine.enqueue(factory.uploadFirmwareCmds(data, false, 0).first());
    loop.exec();
    result.elapsedNs = clock.nsecsElapsed();
    result.datagrams = link.datagrams;
    result.resends = link.resends;
    engine.prepareForDeletion();
    return result;
}

// ---- version 1: TFTP ----

// A bootloader fetching "firmware.bin": acknowledges every data packet it gets (again for a
// repeated one), losing incoming packets and its own acknowledgements at the given rate.
class Bootloader
{
public:
    Bootloader(bench::Loss &loss, quint16 serverPort) : m_loss(loss)
    {
        m_socket.bind(Loopback, 0);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] { readAll(); });
        QByteArray rrq("\x00\x01", 2);
        rrq += "firmware.bin";
        rrq += '\0';
        rrq += "octet";
        rrq += '\0';
        m_socket.writeDatagram(rrq, Loopback, serverPort);
        ++datagrams;
    }

    QByteArray received;
    bool complete = false;
    qint64 datagrams = 0;
    qint64 resends = 0;

private:
    void readAll()
    {
        while (m_socket.hasPendingDatagrams()) {
            QByteArray d(int(m_socket.pendingDatagramSize()), '\0');
            quint16 port = 0;
            m_socket.readDatagram(d.data(), d.size(), nullptr, &port);
            ++datagrams;
            if (d.size() < 4)
                continue;
            const quint16 block = qFromBigEndian<quint16>(d.constData() + 2);
            // Counted before the loss strikes: the server sent it either way.
            if (block <= m_highestSeen)
                ++resends;
            m_highestSeen = qMax(m_highestSeen, int(block));
            if (m_loss.strikes())
                continue;
            if (block == quint16(m_lastBlock + 1)) {
                received += d.mid(4);
                m_lastBlock = block;
                complete = d.size() - 4 < Zan::TftpServerProtocol::BlockSize;
            }
            ++datagrams;
            if (m_loss.strikes())
                continue;
            QByteArray ack(4, '\0');
            qToBigEndian<quint16>(4, ack.data());
            qToBigEndian<quint16>(block, ack.data() + 2);
            m_socket.writeDatagram(ack, Loopback, port);
        }
    }

    bench::Loss &m_loss;
    QUdpSocket m_socket;
    int m_lastBlock = 0;
    int m_highestSeen = 0;
};

RunResult uploadV1(const QString &path, const QByteArray &data, double loss, unsigned seed)
{
    Zan::TftpServer server(path, Loopback);
    server.setPort(0);
    server.setResendIntervalMs(TftpResendMs);
    server.start();
    bench::Loss lossy(loss, seed);
    QEventLoop loop;
    RunResult result;
    bool ended = false;
    QObject::connect(&server, &Zan::TftpServer::transferFinished, [&] { ended = true; loop.quit(); });
    QObject::connect(&server, &Zan::TftpServer::transferFailed, [&] { ended = true; loop.quit(); });
    QElapsedTimer clock;
    clock.start();
    Bootloader device(lossy, server.serverPort());
    if (!ended)
        loop.exec();
    result.elapsedNs = clock.nsecsElapsed();
    result.completed = device.complete && device.received == data;
    result.datagrams = device.datagrams;
    result.resends = device.resends;
    return result;
}

// ---- the benchmarks ----

// The reference time: the fastest of a few lossless runs, so that warming up does not count.
double fastestOf(int runs, const std::function<qint64()> &run)
{
    qint64 best = run();
    for (int i = 1; i < runs; ++i)
        best = qMin(best, run());
    return double(best);
}

void report(benchmark::State &state, const QList<RunResult> &runs, double referenceNs, double predicted, int blocks)
{
    double completed = 0, datagrams = 0, resends = 0, ns = 0;
    for (const RunResult &r : runs) {
        completed += r.completed ? 1 : 0;
        datagrams += double(r.datagrams);
        resends += double(r.resends);
        ns += double(r.elapsedNs);
    }
    const double n = double(runs.size());
    state.counters["completed"] = completed / n;
    state.counters["predicted"] = predicted;
    state.counters["datagrams"] = datagrams / n;
    state.counters["resends"] = resends / n;
    state.counters["blocks"] = blocks;
    state.counters["time_ratio"] = referenceNs > 0 ? ns / n / referenceNs : 0;
}

void BM_FwUploadV2InBand(benchmark::State &state)
{
    bench::ensureQuietApplication("fwupload_bench");
    const int bytes = int(state.range(0)) * 1024;
    const double loss = double(state.range(1)) / 1000.0;
    const QByteArray data = image(bytes);
    const double referenceNs = fastestOf(3, [&] { return uploadV2(data, 0.0, 0).elapsedNs; });
    QList<RunResult> runs;
    unsigned seed = 1;
    for (auto _ : state)
        runs << uploadV2(data, loss, seed++);
    const int blocks = (bytes - 1) / V2DataExchangerProtocol::BlockSize + 1;
    report(state, runs, referenceNs, predictedCompletion(loss, V2TriesPerBlock, blocks), blocks);
}

void BM_FwUploadV1Tftp(benchmark::State &state)
{
    bench::ensureQuietApplication("fwupload_bench");
    const int bytes = int(state.range(0)) * 1024;
    const double loss = double(state.range(1)) / 1000.0;
    const QByteArray data = image(bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("firmware.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        state.SkipWithError("cannot write the image");
        return;
    }
    file.close();
    const double referenceNs = fastestOf(3, [&] { return uploadV1(path, data, 0.0, 0).elapsedNs; });
    QList<RunResult> runs;
    unsigned seed = 1;
    for (auto _ : state)
        runs << uploadV1(path, data, loss, seed++);
    const int blocks = bytes / Zan::TftpServerProtocol::BlockSize + 1;
    report(state, runs, referenceNs, predictedCompletion(loss, V1TriesPerBlock, blocks), blocks);
}

// Image size in KB, loss per direction in per mille.
void sizesAndLosses(benchmark::internal::Benchmark *b)
{
    for (int kb : {64, 256, 1024, 4096})
        for (int permille : {0, 10, 100})
            b->Args({kb, permille});
}

BENCHMARK(BM_FwUploadV2InBand)->Apply(sizesAndLosses)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FwUploadV1Tftp)->Apply(sizesAndLosses)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
