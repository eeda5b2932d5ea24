#pragma once

#include "zan/live/livecommand.h"
#include "zan/protocol/tdevparheader.h"

namespace Zan {

class Device;
class SimpleCommandRequest;

// Requests that carry live commands to a device; not yet sent, the caller owns and starts them.
// Both throw Zan::Exception when the device does not speak the command's protocol version.

// One version-1 live command as it stands.
SimpleCommandRequest *buildV1LiveRequest(Device *device, const tDevParHeader &cmd);
// The whole group in one message; an empty group sends nothing and finishes.
SimpleCommandRequest *buildV2LiveRequest(Device *device, const LiveCmdGroup &group);

} // namespace Zan
