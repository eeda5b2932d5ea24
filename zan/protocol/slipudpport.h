#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>

class QSerialPortInfo;

namespace Zan {

class SlipPort;

// UDP datagrams in SLIP frames: the 8-byte big-endian UDP header (ports, length, checksum) with no
// IP header and no pseudo-header in the checksum.
class SlipUdpPort : public QObject
{
    Q_OBJECT
public:
    static constexpr int HeaderSize = 8;

    SlipUdpPort(const QSerialPortInfo &port, unsigned short localPort, QObject *parent = nullptr);
    // Runs over a framing layer made elsewhere (see SlipPort); takes it over.
    SlipUdpPort(SlipPort *slipPort, unsigned short localPort, QObject *parent = nullptr);

    SlipPort *slipPort() const { return m_slipPort; }
    unsigned short localPort() const { return m_localPort; }

    void sendPacket(QByteArray data, unsigned short destinationPort);

signals:
    void packetReceived(const QByteArray &data, unsigned short sourcePort);
    void error(QSerialPort::SerialPortError error);

public slots:
    void onSlipPacketReceived(const QByteArray &frame);

private:
    SlipPort *m_slipPort;
    unsigned short m_localPort;
};

} // namespace Zan
