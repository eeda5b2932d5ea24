/*
 * Registers both sync enumerations under their full names, which a signature written as text must
 * match.
 */
#include "qel/store/kepenums.h"

#include <QMetaType>

namespace Qel {
namespace Kep {

void registerSyncMetaTypes()
{
    qRegisterMetaType<Qel::Kep::SyncState>("Qel::Kep::SyncState");
    qRegisterMetaType<Qel::Kep::SyncDirection>("Qel::Kep::SyncDirection");
}

} // namespace Kep
} // namespace Qel
