#include "zan/protocol/devicecommunicator.h"

namespace Zan {

DeviceCommunicator::DeviceCommunicator(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<AbstractHeaderPtr>("Zan::AbstractHeaderPtr");
    qRegisterMetaType<BasicHeader>("Zan::BasicHeader");
    qRegisterMetaType<DeviceCommand>("Zan::DeviceCommand");
    qRegisterMetaType<QHostAddress>("QHostAddress");
}

void DeviceCommunicator::lockIp(QHostAddress)
{
}

void DeviceCommunicator::unlockIp(QHostAddress)
{
}

} // namespace Zan
