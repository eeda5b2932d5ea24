/*
 * Lists firmware versions as a read-only table with one row per component: the left column is a
 * running number, the right one the version. The constructor copies the versions out of the device
 * data, so later changes to that data do not reach the table, and the row count comes from this
 * copy.
 */
#include "app/devices/firmware/inconsistentfirmwaremodel.h"

#include "zan/device/devicedata.h"
#include "zangui/scaling/widgethelpers.h"

InconsistentFirmwareModel::InconsistentFirmwareModel(const Zan::DeviceData &data, QObject *parent)
    : QAbstractTableModel(parent)
{
    for (int i = 0; i < data.components().size(); ++i)
        m_versions << data.componentData(i).firmwareVersion();
}

int InconsistentFirmwareModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_versions.size();
}

int InconsistentFirmwareModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant InconsistentFirmwareModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_versions.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Rows count from 0 but the label counts from 1, so row 0 reads "#1" and row 3 reads "#4".
        return index.column() == 0 ? tr("#%1").arg(index.row() + 1) : m_versions.at(index.row()).toDisplayString();
    case Qt::TextAlignmentRole:
        return int(index.column() == 0 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant InconsistentFirmwareModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return section == 0 ? tr("DSP") : tr("Firmware");
    if (role == Qt::SizeHintRole)
        return ZanGui::tableCellSizeForTextOfLength(section == 0 ? 3 : 15);
    return {};
}
