#pragma once

// Colours and design sizes (unscaled: scale with ZanGui::Scaler) shared by the logical-channel windows.

#include <QColor>
#include <QSize>

namespace KrelCon {

const QColor FontColorSlightAccent(170, 170, 170);
constexpr QSize ActionButtonSize(21, 21);
constexpr QSize LedSizeSignal(8, 8);
constexpr QSize LedSizeMeter(21, 6);
constexpr QSize LedSizeSyncState(12, 12);

} // namespace KrelCon
