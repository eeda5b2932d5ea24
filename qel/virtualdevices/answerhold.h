#pragma once

#include "zan/protocol/basicheader.h"

namespace Zan {
class MockDevice;
}

namespace Qel {

// Stops a virtual device at a fixed point of a transfer: it answers `answered` commands that write data
// of the message type (reads of it pass), then keeps the next such write, and everything queued behind
// it, waiting unsent until device->mockCommunicator()->releaseHold(). The program resumes the transfer
// from there as from a slow link: what the device answers and every time-out stay as they are.
void holdAfterWrites(Zan::MockDevice *device, Zan::BasicHeader::MsgType type, int answered);

} // namespace Qel
