#pragma once

// The enumerations of the scenario that are stored in its database as integers; registered with the
// meta-object system so that they travel in QVariants and print by name.

#include <QObject>

namespace Qel {
namespace Kep {

Q_NAMESPACE

enum class DeviceCategory : int {
    Amplifier = 0,
    SpeakerSystem = 1,
    VirtualMatrix = 2,
    SpeakerGroup = 3,
    Amplifier2 = 4,
};
Q_ENUM_NS(DeviceCategory)

enum class FilterState : int {
    Uninitialized = -1,
    Off = 0,
    UpToDate = 1,
    NeedRecompute = 2,
    NotReproducible = 3,
    OldAlgorithm = 100,
    NewAlgorithm = 101,
};
Q_ENUM_NS(FilterState)

enum class DsdScenarioConflict : int {
    NoConflict = 0,
    Fixable = 1,
    Unfixable = 2,
};
Q_ENUM_NS(DsdScenarioConflict)

// The level of an entry of a warning list.
enum class WarningLevel : int {
    Okay = 0,
    Warning = 1,
    Error = 2,
};
Q_ENUM_NS(WarningLevel)

} // namespace Kep
} // namespace Qel
