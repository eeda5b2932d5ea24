#pragma once

#include <QtGlobal>

namespace Zan {

// The sample-rate code of a preset: the position of its rate in the value list of "samplerate".
enum Samplerate : quint8 {
    SamplerateInvalid = 0,
    Samplerate48000 = 1,
    Samplerate88200 = 2,
    Samplerate96000 = 3,
    Samplerate176400 = 4,
    Samplerate192000 = 5,
};

// The code as a Samplerate; a number that names no rate (from a device or a file) gives SamplerateInvalid.
Samplerate samplerateFromCode(int code);

} // namespace Zan
