#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

#include <array>

namespace Qel {
class DeviceObject;
}

// The rows of the preset limiter viewer: per output channel of a beam-steered system's preset, its place
// in the speaker definition and its channel, limiter, filter and EQ values as HTML, each value the
// definition prescribes compared with it (a deviation in bold with the expected value beside it).
class PresetLimiterViewerModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { RoutingColumn, ChannelColumn, PeakLimiterColumn, RmsLimiterColumn, FilterColumn, EqColumn };
    using Row = std::array<QString, 6>;

    explicit PresetLimiterViewerModel(QObject *parent = nullptr);

    // Null shows an empty table.
    void setDevice(Qel::DeviceObject *device);
    void updateAll();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPointer<Qel::DeviceObject> m_device;
    QVector<Row> m_rows;
};
