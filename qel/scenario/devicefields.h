#pragma once

// The field table of a device's row and its "dsp" record, apart from the class so that the dsp column
// positions (DeviceObject::DspIdCol, …) are made of it: it holds key constants and literals only.

#include "qel/scenario/fieldkeys.h"

namespace Qel {

inline constexpr char DeviceTableName[] = "device";
inline constexpr char DspTableName[] = "dsp";

// The device row, then the dsp record, each in the order of its columns. Every stored field but the name,
// the unique id and the user preset's text changes what the simulation computes.
inline constexpr FieldSpec DeviceFieldTable[] = {
    {"id", DeviceTableName, FieldType::Int, "", 0, AudioField, nullptr},
    {"category", DeviceTableName, FieldType::Int, "", 0, AudioField, nullptr},
    {"name", DeviceTableName, FieldType::Text, "", 0, NoFieldFlag, nullptr},
    fieldRow(DeviceField::DspId, DeviceTableName, "", 0, AudioField),
    fieldRow(DspField::Id, DspTableName, "", 0, AudioField),
    fieldRow(DspField::DeviceTypeId, DspTableName, "", 0, AudioField, CalcField::DeviceType.text),
    fieldRow(DspField::ActivePresetId, DspTableName, "", 0, AudioField),
    fieldRow(DspField::UniqueId, DspTableName, "", 0, NoFieldFlag),
    fieldRow(DspField::ModelId, DspTableName, "", 2, AudioField),
    fieldRow(DspField::VendorId, DspTableName, "", 2, AudioField),
    fieldRow(DspField::UserPreset, DspTableName, "", 2, NoFieldFlag, CalcField::FilterStateEff.text),
    fieldRow(DspField::MasterGain, DspTableName, "dB", 4, AudioField, nullptr, -80, 20),
    fieldRow(DspField::UserInput, DspTableName, "", 4, AudioField, nullptr, 0, 255),
    fieldRow(DspField::FilterState, DspTableName, "", 7, AudioField, CalcField::FilterStateEff.text),
    fieldRow(DspField::LocalPresetId, DspTableName, "", 12, AudioField),
};

} // namespace Qel
