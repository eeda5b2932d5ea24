#pragma once

#include "zan/device/deviceuniqueid.h"
#include "zan/protocol/basicheader.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QString>

#include <functional>

namespace Zan {
class AbstractHeader;
struct DeviceCommand;
} // namespace Zan

namespace Qel {

// The frame in which every virtual device answers a command: it refuses requests without a generic
// word or with flag bits the type does not permit, builds the answer header from the request and
// hands the rest to the device's dispatch, which fills the answer or throws Zan::MockDeviceError.
class MockCommandFrame
{
public:
    using Answer = QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray>;

    struct Options
    {
        Zan::DeviceUniqueId uniqueId = Zan::UnknownDeviceUniqueId;
        // CRT flag bit numbers a message type may carry.
        std::function<QList<int>(Zan::BasicHeader::MsgType)> permittedFlags;
        // Whether the unsupported-flags warning names the flag byte.
        bool warnWithFlagByte = true;
        // Name for the debug line of a received command; none when empty.
        QString logName;
    };

    // Returns false for a message type it does not handle.
    using Dispatch = std::function<bool(MockCommandFrame &)>;

    static Answer answer(const Zan::DeviceCommand &cmd, const Options &options, const Dispatch &dispatch);

    Zan::BasicHeader::MsgType msgType() const { return m_request.msgTypeEnum(); }
    const Zan::BasicHeader &request() const { return m_request; }
    // What came after the header by block transfer.
    const QByteArray &requestPayload() const { return m_requestPayload; }
    // REQ set: the request reads.
    bool isRead() const;
    quint32 genericWord() const { return m_genericWord; }
    // Byte k (0-3) of the generic word; byte 0 is the CRT flag byte.
    quint8 genericByte(int k) const { return quint8(m_genericWord >> (8 * k)); }
    bool crtFlag(int bit) const { return (genericByte(0) >> bit) & 1; }
    // The message data after the block-size field.
    QByteArray messageData() const;
    // True when the message data hold at least n bytes; otherwise logs the broken message critically.
    bool hasMessageBytes(int n) const;

    Zan::BasicHeader &answerHeader() { return m_answer; }
    QByteArray &answerPayload() { return m_answerPayload; }

private:
    MockCommandFrame(const Zan::BasicHeader &request, const QByteArray &payload, quint32 genericWord);

    Zan::BasicHeader m_request;
    QByteArray m_requestPayload;
    quint32 m_genericWord;
    Zan::BasicHeader m_answer;
    QByteArray m_answerPayload;
};

} // namespace Qel
