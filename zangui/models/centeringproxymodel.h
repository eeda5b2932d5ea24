#pragma once

#include <QIdentityProxyModel>

namespace ZanGui {

// Centres the text of every cell.
class CenteringProxyModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

} // namespace ZanGui
