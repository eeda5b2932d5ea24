/*
 * Gives table cells fixed size hints and the colours of inactive rows, and leaves what it does not
 * decide to the base EQ model.
 */
#include "app/designer/editors/developereqtablemodel.h"

#include "app/designer/widgets/palette.h"

#include <QSize>

#include <array>

namespace {

// Indexed by the model's column.
const std::array<int, 6> ColumnWidths{25, 98, 80, 50, 55, 25};
constexpr int RowHeight = 20;

} // namespace

DeveloperEqTableModel::DeveloperEqTableModel(QObject *parent)
    : ZanGui::DynamicEqTableModel(parent)
{
}

QVariant DeveloperEqTableModel::data(const QModelIndex &index, int role) const
{
    // Active rows get an empty background without asking the base model, whereas their text colour
    // does come from it.
    if (role == Qt::BackgroundRole)
        return isRowActive(index.row()) ? QVariant() : QVariant(Palette::InactiveTableCellBackground);
    if (role == Qt::ForegroundRole && !isRowActive(index.row()))
        return Palette::readableTextOn(Palette::InactiveTableCellBackground);
    if (role == Qt::SizeHintRole) {
        const int column = index.column();
        // A column beyond the six listed gets no hint of its own, which keeps the array access in
        // range.
        return column >= 0 && column < int(ColumnWidths.size()) ? QVariant(QSize(ColumnWidths[column], RowHeight))
                                                                 : QVariant();
    }
    return ZanGui::DynamicEqTableModel::data(index, role);
}
