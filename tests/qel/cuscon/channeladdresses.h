#pragma once

#include "zan/preset/tiaddr.h"

// Channel addresses the controller tests connect controls to.
inline Zan::TIAddr input(int n)
{
    return Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, n};
}

inline Zan::TIAddr output(int n)
{
    return Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, n};
}
