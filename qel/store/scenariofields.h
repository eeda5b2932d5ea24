#pragma once

// The field table of the scenario's own settings row: what a write through Scenario::set is held to, and
// what a file's row is brought into as it is read. It holds key constants and literals only.

#include "qel/store/commonfieldkeys.h"
#include "qel/store/scenariofieldkeys.h"

namespace Qel {

inline constexpr char ScenarioTableName[] = "scenario";

// In the order of the row's columns. The ranges are those the settings' editors offer: air as it is met
// on a stage, the complex summation within the audio band, SPL scales within what the plots' boxes hold.
inline constexpr FieldSpec ScenarioFieldTable[] = {
    {"id", ScenarioTableName, FieldType::Int, "", 0, NoFieldFlag, nullptr},
    {"file_version", ScenarioTableName, FieldType::Int, "", 0, NoFieldFlag, nullptr},
    fieldRow(CommonField::Name, ScenarioTableName, "", 0, NoFieldFlag),
    fieldRow(ScenarioField::Description, ScenarioTableName, "", 0, NoFieldFlag),
    fieldRow(ScenarioField::Temperature, ScenarioTableName, "degC", 0, AudioField, nullptr, -50, 100),
    fieldRow(ScenarioField::CoherentThreshold, ScenarioTableName, "Hz", 0, AudioField, nullptr, 20, 20000),
    fieldRow(ScenarioField::ExcitationSpectrum, ScenarioTableName, "", 0, AudioField),
    fieldRow(ScenarioField::SystemInputVoltage, ScenarioTableName, "V", 0, AudioField, nullptr, 0.001, 100),
    fieldRow(ScenarioField::ListenerColourIndex, ScenarioTableName, "", 0, NoFieldFlag, nullptr, 0, 1e6),
    fieldRow(ScenarioField::SpectrumSplRangeLo, ScenarioTableName, "dB", 10, NoFieldFlag, nullptr, 0, 200),
    fieldRow(ScenarioField::SpectrumSplRangeHi, ScenarioTableName, "dB", 10, NoFieldFlag, nullptr, 0, 200),
    fieldRow(ScenarioField::MappingSplRangeLo, ScenarioTableName, "dB", 10, NoFieldFlag, nullptr, 0, 200),
    fieldRow(ScenarioField::MappingSplRangeHi, ScenarioTableName, "dB", 10, NoFieldFlag, nullptr, 0, 200),
    fieldRow(ScenarioField::Humidity, ScenarioTableName, "%", 13, AudioField, nullptr, 0, 100),
    fieldRow(ScenarioField::AirAbsorption, ScenarioTableName, "", 13, AudioField),
    fieldRow(ScenarioField::FileVendorId, ScenarioTableName, "", 17, NoFieldFlag),
};

} // namespace Qel
