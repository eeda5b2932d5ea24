#pragma once

#include "zan/device/deviceuniqueid.h"
#include "zan/protocol/deviceerror.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QtGlobal>

namespace Zan {

// What protocol engines, transports and commands see of a message header, whatever the protocol
// version. Implementations answer from the bytes they hold and never throw.
class AbstractHeader
{
public:
    enum ProtocolVersion { V1 = 0, V2 = 1 };
    // The component number that addresses the device as a whole; in preset lists it selects a slot by
    // its position in the whole list.
    static constexpr quint8 WholeDevice = 254;

    virtual ~AbstractHeader();

    virtual ProtocolVersion protocolVersion() const = 0;
    // The bytes that go on the wire: header and payload.
    virtual QByteArray data() const = 0;
    virtual bool isFlagSet(int bit) const = 0;
    // The message ends the exchange of its command.
    virtual bool isFinal() const = 0;
    virtual bool hasError() const = 0;
    virtual bool isRequest() const = 0;
    virtual bool isBlockTransfer() const = 0;
    virtual DeviceError deviceError() const = 0;
    virtual DeviceUniqueId uniqueId() const = 0;
    virtual quint16 seqNo() const = 0;
    virtual quint8 componentId() const = 0;
    virtual quint16 msgType() const = 0;
    virtual QByteArray msgData() const = 0;
    virtual QString toString() const = 0;
};

using AbstractHeaderPtr = QSharedPointer<AbstractHeader>;

} // namespace Zan
