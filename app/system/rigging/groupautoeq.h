#pragma once

namespace Qel {
class AutoEqObject;
class AutoEqsModel;
class SpeakerGroupObject;
} // namespace Qel

// The auto-EQ subsystem all members of the group belong to; null (logged) when they differ or the
// subsystem is gone.
Qel::AutoEqObject *autoEqOfGroup(const Qel::SpeakerGroupObject *group, const Qel::AutoEqsModel *autoEqs);
