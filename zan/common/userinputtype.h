#pragma once

#include <QtGlobal>

namespace Zan {

// The device's user input setting: which hardware input the preset's "User" input types select.
// One byte on the device; 0 until the device has said.
enum class UserInputType : quint8 {
    Analog = 1,
    Aes = 2,
    Dante = 3,
};

} // namespace Zan
