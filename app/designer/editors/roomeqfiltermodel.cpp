/*
 * Filters a table's rows by whether their item is special, comparing each item's flag with the
 * value chosen at construction.
 */
#include "app/designer/editors/roomeqfiltermodel.h"

#include "app/designer/editors/ewhelpers.h"

#include "zangui/models/abstracttreetablemodel.h"

RoomEqFilterModel::RoomEqFilterModel(ZanGui::AbstractTreeTableModel *source, bool special, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_source(source)
    , m_special(special)
{
    setSourceModel(source);
    // A row whose flag changes moves to the other view at once.
    setDynamicSortFilter(true);
}

bool RoomEqFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // Needs the typed source pointer, as sourceModel() knows no itemByRow. A row without an item
    // is rejected whichever flag value was chosen.
    const Zan::TreeItem *item = m_source->itemByRow(sourceRow);
    if (!item)
        return false;
    return EWHelpers::isSpecial(item) == m_special;
}
