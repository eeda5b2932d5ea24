#include "app/devices/dialogs/ipsettings.h"

namespace IpSettings {

QString netmaskForPrefix(int prefix)
{
    if (prefix < MinimumPrefix || prefix > MaximumPrefix)
        return QString();
    return QHostAddress(quint32(0xFFFFFFFFu << (32 - prefix))).toString();
}

int prefixOfNetmask(const QString &netmask)
{
    const QHostAddress address(netmask);
    if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol)
        return -1;
    quint32 bits = address.toIPv4Address();
    int ones = 0;
    while (bits & 0x80000000u) {
        ++ones;
        bits <<= 1;
    }
    return bits == 0 ? ones : -1;
}

bool isGatewayInSubnet(const QHostAddress &ip, const QHostAddress &gateway, int prefix)
{
    if (ip.isNull() || gateway.isNull() || prefix < MinimumPrefix || prefix > MaximumPrefix)
        return false;
    return gateway.isInSubnet(ip, prefix);
}

QHostAddress firstHostOfSubnet(const QHostAddress &ip, int prefix)
{
    Q_ASSERT(prefix >= MinimumPrefix && prefix <= MaximumPrefix);
    const int shift = 32 - prefix;
    return QHostAddress(((ip.toIPv4Address() >> shift) << shift) + 1);
}

} // namespace IpSettings
