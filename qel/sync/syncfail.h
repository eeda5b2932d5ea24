#pragma once

#include <QMetaType>

namespace Qel {

// What failed, as the Jov sync manager reports it with syncFailed.
enum class SyncFail : int {
    UserInput = 0,
    DeviceName = 1,
    MasterGain = 2,
    UserPresetUpload = 3,
    NewPresetUpload = 4,
    BasePresetFetch = 5,
    PresetRecall = 6,
    NewPresetRecall = 7,
};

} // namespace Qel

Q_DECLARE_METATYPE(Qel::SyncFail)
