#pragma once

// What the mapped devices of every family share: sending a name the device may refuse, the preset
// addresses mirrored from the device into the scenario, and key names of enumerations for the logs.

#include <QMetaEnum>
#include <QString>

namespace Zan {
class TIAddr;
class TIBAddr;
} // namespace Zan

namespace Qel {

class SyncManagerBase;

namespace Mapping {

// SyncManagerBase::submitName throws for a name the device refuses: logged instead, so that a sync goes
// on with its other areas and the name area stays apart. False when refused.
bool submitNameOrLog(SyncManagerBase *syncer, const QString &name);
// Below /device and not a base-preset index: a device-side change there comes into the scenario.
bool isMirroredFromDevice(const Zan::TIAddr &address);
// The batch pattern of that one address.
Zan::TIBAddr patternOf(const Zan::TIAddr &address);

template <class E>
const char *keyOf(E value)
{
    return QMetaEnum::fromType<E>().valueToKey(int(value));
}

} // namespace Mapping
} // namespace Qel
