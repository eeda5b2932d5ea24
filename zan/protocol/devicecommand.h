#pragma once

#include "zan/protocol/abstractheader.h"
#include "zan/protocol/connectioninfo.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMetaType>

namespace Zan {

// One message to one device with where it goes and how long to wait for its answer. Copies share
// the header object, so an action number stamped through one copy shows in every copy.
struct DeviceCommand
{
    static constexpr int DefaultTimeout_ms = 500;

    // The empty command: no header, no payload, null addresses, time-outs 0.
    DeviceCommand();
    // A command as the factories build it: null local address, both time-outs 500 ms.
    DeviceCommand(const ConnectionInfo &connectionInfo, const AbstractHeaderPtr &header,
                  const QByteArray &payload);

    ConnectionInfo connectionInfo;
    // Null lets the network transport choose the socket by the target's address.
    QHostAddress localAddress;
    AbstractHeaderPtr header;
    // Moves after the header by block transfer.
    QByteArray payload;
    qint32 timeout_ms = 0;
    // Answer time-out while a block transfer of this command is under way.
    qint32 blockTimeout_ms = 0;

    // Stamps the low 8 bits of n as the action number of a version-2 header; a version-1 header
    // or none is left alone.
    void setActionNo(int n);
};

// Equal when connection, header sequence number, header component and payload match; two commands
// without header count as equal in the header fields. Local address and time-outs take no part.
bool operator==(const DeviceCommand &a, const DeviceCommand &b);
inline bool operator!=(const DeviceCommand &a, const DeviceCommand &b) { return !(a == b); }

} // namespace Zan

Q_DECLARE_METATYPE(Zan::DeviceCommand)
