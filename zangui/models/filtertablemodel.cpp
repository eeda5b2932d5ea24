/*
 * Presents crossover filters as five columns and keeps a filter's order in step with its
 * characteristic. For an order cell, data() narrows the value lists to what the filter's current
 * characteristic allows. For a characteristic cell, setData() adjusts the order first and writes
 * the characteristic second. Other reads and writes go to AbstractTreeTableModel, with the tables
 * below mapping columns to tags.
 */
#include "zangui/models/filtertablemodel.h"

#include "zan/common/dspenums.h"
#include "zan/common/exception.h"
#include "zan/filters/iirfilter.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"
#include "zangui/scaling/scaler.h"

#include <QSize>
#include <QVector>

#include <array>

namespace ZanGui {

namespace {

// Tags, Headers and Widths are parallel and must follow the Column enum, as a column number
// indexes them.
const std::array<Zan::Tag, 5> Tags{Zan::ActiveTag, Zan::FilterTypeTag, Zan::CharacteristicTag, Zan::FrequencyTag, Zan::OrderTag};
const std::array<const char *, 5> Headers{"", QT_TRANSLATE_NOOP("ZanGui::FilterTableModel", "Filter Type"),
                                          QT_TRANSLATE_NOOP("ZanGui::FilterTableModel", "Characteristic"),
                                          QT_TRANSLATE_NOOP("ZanGui::FilterTableModel", "Frequency"),
                                          QT_TRANSLATE_NOOP("ZanGui::FilterTableModel", "Order")};
const std::array<int, 5> Widths{30, 90, 90, 80, 50};
constexpr int RowHeight = 20;

// The positions in the order list that a characteristic allows, in their own order: the editor's texts
// and the values it stores both come from them, so that a text never meets another order's value.
QVector<int> allowedOrderPositions(int characteristic, const QStringList &orders)
{
    // The number is cast to the enum below, so one outside the list is reported as an exception
    // first.
    if (characteristic < 0 || characteristic >= int(Zan::CharacteristicTexts.size()))
        throw Zan::TreeItemDataOutOfRange(QString::number(characteristic), Zan::CharacteristicTag);
    // Holds positions, not orders: from the texts 1, 2, 3, 4 a characteristic with even orders
    // alone keeps positions 1 and 3.
    QVector<int> kept;
    for (int i = 0; i < orders.size(); ++i) {
        if (Zan::isOrderDesignable(Zan::Characteristic(characteristic), orders.at(i).toInt()))
            kept.append(i);
    }
    return kept;
}

// Serves the list of texts and the list of stored values alike. A position past the end of the
// list is skipped, so a shorter list gives a shorter result.
template<typename List>
List pickedAt(const List &list, const QVector<int> &positions)
{
    List picked;
    for (int i : positions) {
        if (i < list.size())
            picked.append(list.at(i));
    }
    return picked;
}

// A characteristic as its text (the edit role) or its list position (what editors of enumerations
// write); -1 for anything else.
int characteristicOf(const QVariant &value)
{
    // A string is compared with the known texts and not tried as a number, so digits in a string
    // give -1 unless a characteristic is named that way.
    if (value.userType() == QMetaType::QString) {
        for (int i = 0; i < int(Zan::CharacteristicTexts.size()); ++i) {
            if (value.toString() == QLatin1String(Zan::CharacteristicTexts[i]))
                return i;
        }
        return -1;
    }
    bool ok = false;
    const int position = value.toInt(&ok);
    return ok ? position : -1;
}

} // namespace

FilterTableModel::FilterTableModel(QObject *parent)
    : AbstractTreeTableModel(Zan::FilterTag, parent)
{
}

int FilterTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(Tags.size());
}

QString FilterTableModel::sectionHeader(int column) const
{
    const QString source = tableEntry(Headers, column);
    return source.isEmpty() ? source : tr(qPrintable(source));
}

const Zan::Tag *FilterTableModel::tagForColumn(int column) const
{
    return tableTag(Tags, column);
}

QPair<int, int> FilterTableModel::columnRangeByTag(const QString &tag) const
{
    // A new filter type refreshes the whole row, columns 0 to 4; other tags refresh their own
    // column.
    if (tag == Zan::FilterTypeTag)
        return {0, columnCount() - 1};
    return singleColumnRange(Tags, tag);
}

// Gives 0 for a row without a filter item.
int FilterTableModel::getFilterOrder(int row) const
{
    const Zan::TreeItem *filter = itemByRow(row);
    return filter ? filter->childData(Zan::OrderTag, 0).toInt() : 0;
}

QVariant FilterTableModel::data(const QModelIndex &index, int role) const
{
    const Zan::TreeItem *item = itemByIndex(index);
    // The description and the parent item are used below, so a cell without a tree item ends here
    // with an empty value.
    if (!item)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::TextAlignmentRole: {
        // Goes by the declared type of the value, so numeric cells align right whichever column
        // they are in.
        const int type = item->description()->qType();
        if (type == QMetaType::Int || type == QMetaType::Double)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    case ValueListRole:
    case ValueListDataRole:
        if (column == OrderColumn) {
            // The order item is a child of the filter item, so the characteristic beside it is
            // reached through the parent.
            const int characteristic = item->parentItem()->childData(Zan::CharacteristicTag, 0).toInt();
            const QVector<int> allowed = allowedOrderPositions(characteristic, item->description()->valueList());
            if (role == ValueListRole)
                return pickedAt(item->description()->valueList(), allowed);
            return pickedAt(AbstractTreeTableModel::data(index, role).toList(), allowed);
        }
        break;
    case Qt::SizeHintRole:
        return Scaler().size(QSize(Widths[column], RowHeight));
    default:
        break;
    }
    return AbstractTreeTableModel::data(index, role);
}

bool FilterTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (index.isValid() && index.column() == CharacteristicColumn) {
        const int characteristic = characteristicOf(value);
        const int order = getFilterOrder(index.row());
        // Going to Linkwitz-Riley with order 3 writes 4 first; going to Bessel with an order above
        // its maximum writes that maximum. The nested setData() call is for the order column, so
        // it skips this block and does not recurse further.
        const QModelIndex orderIndex = this->index(index.row(), OrderColumn);
        // Keep the order designable: an odd Linkwitz-Riley order goes up by one, a Bessel order down
        // to the highest.
        if (!Zan::isOrderDesignable(Zan::Characteristic(characteristic), order))
            setData(orderIndex, characteristic == Zan::CharLinkwitzRiley ? order + 1 : Zan::MaxBesselOrder,
                    Qt::EditRole);
    }
    // Comes last, so that the new characteristic meets an order already adjusted to it. The return
    // value is the result of this write.
    return AbstractTreeTableModel::setData(index, value, role);
}

} // namespace ZanGui
