#pragma once

// The field table of a listener object's own row, apart from the class so that code reading a column by
// its position takes the position from it: it holds key constants and literals only.

#include "qel/listeners/listenerfieldkeys.h"

namespace Qel {

inline constexpr char ListenerTableName[] = "listener_object";

// In the order of the table's version column lists. Every field but the name, the colour and the
// compute switch places the object (the areas of beam-steered arrays follow them).
inline constexpr FieldSpec ListenerFieldTable[] = {
    {"id", ListenerTableName, FieldType::Int, "", 0, GeometryField, nullptr},
    fieldRow(ListenerField::ObjectType, ListenerTableName, "", 0, GeometryField),
    {"name", ListenerTableName, FieldType::Text, "", 0, NoFieldFlag, nullptr},
    fieldRow(ListenerField::PosX, ListenerTableName, "m", 0, GeometryField, nullptr, -1000, 1000),
    fieldRow(ListenerField::PosY, ListenerTableName, "m", 0, GeometryField, nullptr, -1000, 1000),
    fieldRow(ListenerField::PosZ, ListenerTableName, "m", 0, GeometryField, nullptr, -1000, 1000),
    fieldRow(ListenerField::DirPhi, ListenerTableName, "deg", 0, GeometryField | DirectionField, nullptr, 0, 360),
    {"colour", ListenerTableName, FieldType::Colour, "", 0, NoFieldFlag, nullptr},
    fieldRow(ListenerField::IsComputed, ListenerTableName, "", 8, NoFieldFlag),
};

} // namespace Qel
