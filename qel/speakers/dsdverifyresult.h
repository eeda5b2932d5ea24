#pragma once

#include "qel/speakers/dsdfilestate.h"

#include <QString>
#include <QVector>

#include <memory>

namespace Qel {

class SpeakerLibrary;

// A crossover preset that a checked definition file shares with an installed one.
struct DsdPresetConflict
{
    int kind = 0; // always 0: the installed file already defines the preset
    QString presetId; // product line, component short id and preset id joined with "."
    QString dsdId; // the installed file that defines it
};

inline bool operator==(const DsdPresetConflict &a, const DsdPresetConflict &b)
{
    return a.kind == b.kind && a.presetId == b.presetId && a.dsdId == b.dsdId;
}

// The outcome of checking a definition file. A result nobody filled in is Unreadable, so that a check
// that broke off never reads as a success.
struct DsdVerifyResult
{
    Kep::DsdFileState state = Kep::DsdFileState::Unreadable;
    // The library the file was read into; empty when the file could not be read at all.
    std::shared_ptr<SpeakerLibrary> speakerLib;
    // Empty unless every check passed.
    QVector<DsdPresetConflict> conflicts;
    // Why the file is not found, unreadable or incompatible: the place in the file and the fault, for
    // the user's eyes; empty when the checks passed.
    QString reason;
};

} // namespace Qel
