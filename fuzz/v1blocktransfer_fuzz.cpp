// Fuzzes the version-1 block transfer with arbitrary device messages, both on a transfer of its own
// and through the version-1 engine with a command in flight. The input starts with one mode byte and
// a 16-bit little-endian payload length: an odd mode byte sends a payload of that length (lengths
// beyond 64 blocks must be refused), an even one receives. Then follow records: one control byte, a
// 16-bit little-endian length and that many message bytes. Control bits: 0 stamps the command's
// sequence number on the message (so a response is taken as the answer), 1 repeats the last message,
// 2 lets the engine resend as on a time-out, 3 makes the transport refuse the sends of this record,
// 4 enqueues another command. Only Zan::BlockTransferFailed may escape a transfer, nothing the engine,
// and the receive buffer never grows beyond the blocks the mask can name.
#include "zan/common/exception.h"
#include "zan/protocol/abstractdataexchanger.h"
#include "zan/protocol/blocktransfer.h"
#include "zan/protocol/dataexchangerprotocol.h"
#include "zan/protocol/devicecommand.h"
#include "zan/protocol/tblocktxresponse.h"
#include "zan/protocol/tdevparheader.h"
#include "zan/protocol/v1commandheader.h"
#include "zan/protocol/v1headertype.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QSharedPointer>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Checks every datagram a transfer puts on the wire: an acknowledgement or one block packet.
class CheckingExchanger : public Zan::AbstractDataExchanger
{
public:
    bool sendDataForProtocol(Zan::AbstractDEProtocol *, const QByteArray &data) override
    {
        if (data.startsWith(Zan::BlockTransfer::BlockTxHeader)) {
            check(data.size() >= Zan::BlockTransfer::BlockDataOffset);
            check(data.size() <= Zan::BlockTransfer::BlockDataOffset + Zan::BlockTransfer::BlockSize);
            check(quint8(data.at(Zan::BlockTransfer::BlockNumberOffset)) < Zan::BlockTransfer::MaxBlocks);
        } else if (Zan::determineCommandHeaderType(data) == Zan::HeaderTypeBlockTxResponse) {
            check(data.size() == Zan::tBlockTxResponse::Size);
            check(Zan::tBlockTxResponse::fromByteArray(data).trailer == Zan::tBlockTxResponse::AckTrailer);
        }
        return !refusing;
    }
    bool isReadyForComm(Zan::AbstractDEProtocol *) const override { return true; }
    void notifyCmdSent(const Zan::DeviceCommand &) override {}
    void notifyTimeout(const Zan::DeviceCommand &) override {}
    void redetermineBestSocket(Zan::AbstractDEProtocol *, const Zan::DeviceCommand &) override {}

    bool refusing = false;
};

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

Zan::DeviceCommand makeCommand(bool send, int payloadSize)
{
    const Zan::tDevParHeader record = send ? Zan::tDevParHeader::createSendPresetHeader(3, quint16(payloadSize))
                                           : Zan::tDevParHeader::createRetrievePresetHeader(3);
    QByteArray payload;
    if (send) {
        payload.resize(payloadSize);
        for (int i = 0; i < payloadSize; ++i)
            payload[i] = char(i * 31);
    }
    return Zan::DeviceCommand(Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.2"))),
                              QSharedPointer<Zan::V1CommandHeader>::create(record, 254), payload);
}

void checkTransfer(const Zan::BlockTransfer &transfer, bool send)
{
    const double progress = transfer.progress();
    check(progress >= 0 && progress <= 1);
    if (!send) {
        check(transfer.blockCount() >= 0 && transfer.blockCount() <= Zan::BlockTransfer::MaxBlocks + 1);
        check(transfer.data().size() <= Zan::BlockTransfer::MaxPayloadSize);
    }
}

// Block-transfer responses go to the transfer as such; everything else is offered as block data.
void feed(Zan::BlockTransfer &transfer, const QByteArray &message)
{
    if (Zan::determineCommandHeaderType(message) == Zan::HeaderTypeBlockTxResponse)
        transfer.handleBlockTxResponse(Zan::tBlockTxResponse::fromByteArray(message));
    else
        transfer.handleBlockData(message);
}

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
    if (size < 3)
        return 0;
    const bool send = data[0] & 1;
    const int payloadSize = send ? qFromLittleEndian<quint16>(data + 1) : 0;
    const Zan::DeviceCommand cmd = makeCommand(send, payloadSize);

    CheckingExchanger exchanger;
    std::unique_ptr<Zan::BlockTransfer> transfer;
    try {
        transfer = std::make_unique<Zan::BlockTransfer>(cmd, &exchanger, nullptr);
    } catch (const Zan::BlockTransferFailed &) {
        check(payloadSize > Zan::BlockTransfer::MaxPayloadSize);
    }
    check(transfer || payloadSize > Zan::BlockTransfer::MaxPayloadSize);

    Zan::DataExchangerProtocol engine(&exchanger);
    engine.enqueue(cmd);

    size_t pos = 3;
    while (pos + 3 <= size) {
        const quint8 control = data[pos];
        const size_t length = qFromLittleEndian<quint16>(data + pos + 1);
        pos += 3;
        if (length > size - pos)
            break;
        QByteArray message(reinterpret_cast<const char *>(data + pos), int(length));
        pos += length;

        exchanger.refusing = control & 8;
        if ((control & 1) && message.size() >= 10)
            qToLittleEndian<quint16>(engine.currentCmd().header ? engine.currentCmd().header->seqNo() : 0,
                                     message.data() + 8);
        if (transfer) {
            feed(*transfer, message);
            if (control & 2)
                transfer->repeatLastMsg();
            checkTransfer(*transfer, send);
        }

        engine.processIncomingData(message);
        if (control & 4) {
            try {
                engine.resendLastBlockIfApplicable();
            } catch (const Zan::BlockTransferFailed &) {
                // Only a refused payload may fail a resend.
                check(payloadSize > Zan::BlockTransfer::MaxPayloadSize);
            }
        }
        if (control & 16)
            engine.enqueue(makeCommand(send, payloadSize));
        if (const Zan::BlockTransfer *running = engine.blockTransfer())
            checkTransfer(*running, send);
        engine.currentTimeout_ms();
        engine.blockTransferData(engine.currentCmd().header ? engine.currentCmd().header->seqNo() : 0);
    }
    engine.prepareForDeletion();
    return 0;
}
