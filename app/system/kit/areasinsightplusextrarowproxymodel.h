#pragma once

#include "zangui/delegates/abstractextrarowproxymodel.h"

// The areas a system sees with "All Areas" in front, for an area selector.
class AreasInSightPlusExtraRowProxyModel : public ZanGui::AbstractExtraRowProxyModel
{
    Q_OBJECT

public:
    AreasInSightPlusExtraRowProxyModel(QAbstractItemModel *source, QObject *parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    QVariant dataForExtraRow(const QModelIndex &index, int role) const override;
};
