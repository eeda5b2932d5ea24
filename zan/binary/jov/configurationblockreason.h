#pragma once

namespace Jov {

// Why the designer's pages that feed FIR generation refuse editing: the active FIRs of the preset
// come from an algorithm version other than the current one. Stored and passed as int.
enum ConfigurationBlockReason : int {
    NotBlocked = 0,
    OlderAlgorithm = 1,
    NewerAlgorithm = 2,
    DifferentAlgorithm = 3,
};

} // namespace Jov
