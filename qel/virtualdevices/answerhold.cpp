/*
 * Installs a counting predicate as the hold of the device's communicator.
 */
#include "qel/virtualdevices/answerhold.h"

#include "zan/devices/mockcommunicator.h"
#include "zan/devices/mockdevice.h"

namespace Qel {

void holdAfterWrites(Zan::MockDevice *device, Zan::BasicHeader::MsgType type, int answered)
{
    device->mockCommunicator()->setHold([type, left = answered](const Zan::DeviceCommand &cmd) mutable {
        if (!cmd.header || cmd.header->msgType() != type || cmd.header->isRequest())
            return false;
        // With answered = 2, the first two matching writes give false, later ones true.
        return left-- <= 0;
    });
}

} // namespace Qel
