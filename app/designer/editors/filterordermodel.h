#pragma once

#include "zan/preset/tibaddr.h"

#include <QAbstractListModel>
#include <QStringList>

namespace Zan {
class DPreset;
}

// The filter orders 1 to 16 as "6 dB/Oct" to "96 dB/Oct" for the order boxes of the crossover editors;
// orders the characteristics at the given addresses forbid are disabled: odd ones for Linkwitz-Riley,
// those above 10 for Bessel.
class FilterOrderModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int RowCount = 16;

    FilterOrderModel(const Zan::DPreset *preset, Zan::TIBAddr characteristicAddresses, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Emits nothing: the owner refreshes its box.
    void setCharacteristicAddresses(Zan::TIBAddr characteristicAddresses);

private:
    const Zan::DPreset *m_preset;
    Zan::TIBAddr m_characteristicAddresses;
    QStringList m_texts;
};
