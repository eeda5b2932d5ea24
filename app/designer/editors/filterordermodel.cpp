/*
 * Offers the filter orders as a list in which row n stands for order n + 1. The texts are built
 * once, whereas flags() reads the characteristics from the preset on every call, so a changed
 * value counts the next time a view asks.
 */
#include "app/designer/editors/filterordermodel.h"

#include "zan/preset/treeitemaddresshelper.h"

namespace {

constexpr int Bessel = 1;
constexpr int LinkwitzRiley = 3;
constexpr int MaxBesselRow = 9; // order 10

} // namespace

FilterOrderModel::FilterOrderModel(const Zan::DPreset *preset, Zan::TIBAddr characteristicAddresses, QObject *parent)
    : QAbstractListModel(parent)
    , m_preset(preset)
    , m_characteristicAddresses(std::move(characteristicAddresses))
{
    // Row 0 becomes 6 dB/Oct and row 15 becomes 96 dB/Oct.
    for (int row = 0; row < RowCount; ++row)
        m_texts.append(tr("%1 dB/Oct").arg(6 * (row + 1)));
}

int FilterOrderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : RowCount;
}

QVariant FilterOrderModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= RowCount)
        return {};
    return m_texts.at(index.row());
}

Qt::ItemFlags FilterOrderModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    // One matching address is enough to rule an order out for all of them. Without a preset
    // nothing is disabled.
    const auto any = [this](int characteristic) {
        return m_preset && Zan::TreeItemAddressHelper::isAny(m_preset, m_characteristicAddresses,
                                                 [characteristic](const QVariant &v) { return v.toInt() == characteristic; });
    };
    const int row = index.row();
    // Even rows are odd orders: row 2 is order 3 and is barred for Linkwitz-Riley, row 3 is order
    // 4 and stays. For Bessel row 9 is the last one enabled.
    if ((row % 2 == 0 && any(LinkwitzRiley)) || (row > MaxBesselRow && any(Bessel)))
        flags &= ~Qt::ItemIsEnabled;
    return flags;
}

void FilterOrderModel::setCharacteristicAddresses(Zan::TIBAddr characteristicAddresses)
{
    m_characteristicAddresses = std::move(characteristicAddresses);
}
