#pragma once

#include <Qt>

namespace ZanGui {

// Item roles through which table models tell the kit's delegates and views what a cell needs.
// 517 and the values below 512 are free for the models' own use.
enum ItemRole : int {
    EditorTypeRole = Qt::UserRole + 256,  // QString: "valuelist", "listmodel", "scalar", "menu", "button" or empty
    ValueListRole = Qt::UserRole + 257,   // texts, a QAbstractItemModel pointer or QAction pointers (by editor type)
    ValueListDataRole = Qt::UserRole + 258, // QVariantList: the values of a "valuelist", one per text
    ButtonActionRole = Qt::UserRole + 259, // QAction pointer a "button" cell triggers
    ProgressRole = Qt::UserRole + 260,    // double 0..1; negative: no bar
    ContextActionsRole = Qt::UserRole + 261, // QAction pointers for a row's context menu
    MinimumRole = Qt::UserRole + 262,     // double, "scalar"
    MaximumRole = Qt::UserRole + 263,     // double, "scalar"
    ResolutionRole = Qt::UserRole + 264,  // double, smallest step of a "scalar"
    UnitRole = Qt::UserRole + 265,        // QString suffix of a "scalar"
    AlertRole = Qt::UserRole + 266,       // bool: the selected row shows its text in the alert colour
};

static_assert(EditorTypeRole == 512 && ContextActionsRole == 517 && AlertRole == 522, "stored role numbers");

} // namespace ZanGui
