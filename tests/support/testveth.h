#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>

#include <algorithm>

// The private network of the test command (scripts/test.sh): inside its namespace, and only there, a veth pair
// cvtest0/cvtest1 on 10.77.0.0/24 carries broadcasts between the program's side and a device's. Nothing else
// but lo may be there, so that no datagram sent on the pair can leave the machine.
namespace TestVeth {

inline const QHostAddress HostIp{QStringLiteral("10.77.0.1")};
inline const QHostAddress DeviceIp{QStringLiteral("10.77.0.2")};
inline const QHostAddress BroadcastIp{QStringLiteral("10.77.0.255")};

inline bool isOnThePair(const QHostAddress &address)
{
    return address.isInSubnet(HostIp, 24);
}

// CORVANA_TEST_VETH_NET says the pair was made; the interfaces say nothing else is there.
inline bool inside()
{
    if (qgetenv("CORVANA_TEST_VETH_NET") != "10.77.0.0/24")
        return false;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    return std::all_of(interfaces.begin(), interfaces.end(), [](const QNetworkInterface &itf) {
        return itf.name() == QLatin1String("lo") || itf.name() == QLatin1String("cvtest0")
            || itf.name() == QLatin1String("cvtest1");
    });
}

} // namespace TestVeth
