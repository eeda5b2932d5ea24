/*
 * Adds a column of remove buttons behind the five EQ columns. The overrides answer for that column
 * and hand the others to EqTableModel: data() names the editor and button type, and flags()
 * enables the button.
 */
#include "zangui/models/dynamiceqtablemodel.h"

#include "zan/preset/treetags.h"

namespace ZanGui {

int DynamicEqTableModel::columnCount(const QModelIndex &parent) const
{
    // RemoveColumn is the last index, so the count is 6.
    return parent.isValid() ? 0 : RemoveColumn + 1;
}

QVariant DynamicEqTableModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && index.column() == RemoveColumn) {
        if (role == EditorTypeRole)
            return QStringLiteral("button");
        if (role == ButtonTypeRole)
            return QStringLiteral("remove");
    }
    return EqTableModel::data(index, role);
}

Qt::ItemFlags DynamicEqTableModel::flags(const QModelIndex &index) const
{
    // mayRemoveElement() takes no row, so the buttons are enabled or disabled together.
    if (index.isValid() && index.column() == RemoveColumn)
        return mayRemoveElement() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    return EqTableModel::flags(index);
}

QString DynamicEqTableModel::sectionHeader(int column) const
{
    return column == RemoveColumn ? QString() : EqTableModel::sectionHeader(column);
}

QPair<int, int> DynamicEqTableModel::columnRangeByTag(const QString &tag) const
{
    // Switching a band on or off changes what its remove button may do.
    if (tag == Zan::ActiveTag)
        return {0, RemoveColumn};
    return EqTableModel::columnRangeByTag(tag);
}

} // namespace ZanGui
