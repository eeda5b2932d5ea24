// Fuzzes the serial receive path: arbitrary line bytes through the SLIP decoder and the UDP
// unwrapping, then the same bytes followed by END and a well-formed frame, which must come through
// unchanged however the line misbehaved before. Nothing here may throw.
#include "zan/protocol/slipport.h"
#include "zan/protocol/slipudpport.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr unsigned short LocalPort = 5002;
// Largest payload sent back in the round trip; longer inputs give a prefix.
constexpr int MaxRoundTripPayload = 1024;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void dropMessages(QtMsgType, const QMessageLogContext &, const QString &)
{
}

struct Received
{
    QList<QByteArray> frames;
    QList<QByteArray> datagrams;
    QList<unsigned short> sources;
};

// Runs the line bytes through a port, with `then` appended as one sent frame when given.
Received receive(const QByteArray &line, const QByteArray *then)
{
    auto *buffer = new QBuffer;
    buffer->setData(line);
    Zan::SlipUdpPort port(new Zan::SlipPort(buffer), LocalPort);
    check(port.slipPort()->ready());
    Received r;
    QObject::connect(port.slipPort(), &Zan::SlipPort::packetReceived, [&](const QByteArray &f) { r.frames << f; });
    QObject::connect(&port, &Zan::SlipUdpPort::packetReceived, [&](const QByteArray &d, unsigned short source) {
        r.datagrams << d;
        r.sources << source;
    });
    if (then) {
        buffer->seek(buffer->size());
        port.sendPacket(*then, LocalPort);
        buffer->seek(0);
    }
    port.slipPort()->onReadyRead();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (!QCoreApplication::instance()) // the test runner of committed inputs has made one
        new QCoreApplication(*argc, *argv); // lives until exit
    qInstallMessageHandler(dropMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));

    const Received plain = receive(input, nullptr);
    int frameBytes = 0;
    for (const QByteArray &frame : plain.frames) {
        check(frame.size() >= Zan::SlipPort::MinFrameSize && frame.size() <= Zan::SlipPort::MaxFrameSize);
        frameBytes += frame.size();
    }
    // Escapes only shrink the data; every frame needs its END.
    check(frameBytes + plain.frames.size() <= input.size());
    check(plain.datagrams.size() <= plain.frames.size());
    for (int i = 0; i < plain.datagrams.size(); ++i)
        check(plain.datagrams.at(i).size() + Zan::SlipUdpPort::HeaderSize <= Zan::SlipPort::MaxFrameSize);

    const QByteArray payload = input.left(MaxRoundTripPayload);
    const Received resync = receive(input + char(Zan::SlipPort::End), &payload);
    check(!resync.datagrams.isEmpty());
    check(resync.datagrams.last() == payload);
    check(resync.sources.last() == LocalPort);
    // The END may complete the frame the input left open.
    check(resync.datagrams.size() - plain.datagrams.size() >= 1 && resync.datagrams.size() - plain.datagrams.size() <= 2);
    return 0;
}
