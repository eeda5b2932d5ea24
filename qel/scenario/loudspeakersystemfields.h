#pragma once

// The field table of a loudspeaker system's "ls" record, apart from the class so that its column
// positions (LoudspeakerSystemObject::PosXCol, …) are made of it: it holds key constants and literals only.

#include "qel/scenario/fieldkeys.h"

namespace Qel {

inline constexpr char LsTableName[] = "device_loudspeaker_system";

// The "ls" record, in the order of its columns. Every field reaches the simulation (the filter names the
// system); position and aim move it.
inline constexpr FieldSpec LsFieldTable[] = {
    fieldRow(LsField::DeviceId, LsTableName, "", 0, AudioField),
    fieldRow(LsField::SystemType, LsTableName, "", 0, AudioField),
    fieldRow(LsField::PosX, LsTableName, "m", 0, AudioField | GeometryField, nullptr, -500, 500),
    fieldRow(LsField::PosY, LsTableName, "m", 0, AudioField | GeometryField, nullptr, -500, 500),
    fieldRow(LsField::PosZ, LsTableName, "m", 0, AudioField | GeometryField, nullptr, -100, 100),
    fieldRow(LsField::DirPhi, LsTableName, "deg", 0, AudioField | GeometryField | DirectionField, nullptr, 0, 360),
    fieldRow(LsField::Gain, LsTableName, "dB", 0, AudioField, nullptr, -200, 0),
    fieldRow(LsField::IsManualPinpoint, LsTableName, "", 0, AudioField),
    fieldRow(LsField::Pinpoint, LsTableName, "", 0, AudioField),
    fieldRow(LsField::ClusterSetup, LsTableName, "", 0, AudioField),
    fieldRow(LsField::IsMute, LsTableName, "", 1, AudioField),
    fieldRow(LsField::AutoEqId, LsTableName, "", 5, AudioField),
    fieldRow(LsField::IsSolo, LsTableName, "", 9, AudioField),
};

} // namespace Qel
