#pragma once

#include <QByteArray>

namespace Zan {

class AbstractDEProtocol;
struct DeviceCommand;

// The wire side of a device link, as its protocol engine sees it.
class LogThrottle;

class AbstractDataExchanger
{
public:
    virtual ~AbstractDataExchanger() = default;

    // Puts the bytes on the wire towards the engine's device.
    virtual bool sendDataForProtocol(AbstractDEProtocol *protocol, const QByteArray &data) = 0;
    virtual bool isReadyForComm(AbstractDEProtocol *protocol) const = 0;
    virtual void notifyCmdSent(const DeviceCommand &cmd) = 0;
    virtual void notifyTimeout(const DeviceCommand &cmd) = 0;
    // Chooses the route for the command about to be sent; serial links have only one.
    virtual void redetermineBestSocket(AbstractDEProtocol *protocol, const DeviceCommand &cmd) = 0;
    // The allowance per kind that the input warnings of all the exchanger's links share, beside each
    // link's own: a flood from ever new addresses makes a link per address. Null for none.
    virtual LogThrottle *inputWarningKinds() { return nullptr; }
};

} // namespace Zan
