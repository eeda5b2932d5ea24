#include "zan/protocol/connectioninfo.h"

namespace Zan {

ConnectionInfo::ConnectionInfo(const QHostAddress &hostAddress)
    : m_hostAddress(hostAddress)
{
    qRegisterMetaType<ConnectionInfo>("Zan::ConnectionInfo");
}

ConnectionInfo::ConnectionInfo(const QSerialPortInfo &serialPort)
    : m_serialPort(serialPort)
{
    qRegisterMetaType<ConnectionInfo>("Zan::ConnectionInfo");
}

QString ConnectionInfo::toString() const
{
    return m_serialPort.isNull() ? m_hostAddress.toString() : m_serialPort.portName();
}

bool ConnectionInfo::operator==(const ConnectionInfo &other) const
{
    return m_hostAddress == other.m_hostAddress
        && m_serialPort.systemLocation() == other.m_serialPort.systemLocation();
}

} // namespace Zan
