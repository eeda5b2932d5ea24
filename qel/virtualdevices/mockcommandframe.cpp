/*
 * Turns one received command into one answer in fixed stages: the header is checked, the generic
 * word read, the flag byte compared with what the type permits, the answer header prepared, and
 * then the device's dispatch runs. A stage that fails logs a warning and throws BadRequest, so
 * dispatch sees a frame whose generic word is present and whose flags are permitted. The helpers
 * after the entry point serve the code inside dispatch.
 */
#include "qel/virtualdevices/mockcommandframe.h"

#include "qel/logging.h"
#include "zan/devices/mockdeviceerror.h"
#include "zan/protocol/devicecommand.h"

namespace Qel {

namespace {
constexpr int BlockSizeFieldBytes = 4;
}

MockCommandFrame::MockCommandFrame(const Zan::BasicHeader &request, const QByteArray &payload, quint32 genericWord)
    : m_request(request)
    , m_requestPayload(payload)
    , m_genericWord(genericWord)
    , m_answer(request)
{
}

MockCommandFrame::Answer MockCommandFrame::answer(const Zan::DeviceCommand &cmd, const Options &options,
                                                  const Dispatch &dispatch)
{
    if (!cmd.header || cmd.header->protocolVersion() != Zan::AbstractHeader::V2 || !Zan::hasBasicHeader(cmd.header->data())) {
        qCWarning(lcVirtualDevices) << "Received packet contains no msg";
        throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
    }
    const Zan::BasicHeader request(cmd.header->data());
    if (!options.logName.isEmpty())
        qCDebug(lcVirtualDevices) << options.logName << "received" << request.toString();

    const std::optional<quint32> word = request.genericMsg();
    if (!word) {
        qCWarning(lcVirtualDevices) << "Received packet contains no msg";
        throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
    }

    // Permitted bits are cleared one by one and whatever stays set is refused: with flag byte 0x05
    // and only bit 0 permitted, 0x04 remains and the request fails. Without a permittedFlags
    // function the byte must be 0.
    quint8 remaining = quint8(*word & 0xFF);
    const QList<int> permitted = options.permittedFlags ? options.permittedFlags(request.msgTypeEnum()) : QList<int>();
    for (int bit : permitted) {
        if (bit >= 0 && bit < 8)
            remaining &= quint8(~(1u << bit));
    }
    if (remaining != 0) {
        if (options.warnWithFlagByte)
            qCWarning(lcVirtualDevices) << "Received packet contains unsupported CRT flags" << quint8(*word & 0xFF);
        else
            qCWarning(lcVirtualDevices) << "Received packet contains unsupported CRT flags";
        throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
    }

    // The answer starts as a copy of the request header, so message type and data go back as
    // received unless dispatch replaces them.
    MockCommandFrame frame(request, cmd.payload, *word);
    frame.m_answer.setFlag(Zan::BasicHeader::RES, true);
    frame.m_answer.setFlag(Zan::BasicHeader::EXP, false);
    frame.m_answer.setUniqueId(options.uniqueId.value());

    if (!dispatch(frame)) {
        qCWarning(lcVirtualDevices) << "Unsupported cmd:" << request.msgType();
        throw Zan::MockDeviceError(Zan::DeviceError::BadRequest);
    }
    return {QSharedPointer<Zan::BasicHeader>::create(frame.m_answer), frame.m_answerPayload};
}

bool MockCommandFrame::isRead() const
{
    return m_request.isFlagSet(Zan::BasicHeader::REQ);
}

QByteArray MockCommandFrame::messageData() const
{
    // mid() gives an empty array when fewer than 4 bytes are there, so a cut-off block-size field
    // shows up as too little data in hasMessageBytes.
    const QByteArray data = m_request.msgData();
    return m_request.isFlagSet(Zan::BasicHeader::BLS) ? data.mid(BlockSizeFieldBytes) : data;
}

bool MockCommandFrame::hasMessageBytes(int n) const
{
    if (messageData().size() >= n)
        return true;
    qCCritical(lcVirtualDevices) << "Got broken (too small) msg of type" << m_request.msgType();
    return false;
}

} // namespace Qel
