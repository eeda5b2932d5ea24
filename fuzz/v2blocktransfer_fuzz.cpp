// Fuzzes the version-2 engine's block transfer with arbitrary device messages while a command is in
// flight. The input is a list of records: one control byte, a 16-bit little-endian length, then that
// many message bytes. Control bits: 0 stamps the in-flight command's sequence number on the message
// (so that it is taken as the answer), 1 runs the transport's action-number check, 2 lets the command
// timer expire once, 3 cancels the command in flight, 4 enqueues another command. The first command
// retrieves a preset (the engine receives); the first byte of the input, when odd, makes it upload one
// (the engine sends). Only Zan::Exception may escape, and the engine never holds more received data
// than its cap.
#include "zan/common/exception.h"
#include "zan/protocol/abstractdataexchanger.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/devicecommand.h"
#include "zan/protocol/v2dataexchangerprotocol.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

class NullExchanger : public Zan::AbstractDataExchanger
{
public:
    bool sendDataForProtocol(Zan::AbstractDEProtocol *, const QByteArray &data) override
    {
        // Every message the engine builds is a version-2 message.
        check(Zan::hasBasicHeader(data));
        ++sent;
        return true;
    }
    bool isReadyForComm(Zan::AbstractDEProtocol *) const override { return true; }
    void notifyCmdSent(const Zan::DeviceCommand &) override {}
    void notifyTimeout(const Zan::DeviceCommand &) override {}
    void redetermineBestSocket(Zan::AbstractDEProtocol *, const Zan::DeviceCommand &) override {}

    int sent = 0;
};

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The engine's timers need an event dispatcher; its log lines would drown the fuzzer's output.
    if (!QCoreApplication::instance()) // the test runner of committed inputs has made one
        static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using Zan::BasicHeader;
    using Zan::V2DataExchangerProtocol;

    if (size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const Zan::V2DeviceCommandFactory factory(Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.2"))), 2, 0x100);
    const bool upload = (quint8(input.at(0)) & 1) != 0;
    NullExchanger exchanger;
    V2DataExchangerProtocol engine(&exchanger);
    QObject::connect(&engine, &V2DataExchangerProtocol::receivedResponse,
                     [](Zan::DeviceCommand, Zan::AbstractHeaderPtr, const QByteArray &received) {
                         check(received.size() <= V2DataExchangerProtocol::MaxReceivedBytes);
                     });
    auto nextCommand = [&] {
        return upload ? factory.sendPresetCmd(Zan::PresetInfoList::Index(1, true, 0), QByteArray(1500, 'x'), 0)
                      : factory.retrievePresetCmds(Zan::PresetInfoList::Index(1, true, 0), quint8(0)).first();
    };
    try {
        engine.enqueue(nextCommand());
        int offset = 1;
        while (offset + 3 <= input.size()) {
            const auto control = quint8(input.at(offset));
            const int length = qFromLittleEndian<quint16>(input.constData() + offset + 1);
            offset += 3;
            QByteArray message = input.mid(offset, length);
            offset += message.size();
            if ((control & 1) && message.size() >= BasicHeader::HeaderSize && engine.currentCmd().header)
                qToLittleEndian<quint16>(engine.currentCmd().header->seqNo(), message.data() + 8);
            if ((control & 2) && Zan::hasBasicHeader(message))
                engine.notifyActionNo(BasicHeader(message));
            engine.processIncomingData(message);
            if ((control & 4) && engine.isBusy())
                engine.onCmdTimeout();
            if (control & 8)
                engine.cancelCmd(engine.currentCmd());
            if (control & 16)
                engine.enqueue(nextCommand());
            check(engine.blockTransferData(0).size() <= V2DataExchangerProtocol::MaxReceivedBytes);
            check(engine.currentTimeout_ms() >= 0);
            check(engine.currentActionNo() >= -1 && engine.currentActionNo() <= 255);
        }
        engine.prepareForDeletion();
    } catch (const Zan::Exception &) {
    }
    return 0;
}
