#include "zan/protocol/slipport.h"
#include "zan/common/logging.h"

#include <QDebug>
#include <QMetaEnum>
#include <QSerialPortInfo>

namespace Zan {

SlipPort::SlipPort(const QSerialPortInfo &port, QObject *parent)
    : SlipPort(new QSerialPort(port), parent)
{
}

SlipPort::SlipPort(QIODevice *device, QObject *parent)
    : QObject(parent)
    , m_device(device)
{
    // Listeners may take the error through a queued connection.
    qRegisterMetaType<QSerialPort::SerialPortError>("QSerialPort::SerialPortError");
    m_device->setParent(this);
    connect(m_device, &QIODevice::readyRead, this, &SlipPort::onReadyRead);
    auto *serial = qobject_cast<QSerialPort *>(m_device);
    if (serial) {
        serial->setBaudRate(BaudRate);
        connect(serial, &QSerialPort::errorOccurred, this, &SlipPort::error);
    }
    if (m_device->isOpen() || m_device->open(QIODevice::ReadWrite))
        return;
    if (serial)
        qCWarning(Zan::lcProtocol).noquote() << "Open failed:"
                             << QMetaEnum::fromType<QSerialPort::SerialPortError>().valueToKey(serial->error()) << "("
                             << serial->errorString() << ")";
    else
        qCWarning(Zan::lcProtocol).noquote() << "Open failed: (" << m_device->errorString() << ")";
}

bool SlipPort::ready() const
{
    return m_device->isOpen();
}

void SlipPort::close()
{
    m_device->close();
}

void SlipPort::sendPacket(const QByteArray &packet)
{
    QByteArray frame;
    frame.reserve(packet.size() + 2);
    frame.append(char(End));
    for (const char c : packet) {
        switch (quint8(c)) {
        case End:
            frame.append(char(Esc)).append(char(EscEnd));
            break;
        case Esc:
            frame.append(char(Esc)).append(char(EscEsc));
            break;
        default:
            frame.append(c);
        }
    }
    frame.append(char(End));
    m_device->write(frame);
}

void SlipPort::onReadyRead()
{
    while (m_device->bytesAvailable() > 0) {
        const QByteArray bytes = m_device->readAll();
        if (bytes.isEmpty())
            return;
        decode(bytes);
    }
}

void SlipPort::decode(const QByteArray &bytes)
{
    for (const char c : bytes) {
        quint8 b = quint8(c);
        if (b == End) {
            m_lastByte = End;
            if (!m_discarding && m_frame.size() >= MinFrameSize)
                emit packetReceived(m_frame);
            m_frame.clear();
            m_discarding = false;
            continue;
        }
        if (b == Esc) {
            m_lastByte = Esc;
            continue;
        }
        const bool escaped = m_lastByte == Esc;
        m_lastByte = b;
        if (escaped && b == EscEnd)
            b = End;
        else if (escaped && b == EscEsc)
            b = Esc;
        if (m_discarding)
            continue;
        if (m_frame.size() >= MaxFrameSize) {
            qCWarning(Zan::lcProtocol) << "SLIP frame longer than" << MaxFrameSize << "bytes, dropping it";
            m_frame.clear();
            m_frame.squeeze();
            m_discarding = true;
            continue;
        }
        m_frame.append(char(b));
    }
}

} // namespace Zan
