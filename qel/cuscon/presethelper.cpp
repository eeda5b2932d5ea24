#include "qel/cuscon/presethelper.h"

#include "qel/cuscon/presethelperamp.h"
#include "qel/cuscon/presethelperamp2.h"
#include "qel/sync/syncmanageramp.h"
#include "qel/sync/syncmanageramp2.h"

namespace Qel::Cus {

PresetHelper::~PresetHelper() = default;

std::unique_ptr<PresetHelper> getDevicePresetHelper(AbstractSyncManager *syncManager)
{
    if (const auto *amp = qobject_cast<const SyncManagerAmp *>(syncManager))
        return std::make_unique<PresetHelperAmp>(amp);
    if (const auto *amp2 = qobject_cast<const SyncManagerAmp2 *>(syncManager))
        return std::make_unique<PresetHelperAmp2>(amp2);
    return nullptr;
}

} // namespace Qel::Cus
