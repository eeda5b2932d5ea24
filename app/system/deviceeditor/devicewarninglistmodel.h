#pragma once

// The warnings of one device object, one row each, with the icon of its level.

#include "qel/scenario/deviceobject.h"

#include <QAbstractListModel>
#include <QPointer>

class DeviceWarningListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit DeviceWarningListModel(QObject *parent = nullptr);

    // Setting the device already held refreshes the list.
    void setDevice(const Qel::DeviceObject *device);
    void updateWarnings();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void onDeviceChanged(const QString &key);

    QPointer<const Qel::DeviceObject> m_device;
    Qel::DeviceObject::Warnings m_warnings;
};
