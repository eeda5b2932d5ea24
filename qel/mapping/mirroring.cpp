/*
 * Does the small checks and conversions behind live mirroring; the functions keep no state, and a
 * name refused with an exception ends as a log line and a false result.
 */
#include "qel/mapping/mirroring_p.h"

#include "qel/logging.h"
#include "qel/sync/syncmanagerbase.h"
#include "zan/common/exception.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treetags.h"

namespace Qel::Mapping {

bool submitNameOrLog(SyncManagerBase *syncer, const QString &name)
{
    try {
        syncer->submitName(name);
        return true;
    } catch (const Zan::Exception &e) {
        qCWarning(lcMapping).noquote() << "Name of" << name << "not sent to the device:" << e.what();
        return false;
    }
}

bool isMirroredFromDevice(const Zan::TIAddr &address)
{
    // Testing the level first means first() and last() are read only on an address with two or
    // more levels.
    return address.level() >= 2 && address.first().first == Zan::Tags::DeviceTag
        && address.last().first != Zan::Tags::PresetIdxTag;
}

Zan::TIBAddr patternOf(const Zan::TIAddr &address)
{
    Zan::TIBAddr pattern;
    pattern << address;
    return pattern;
}

} // namespace Qel::Mapping
