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

// The state of the link between a scenario object and the physical device that stands for it.
enum class SyncState : int {
    Unmapped = 0,      // the object stores no unique id, or its mapping was removed
    Offline = 1,       // an id is stored; no device bound, or the bound device is offline
    Inconsistent = 2,  // the bound device does not fit the object
    FetchingState = 3, // the device's state is being read
    ReadyToSync = 4,   // the device's state is known and some sync area differs
    Syncing = 5,       // a synchronisation is running
    InSync = 6,        // every sync area agrees
    SyncLost = 7,      // the sync manager lost the device's state, or a take-over was refused
};
Q_ENUM_NS(SyncState)

// Which way one sync area goes; the mapped devices take every value other than ToDevice as ToApplication.
enum class SyncDirection : int {
    ToDevice = 0,      // the scenario's value is written to the device
    ToApplication = 1, // the device's value is written into the scenario
};
Q_ENUM_NS(SyncDirection)

// Registers the sync enumerations by their qualified names, for queued connections spelled by signature
// and for QVariant conversions before any object of them exists. Cheap to call more than once.
void registerSyncMetaTypes();

} // namespace Kep
} // namespace Qel
