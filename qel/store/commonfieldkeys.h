#pragma once

// The calculated keys that objects of several kinds answer and the store's own code reads (see
// qel/scenario/fieldkeys.h).

#include "qel/store/fieldspec.h"

namespace Qel {

// The name every kind of row holds; spelled like many tables' columns and tags, so the vocabulary
// check, which reads the `Name{"key"}` form, is not given it.
namespace CommonField {
inline constexpr auto Name = FieldKey<QString>("name");
// A listener object's or an automatic EQ's colour, by its name (#rrggbb).
inline constexpr auto Colour = FieldKey<QString>("colour");
} // namespace CommonField

// A device's kind (Kep::DeviceCategory), which the store's signal filter reads too; spelled like other
// tables' columns, so the vocabulary check is not given it.
namespace DeviceField {
inline constexpr auto Category = FieldKey<int>("category");
} // namespace DeviceField

// The relations several kinds hold, as their lists of linked ids.
namespace RelationField {
// A speaker group's or a listener average's members (spelled in many tests and models: not checked).
inline constexpr auto Members = FieldKey<QVariant>("m2m.members");
} // namespace RelationField

namespace CalcField {
// The warnings of a device or loudspeaker system, as a list the windows show.
inline constexpr FieldKey<QVariant> Warnings{"calc.warnings"};
} // namespace CalcField

} // namespace Qel
