#pragma once

#include <Qt>

namespace ZanGui {

// The item roles of the preset tree-table models (EQ and filter tables) that their delegates read.
namespace TreeTableRole {
enum : int {
    EditorType = Qt::UserRole + 1,  // "valuelist", "scalar", "button", "int", "string", "unknown"
    ButtonType = Qt::UserRole + 2,  // "remove" or "checkbox"
    Minimum = Qt::UserRole + 3,
    Maximum = Qt::UserRole + 4,
    Step = Qt::UserRole + 5,        // resolution of a scalar
    Suffix = Qt::UserRole + 6,      // a blank and the unit
    ValueList = Qt::UserRole + 7,   // QStringList
    ValueListData = Qt::UserRole + 8, // QVariantList, one value per text
    RawValue = Qt::UserRole + 9,
    Row = Qt::UserRole + 10,
    Hovered = Qt::UserRole + 11,
};
static_assert(EditorType == 257 && Hovered == 267, "stored role numbers");
} // namespace TreeTableRole

} // namespace ZanGui
