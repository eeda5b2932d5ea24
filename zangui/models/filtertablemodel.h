#pragma once

#include "zangui/models/abstracttreetablemodel.h"

namespace ZanGui {

// The crossover filters of a channel: "active", "filtertype", "characteristic", "frequency", "order".
// The order list follows the characteristic: Bessel up to 10, Linkwitz-Riley even orders only.
class FilterTableModel : public AbstractTreeTableModel
{
    Q_OBJECT

public:
    enum Column : int { ActiveColumn = 0, TypeColumn, CharacteristicColumn, FrequencyColumn, OrderColumn };

    explicit FilterTableModel(QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // A new characteristic first brings the order within what it allows.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    QString sectionHeader(int column) const override;
    const Zan::Tag *tagForColumn(int column) const override;
    QPair<int, int> columnRangeByTag(const QString &tag) const override;

    int getFilterOrder(int row) const;
};

} // namespace ZanGui
