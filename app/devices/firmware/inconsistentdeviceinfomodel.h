#pragma once

#include <QAbstractTableModel>
#include <QVector>

namespace Zan {
class DeviceData;
}

// The distinct names of a device's components, each with the components that carry it, in the order the
// names first appear. Built once from a copy of the records.
class InconsistentDeviceInfoModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    InconsistentDeviceInfoModel(const Zan::DeviceData &data, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        QString name;
        QVector<int> components;
    };
    void buildRowDatas(const Zan::DeviceData &data);

    QVector<Row> m_rows;
};

// The components as the user counts them: "#1, #3".
QString componentNumbersText(const QVector<int> &components);
