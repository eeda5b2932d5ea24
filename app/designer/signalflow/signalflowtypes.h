#pragma once

#include <QMetaType>
#include <QPair>

namespace SignalFlow {

// The kinds of block of the signal-flow diagram; the designer window maps them to its pages.
enum ComponentType : int {
    None = 0,
    Input = 1,
    MasterEq = 2,  // channel: the input
    Crossover = 3, // channel: the output
    ChannelEq = 4,
    Limiter = 5,
    Speaker = 6, // also the group of an output's channel EQ and speaker blocks
};

enum ElementState : int {
    Normal = 0,
    Hover = 1,
    Active = 2,
};

// A block or group: its kind and channel.
using ComponentId = QPair<ComponentType, int>;

} // namespace SignalFlow

Q_DECLARE_METATYPE(SignalFlow::ComponentId)
