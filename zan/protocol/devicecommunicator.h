#pragma once

#include "zan/protocol/abstractheader.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/devicecommand.h"
#include "zan/protocol/hostaddressmetatype.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

namespace Zan {

// What requests and device objects see of a transport. Callers hand commands over by invoking
// queueCmd and cancelCmd by name with a queued connection, so the transport takes them on a
// later turn of its event loop; the reports come back carrying the command.
class DeviceCommunicator : public QObject
{
    Q_OBJECT
public:
    explicit DeviceCommunicator(QObject *parent = nullptr);

signals:
    void cmdSent(Zan::DeviceCommand cmd);
    void cmdTimedOut(Zan::DeviceCommand cmd);
    void cmdProgressed(Zan::DeviceCommand cmd, double progress);
    void receivedResponse(Zan::DeviceCommand cmd, Zan::AbstractHeaderPtr header, QByteArray blockData);
    // A message without the RES flag, read as a version-2 header whatever the link's version.
    void receivedNonResponse(Zan::BasicHeader header);
    void actionGlitch(Zan::BasicHeader header);

public slots:
    virtual void queueCmd(Zan::DeviceCommand cmd) = 0;
    virtual void cancelCmd(Zan::DeviceCommand cmd) = 0;
    // Pins the route to a host; transports without routes ignore it.
    virtual void lockIp(QHostAddress ip);
    virtual void unlockIp(QHostAddress ip);
};

} // namespace Zan

Q_DECLARE_METATYPE(Zan::AbstractHeaderPtr)
Q_DECLARE_METATYPE(Zan::BasicHeader)
