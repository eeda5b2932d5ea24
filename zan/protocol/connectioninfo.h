#pragma once

#include <QHostAddress>
#include <QMetaType>
#include <QSerialPortInfo>
#include <QString>

namespace Zan {

// Where a device is reached: a host address of the network transport or a serial port.
class ConnectionInfo
{
public:
    ConnectionInfo() = default;
    ConnectionInfo(const QHostAddress &hostAddress);
    ConnectionInfo(const QSerialPortInfo &serialPort);

    QHostAddress hostAddress() const { return m_hostAddress; }
    QSerialPortInfo serialPort() const { return m_serialPort; }

    // The port's name for a serial link, else the host address.
    QString toString() const;

    bool operator==(const ConnectionInfo &other) const;
    bool operator!=(const ConnectionInfo &other) const { return !(*this == other); }

private:
    QHostAddress m_hostAddress;
    QSerialPortInfo m_serialPort;
};

} // namespace Zan

Q_DECLARE_METATYPE(Zan::ConnectionInfo)
