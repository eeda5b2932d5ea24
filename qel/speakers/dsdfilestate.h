#pragma once

#include <QObject>

namespace Qel {
namespace Kep {

// The meta-object of namespace Qel::Kep belongs to qel/store/kepenums.h and a namespace can carry only
// one, so the state has a namespace of its own for its key names; the alias below is its name in use.
namespace DsdFileStates {
Q_NAMESPACE

// The outcome of checking a speaker definition file before it is installed.
enum class DsdFileState : int {
    Okay = 0, // verified; no file with its id is loaded
    FileNotFound = 1,
    Unreadable = 2,
    Incompatible = 3,
    ReplacesOlderVersion = 4, // also when the loaded file stopped part-way
    ReplacesEqualVersion = 5,
    ReplacesNewerVersion = 6,
};
Q_ENUM_NS(DsdFileState)

} // namespace DsdFileStates

using DsdFileStates::DsdFileState;

} // namespace Kep
} // namespace Qel
