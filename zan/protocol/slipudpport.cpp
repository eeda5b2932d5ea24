#include "zan/protocol/slipudpport.h"

#include "zan/common/logging.h"
#include "zan/protocol/slipport.h"

#include <QDebug>
#include <QSerialPortInfo>
#include <QtEndian>

namespace Zan {

namespace {

constexpr int SourcePortOffset = 0;
constexpr int DestinationPortOffset = 2;
constexpr int LengthOffset = 4;
constexpr int ChecksumOffset = 6;
// The length field is 16 bits wide.
constexpr int MaxDatagramSize = 0xFFFF;

// The 16-bit one's-complement sum of the bytes read as big-endian words; an odd last byte is the
// high byte of a word.
quint16 onesComplementSum(const QByteArray &bytes)
{
    quint32 sum = 0;
    const auto *d = reinterpret_cast<const quint8 *>(bytes.constData());
    const int n = bytes.size();
    for (int i = 0; i + 1 < n; i += 2)
        sum += quint32(d[i]) << 8 | d[i + 1];
    if (n % 2)
        sum += quint32(d[n - 1]) << 8;
    while (sum > 0xFFFF)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(sum);
}

quint16 readBigEndian16(const QByteArray &bytes, int offset)
{
    Q_ASSERT(offset >= 0 && offset + 2 <= bytes.size());
    return qFromBigEndian<quint16>(bytes.constData() + offset);
}

void writeBigEndian16(QByteArray &bytes, int offset, quint16 value)
{
    Q_ASSERT(offset >= 0 && offset + 2 <= bytes.size());
    qToBigEndian(value, bytes.data() + offset);
}

} // namespace

SlipUdpPort::SlipUdpPort(const QSerialPortInfo &port, unsigned short localPort, QObject *parent)
    : SlipUdpPort(new SlipPort(port), localPort, parent)
{
}

SlipUdpPort::SlipUdpPort(SlipPort *slipPort, unsigned short localPort, QObject *parent)
    : QObject(parent)
    , m_slipPort(slipPort)
    , m_localPort(localPort)
{
    m_slipPort->setParent(this);
    connect(m_slipPort, &SlipPort::packetReceived, this, &SlipUdpPort::onSlipPacketReceived);
    connect(m_slipPort, &SlipPort::error, this, &SlipUdpPort::error);
}

void SlipUdpPort::sendPacket(QByteArray data, unsigned short destinationPort)
{
    if (data.size() > MaxDatagramSize - HeaderSize) {
        qCWarning(Zan::lcProtocol) << "Datagram of" << data.size() << "bytes does not fit a UDP header, not sent";
        return;
    }
    QByteArray datagram(HeaderSize, '\0');
    writeBigEndian16(datagram, SourcePortOffset, m_localPort);
    writeBigEndian16(datagram, DestinationPortOffset, destinationPort);
    writeBigEndian16(datagram, LengthOffset, quint16(HeaderSize + data.size()));
    datagram.append(data);
    const quint16 checksum = quint16(~onesComplementSum(datagram));
    writeBigEndian16(datagram, ChecksumOffset, checksum == 0 ? 0xFFFF : checksum);
    m_slipPort->sendPacket(datagram);
}

void SlipUdpPort::onSlipPacketReceived(const QByteArray &frame)
{
    if (frame.size() < HeaderSize) {
        qCDebug(Zan::lcProtocol) << "Ignoring packet shorter than a UDP header:" << frame.size() << "bytes";
        return;
    }
    const quint16 destination = readBigEndian16(frame, DestinationPortOffset);
    if (destination != m_localPort) {
        qCDebug(Zan::lcProtocol) << "Ignoring packet on port" << destination;
        return;
    }
    const quint16 length = readBigEndian16(frame, LengthOffset);
    if (length != frame.size()) {
        qCDebug(Zan::lcProtocol) << "Ignoring packet with wrong length header:" << length << ", actual size is"
                                 << frame.size();
        return;
    }
    if (readBigEndian16(frame, ChecksumOffset) != 0) {
        const quint16 sum = onesComplementSum(frame);
        if (sum != 0xFFFF && sum != 0) {
            qCDebug(Zan::lcProtocol).noquote() << "Bad UDP checksum (" << QString::number(qbswap(sum), 16)
                                               << "), dropping packet.";
            return;
        }
    }
    emit packetReceived(frame.mid(HeaderSize), readBigEndian16(frame, SourcePortOffset));
}

} // namespace Zan
