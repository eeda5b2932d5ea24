#pragma once

#include <QAbstractTableModel>
#include <QVector>

#include <vector>

namespace Zan {
class Device;
}

namespace Qel::Cus {
class DeviceSyncer;
}

// The devices of a controller in conflict (by unique id) against the controls whose values differ
// between them (by position; the controller bypass, position -1, first), and a last column that selects
// the one device whose values are right. Devices and positions are fixed when it is built; the values
// are read from the syncer whenever a cell is asked for.
class CusConResolveConflictModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CusConResolveConflictModel(Qel::Cus::DeviceSyncer *syncer, QObject *parent = nullptr);

    Zan::Device *selectedDevice() const;
    int selectedRow() const { return m_selectedRow; }
    int ctlPosForColumn(int column) const;
    const std::vector<Zan::Device *> &devices() const { return m_devices; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    int selectColumn() const { return m_positions.size() + 1; }
    QVariant valueCell(const Zan::Device *device, int ctlPos, int role) const;

    Qel::Cus::DeviceSyncer *m_syncer;
    std::vector<Zan::Device *> m_devices;
    QVector<int> m_positions;
    int m_selectedRow = 0;
};
