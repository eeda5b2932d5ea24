#pragma once

#include "zan/protocol/abstractheader.h"

namespace Zan {

struct tHeaderResponse;

// A version-1 response. Holds the 12 response bytes, or a received datagram unchanged (it may be
// longer). Fields beyond the end of a short datagram read as 0.
class ResponseHeader : public AbstractHeader
{
public:
    explicit ResponseHeader(const tHeaderResponse &response);
    explicit ResponseHeader(const QByteArray &received);

    ProtocolVersion protocolVersion() const override { return V1; }
    QByteArray data() const override { return m_bytes; }
    bool isFlagSet(int bit) const override;
    bool isFinal() const override;
    bool hasError() const override;
    bool isRequest() const override { return false; }
    bool isBlockTransfer() const override { return false; }
    DeviceError deviceError() const override { return DeviceError(); }
    DeviceUniqueId uniqueId() const override;
    quint16 seqNo() const override;
    quint8 componentId() const override { return 255; }
    quint16 msgType() const override;
    QByteArray msgData() const override;
    QString toString() const override;

private:
    quint16 status() const;

    QByteArray m_bytes;
};

} // namespace Zan
