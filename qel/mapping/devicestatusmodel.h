#pragma once

#include <QIdentityProxyModel>

namespace Qel {

class DevicesModel;

// The scenario's devices with one more column: an icon for the worst warning of each device.
class DeviceStatusModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    static constexpr int StatusColumn = 4;

    explicit DeviceStatusModel(DevicesModel *devices, QObject *parent = nullptr);
    ~DeviceStatusModel() override;

    // A flat table: no rows or columns below an index.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &idx) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
};

} // namespace Qel
