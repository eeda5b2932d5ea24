#include "qel/cuscon/presethelper.h"

#include "qel/cuscon/presethelper_p.h"
#include "qel/sync/syncmanageramp.h"
#include "qel/sync/syncmanageramp2.h"

namespace Qel::Cus {

extern template class FamilyPresetHelper<SyncManagerAmp>;
extern template class FamilyPresetHelper<SyncManagerAmp2>;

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
