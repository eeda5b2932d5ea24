#pragma once

#include "zan/protocol/abstractheader.h"
#include "zan/protocol/tdevparheader.h"

namespace Zan {

// A version-1 command: the 4-byte component prefix DB DA <component> 00 and the 12-byte record.
// Component 254 addresses the device as a whole and goes without prefix.
class V1CommandHeader : public AbstractHeader
{
public:
    static constexpr quint16 PrefixMagic = 0xDADB;

    V1CommandHeader(const tDevParHeader &header, quint8 componentId);

    const tDevParHeader &devParHeader() const { return m_header; }

    ProtocolVersion protocolVersion() const override { return V1; }
    QByteArray data() const override;
    bool isFlagSet(int bit) const override;
    bool isFinal() const override { return false; }
    bool hasError() const override;
    bool isRequest() const override { return m_header.isRequest(); }
    bool isBlockTransfer() const override { return m_header.isBlockTransfer(); }
    DeviceError deviceError() const override { return DeviceError(); }
    DeviceUniqueId uniqueId() const override { return UnknownDeviceUniqueId; }
    quint16 seqNo() const override { return m_header.seqNumber; }
    quint8 componentId() const override { return m_componentId; }
    quint16 msgType() const override { return m_header.parameter; }
    QByteArray msgData() const override { return QByteArray(); }
    QString toString() const override;

private:
    quint16 m_prefixMagic = PrefixMagic;
    quint8 m_componentId;
    quint8 m_zero = 0;
    tDevParHeader m_header;
};

} // namespace Zan
