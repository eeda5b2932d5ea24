#pragma once

#include "zan/device/firmwareversionnumber.h"

#include <QAbstractTableModel>
#include <QVector>

namespace Zan {
class DeviceData;
}

// The firmware version of each component of a device, built once from a copy of the records.
class InconsistentFirmwareModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    InconsistentFirmwareModel(const Zan::DeviceData &data, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QVector<Zan::FirmwareVersionNumber> fwVersionPerComponent() const { return m_versions; }

private:
    QVector<Zan::FirmwareVersionNumber> m_versions;
};
