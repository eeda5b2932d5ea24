#pragma once

// Keeping the DSP presets of several loudspeaker systems in step, for a speaker group: the input gain,
// the input EQs that all members share (held in a group preset the editor binds to) and the beam FIRs
// of one member copied to the others. A member without preset is null in the lists; it counts as
// having no EQ and no input FIR and is skipped by every write.

#include "qel/store/kepenums.h"

#include <QVector>

class QVariant;

namespace Zan {
class DPreset;
class TIAddr;
class TIBAddr;
} // namespace Zan

namespace Qel::Kep {

// The value items of every input EQ (/device/input[0]/eq[*]/<tag> for each EQ tag).
const Zan::TIBAddr &sharedEqValueAddresses();

// The "eq" children of /device/input[0]; 0 for a null preset.
int nSyncableEqs(const Zan::DPreset *preset);
// The smallest count over the members; 0 without members.
int nSyncableEqs(const QVector<Zan::DPreset *> &members);

// Resizes the group preset's input EQs to the members' common count, copies the first member's EQs into
// it and tells whether every member agrees with it: equal shared EQs, and every further EQ inactive.
// True when no EQ is shared.
bool updateSharedEqs(Zan::DPreset *group, const QVector<Zan::DPreset *> &members);

// Writes the group preset's value at address into every member.
void mirrorSharedEqValue(const Zan::DPreset *group, const Zan::TIAddr &address, const QVector<Zan::DPreset *> &members);

// The input gain into every member that has the item; an invalid value writes nothing.
void writeInputGain(const QVector<Zan::DPreset *> &members, const QVariant &gainDb);

// The template's shared EQs into the group preset and every member; members' EQs beyond the shared
// ones are switched off.
void writeSharedEqs(const Zan::DPreset *templatePreset, Zan::DPreset *group, const QVector<Zan::DPreset *> &members);

// The template's output FIRs into every other member, marked as copied (algorithm 4, or 3 when the
// template's filters are off, version 0). Returns the filter state the written members take: Off for
// filters that are off, else NotReproducible.
FilterState copyBeamFirs(const Zan::DPreset *templatePreset, const QVector<Zan::DPreset *> &members);

// True without members or when a member has no preset; false when the output counts differ; else
// whether every member holds the same output FIR coefficients.
bool areBeamFirsSynced(const QVector<Zan::DPreset *> &members);

// True without members; false when a member has no preset or no input FIR.
bool isInputFirSupportedByAll(const QVector<Zan::DPreset *> &members);
// Every member's input FIR to pass-through, where there is one.
void resetInputFirs(const QVector<Zan::DPreset *> &members);

} // namespace Qel::Kep
