#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>

class QIODevice;
class QSerialPortInfo;

namespace Zan {

// SLIP framing (RFC 1055) on one serial line: frames out, frames in.
class SlipPort : public QObject
{
    Q_OBJECT
public:
    static constexpr quint8 End = 0xC0;
    static constexpr quint8 Esc = 0xDB;
    static constexpr quint8 EscEnd = 0xDC;
    static constexpr quint8 EscEsc = 0xDD;
    static constexpr qint32 BaudRate = 115200;
    // Shorter frames cannot hold a UDP header and are dropped.
    static constexpr int MinFrameSize = 8;
    // A frame carries one UDP datagram, whose 16-bit length field counts header and data; a longer
    // frame can never pass that check, so receiving stops collecting there instead of growing
    // without bound on a noisy line.
    static constexpr int MaxFrameSize = 0xFFFF;

    // Opens the serial port for reading and writing at 115200 baud; the object exists even when
    // that fails (see ready()).
    SlipPort(const QSerialPortInfo &port, QObject *parent = nullptr);
    // Frames over a device of its own (a port the system does not list, such as a pseudo-terminal,
    // or an in-memory device); takes the device over and opens it unless it is open already. A
    // serial port gets 115200 baud and its errors are passed on.
    SlipPort(QIODevice *device, QObject *parent = nullptr);

    bool ready() const;
    void sendPacket(const QByteArray &packet);
    // Lets go of the line at once. Serial lines are opened exclusively, so a port object that is
    // released and deleted later must not keep its line from being opened again meanwhile.
    void close();

signals:
    void packetReceived(const QByteArray &packet);
    void error(QSerialPort::SerialPortError error);

public slots:
    void onReadyRead();

private:
    void decode(const QByteArray &bytes);

    QIODevice *m_device;
    quint8 m_lastByte = 0;
    QByteArray m_frame;
    // Set while the rest of an overlong frame is skipped up to its END.
    bool m_discarding = false;
};

} // namespace Zan
