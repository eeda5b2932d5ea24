/*
 * Presents a device's warnings as a flat list. Views read the copy in m_warnings, which is
 * replaced only within a model reset, so row numbers stay valid between resets.
 */
#include "app/system/deviceeditor/devicewarninglistmodel.h"

#include "qel/scenario/fieldkeys.h"
#include "qel/sync/iconforwarninglevel.h"

#include <QIcon>

DeviceWarningListModel::DeviceWarningListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void DeviceWarningListModel::setDevice(const Qel::DeviceObject *device)
{
    // Without this, setting the same device again would leave onDeviceChanged connected twice.
    if (m_device)
        disconnect(m_device, nullptr, this, nullptr);
    m_device = device;
    updateWarnings();
    if (device)
        connect(device, &Qel::DeviceObject::somethingChanged, this, &DeviceWarningListModel::onDeviceChanged);
}

void DeviceWarningListModel::updateWarnings()
{
    beginResetModel();
    m_warnings = m_device ? m_device->warnings() : Qel::DeviceObject::Warnings();
    endResetModel();
}

void DeviceWarningListModel::onDeviceChanged(const QString &key)
{
    if (key == Qel::CalcField::Warnings)
        updateWarnings();
}

int DeviceWarningListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a warning row, and those have no children.
    return parent.isValid() ? 0 : m_warnings.size();
}

QVariant DeviceWarningListModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, foreign and out-of-range indexes, so at() below stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Qel::DeviceObject::Warning &warning = m_warnings.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return warning.second;
    case Qt::DecorationRole:
        return Qel::Kep::iconForWarningLevel(warning.first);
    default:
        return {};
    }
}
