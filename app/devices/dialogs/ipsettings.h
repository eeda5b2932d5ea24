#pragma once

// The arithmetic of a device's IPv4 settings as the device dialogs show and check them.

#include <QHostAddress>
#include <QString>

namespace IpSettings {

// Prefixes a device's settings can be shown and written with.
constexpr int MinimumPrefix = 8;
constexpr int MaximumPrefix = 30;

// The dotted mask of that many leading ones for a prefix the dialogs show (8 to 30); empty otherwise.
QString netmaskForPrefix(int prefix);
// The number of leading ones of a dotted mask: 0 for 0.0.0.0, 32 for 255.255.255.255, -1 for text that
// is no address or a mask that is not contiguous.
int prefixOfNetmask(const QString &netmask);
// Whether the gateway lies in the subnet of ip with that prefix; false for a null address or a prefix
// outside 8 to 30.
bool isGatewayInSubnet(const QHostAddress &ip, const QHostAddress &gateway, int prefix);
// The first host of the subnet of ip: what the dialogs offer in place of a gateway outside it.
QHostAddress firstHostOfSubnet(const QHostAddress &ip, int prefix);

} // namespace IpSettings
