#pragma once

#include "zangui/models/eqtablemodel.h"

namespace ZanGui {

// The EQ table with a sixth column of remove buttons.
class DynamicEqTableModel : public EqTableModel
{
    Q_OBJECT

public:
    static constexpr int RemoveColumn = 5;

    using EqTableModel::EqTableModel;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QString sectionHeader(int column) const override;
    QPair<int, int> columnRangeByTag(const QString &tag) const override;
};

} // namespace ZanGui
