#pragma once

// The scenario's own settings: the columns of the one row of "scenario" that code reads (Scenario::get).
// Most are spelled too by the scenario properties dialog's bindings and the store's signal filter, so the
// vocabulary check, which reads the `Name{"key"}` form, is given only the others; the name is
// CommonField::Name.

#include "qel/store/fieldspec.h"

namespace Qel {

namespace ScenarioField {
inline constexpr auto Description = FieldKey<QString>("description");
// The stored value as it is: its reader checks that it is an integer (fileVersionFromStored).
inline constexpr auto FileVersion = FieldKey<QVariant>("file_version");
inline constexpr auto Temperature = FieldKey<double>("temperature");
inline constexpr auto Humidity = FieldKey<double>("humidity");
inline constexpr auto AirAbsorption = FieldKey<bool>("air_absorption");
inline constexpr auto CoherentThreshold = FieldKey<double>("coherent_threshold");
inline constexpr auto ExcitationSpectrum = FieldKey<QString>("excitation_spectrum");
// How many listener objects took a colour: the next one takes the colour of this index.
inline constexpr FieldKey<int> ListenerColourIndex{"listener_colour_index"};
inline constexpr FieldKey<double> SpectrumSplRangeLo{"spectrum_splrange_lo"};
inline constexpr FieldKey<double> SpectrumSplRangeHi{"spectrum_splrange_hi"};
inline constexpr FieldKey<double> MappingSplRangeLo{"mapping_splrange_lo"};
inline constexpr FieldKey<double> MappingSplRangeHi{"mapping_splrange_hi"};
// Spelled in the store's signal filter too.
inline constexpr auto SystemInputVoltage = FieldKey<double>("system_input_voltage");
inline constexpr auto FileVendorId = FieldKey<int>("file_vendor_id");
} // namespace ScenarioField

} // namespace Qel
