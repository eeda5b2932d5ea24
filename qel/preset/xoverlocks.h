#pragma once

// What the lock flags of a developer preset tie together, what a set lock requires, and the check
// that every set lock holds.

#include "zan/common/dspenums.h"
#include "zan/preset/preseterrorreport.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/tibaddr.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace Zan {
class DPreset;
}

namespace Qel {

using LockCondition = QPair<Zan::TIAddr, QVariant>;

// The values a lock flag ties together: all target delays (delay-locked), all target SPLs
// (spl-locked), or the upper edge of a crossover's lower output and the lower edge of its upper
// output (the flags of an xover-lock entry); empty for another tag.
Zan::TIBAddr lockedAddresses(const Zan::TIAddr &lockFlag, const Zan::DPreset *preset);
// The items that must hold a value while the flag is set: a crossover lock needs the lower edge
// of its upper output, so that output must not be low-pass only.
QList<LockCondition> lockConditions(const Zan::TIAddr &lockFlag, const Zan::DPreset *preset);
// {/device/output[a]/crossover-fir/<tag>[1], /device/output[b]/crossover-fir/<tag>[0]}, without the
// address of a negative output.
Zan::TIBAddr xoverLockedAddresses(const Zan::Tag &edgeTag, int a, int b);

// Rebuilds the crossover entries from the outputs' input types (types[i] of output i): each output
// that is not Off pairs with the nearest later output of its type; entries are ordered by the lower
// output and keep their flags.
void rebuildXoverLocks(Zan::DPreset *preset, const QList<Zan::Inputtype> &types);

// Whether a set lock flag holds: its tied values are equal in their binary form and its
// conditions hold. A crossover lock whose outputs are missing from the preset does not hold.
bool doesLockHold(const Zan::DPreset *preset, const Zan::TIAddr &lockFlag);

// Inconsistency reports, in this order: every crossover entry naming one output twice, then every
// set lock flag that does not hold.
QList<Zan::PresetErrorReport> xoverLockErrorReports(const Zan::DPreset *preset);

} // namespace Qel
