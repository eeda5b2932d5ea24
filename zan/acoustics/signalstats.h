#pragma once

namespace Zan {

// Peak and RMS value of the time signal behind a spectrum; -1 means "not computed".
struct SignalStats
{
    float peak = -1.0f;
    float rms = -1.0f;
};

} // namespace Zan
