#pragma once

#include <QFlags>

namespace Zan {

// Option bits of the device operations that take flags. The command factories put the bits on the
// wire as the protocol version defines; callers mostly pass the numeric values.

enum PresetRecallFlag {
    // Recall without the caller announcing a change of the active preset; the only bit a
    // version-1 device understands.
    PresetRecallQuiet = 0x1,
    PresetRecallBit3 = 0x8,
};
Q_DECLARE_FLAGS(PresetRecallFlags, PresetRecallFlag)

enum PresetListReqFlag {
    PresetListReqMapping = 0x1,
    // Accepted and ignored by the version-2 message.
    PresetListReqBit1 = 0x2,
    PresetListReqXoverCatalogue = 0x4,
    PresetListReqPresetList = 0x8,
};
Q_DECLARE_FLAGS(PresetListReqFlags, PresetListReqFlag)

enum EraseFlashFlag {
    EraseFlashBit0 = 0x1,
    EraseFlashLiveAudioState = 0x2,
    EraseFlashCustomControllers = 0x4,
    // Limits the erase to user presets and settings; combined with the two bits above.
    EraseFlashUserSettingsOnly = 0x8,
};
Q_DECLARE_FLAGS(EraseFlashFlags, EraseFlashFlag)

} // namespace Zan

Q_DECLARE_OPERATORS_FOR_FLAGS(Zan::PresetRecallFlags)
Q_DECLARE_OPERATORS_FOR_FLAGS(Zan::PresetListReqFlags)
Q_DECLARE_OPERATORS_FOR_FLAGS(Zan::EraseFlashFlags)
