/*
 * Adds a maximum order column and a remove column to the base's filter table and marks special
 * filters whose type occurs in an earlier row. data() settles the row-wide tooltip and colours
 * first, then the added columns, and leaves the rest to the base. The marking is worked out from
 * the rows on demand, so there is no cached state to keep in step with the preset.
 */
#include "app/designer/editors/jovdeveloperfiltertablemodel.h"

#include "app/designer/editors/ewhelpers.h"

#include "app/designer/widgets/palette.h"

#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zangui/scaling/scaler.h"

#include <QCoreApplication>
#include <QSize>

namespace {


// Reads false where the item has no such child.

int filterTypeCode(const Zan::TreeItem *item)
{
    return item->childBinaryValue(Zan::FilterTypeTag, 0);
}

} // namespace

JovDeveloperFilterTableModel::JovDeveloperFilterTableModel(QObject *parent)
    : ZanGui::FilterTableModel(parent)
{
}

int JovDeveloperFilterTableModel::columnCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children. Otherwise the count is the last
    // column's index plus one, 6 + 1 = 7.
    return parent.isValid() ? 0 : RemoveColumn + 1;
}

// The first special filter of a type stays unmarked: special filters of types 3, 5, 3 in rows 0 to
// 2 make row 2 surplus.
bool JovDeveloperFilterTableModel::isSurplus(int row) const
{
    const Zan::TreeItem *item = itemByRow(row);
    // The child test matters because filterTypeCode() falls back to 0, which would make filters
    // without a type look alike.
    if (!item || !EWHelpers::isSpecial(item) || !item->hasChild(Zan::FilterTypeTag))
        return false;
    const int type = filterTypeCode(item);
    for (int earlier = 0; earlier < row; ++earlier) {
        const Zan::TreeItem *other = itemByRow(earlier);
        if (other && EWHelpers::isSpecial(other) && other->hasChild(Zan::FilterTypeTag) && filterTypeCode(other) == type)
            return true;
    }
    return false;
}

QVariant JovDeveloperFilterTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !itemByRow(index.row()))
        return {};
    const int row = index.row();
    if (role == Qt::ToolTipRole && isSurplus(row)) {
        // Goes back through data() with the display role, which does not enter this branch again.
        const QString type = this->index(row, TypeColumn).data(Qt::DisplayRole).toString();
        return tr("surplus %1 filter unusable in %2 Controller").arg(type, QCoreApplication::applicationName());
    }
    if (role == Qt::BackgroundRole) {
        // The warning colour wins over the inactive one. An active row returns an empty value,
        // which leaves the view its own background.
        if (isSurplus(row))
            return Palette::WarningControlColor;
        return isRowActive(row) ? QVariant() : QVariant(Palette::InactiveTableCellBackground);
    }
    // An active row that is not surplus falls through to the code below.
    if (role == Qt::ForegroundRole) {
        if (isSurplus(row))
            return Palette::readableTextOn(Palette::WarningControlColor);
        if (!isRowActive(row))
            return Palette::readableTextOn(Palette::InactiveTableCellBackground);
    }
    if (index.column() == RemoveColumn) {
        if (role == ButtonTypeRole)
            return QStringLiteral("remove");
        if (role == EditorTypeRole)
            return QStringLiteral("button");
        return {};
    }
    // The base knows the sizes of its own five columns only.
    if (role == Qt::SizeHintRole && index.column() == MaxOrderColumn)
        return ZanGui::Scaler().size(QSize(50, 20));
    return ZanGui::FilterTableModel::data(index, role);
}

Qt::ItemFlags JovDeveloperFilterTableModel::flags(const QModelIndex &index) const
{
    // Enabled alone: the cell is neither selectable nor editable as an item.
    if (index.isValid() && index.column() == RemoveColumn)
        return Qt::ItemIsEnabled;
    return ZanGui::FilterTableModel::flags(index);
}

QString JovDeveloperFilterTableModel::sectionHeader(int column) const
{
    switch (column) {
    case TypeColumn:
        return tr("Type");
    case FrequencyColumn:
        return tr("Freq.");
    case MaxOrderColumn:
        return tr("Max.");
    default:
        return ZanGui::FilterTableModel::sectionHeader(column);
    }
}

const Zan::Tag *JovDeveloperFilterTableModel::tagForColumn(int column) const
{
    return column == MaxOrderColumn ? &Zan::MaxOrderTag : ZanGui::FilterTableModel::tagForColumn(column);
}

// The pair holds the first and the last column touched, so "active" gives 0 to 6.
QPair<int, int> JovDeveloperFilterTableModel::columnRangeByTag(const QString &tag) const
{
    // The background of the whole row follows "active"; the order cell follows the maximum order.
    if (tag == Zan::ActiveTag)
        return {0, RemoveColumn};
    if (tag == Zan::MaxOrderTag)
        return {OrderColumn, MaxOrderColumn};
    return ZanGui::FilterTableModel::columnRangeByTag(tag);
}
