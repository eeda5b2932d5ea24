/*
 * Ties two combo boxes to the first row of a connection model, in both directions, and reports a
 * wish to replace the device as a signal.
 */
#pragma once

#include "zan/device/deviceuniqueid.h"

#include <QPointer>
#include <QWidget>

class QComboBox;

namespace Qel::Cus {
class ConnectionModel;
}

// The creator's page of a level-meter control: the one device and channel whose level it shows.
class CusConDefinitionWidgetMeter : public QWidget
{
    Q_OBJECT

public:
    explicit CusConDefinitionWidgetMeter(QWidget *parent = nullptr);

    void setModel(Qel::Cus::ConnectionModel *model);

    QComboBox *deviceSelector() const { return m_deviceSelector; }
    QComboBox *channelSelector() const { return m_channelSelector; }

public slots:
    void updateUiFromModel();
    void updateChannelSelection();
    void onDeviceSelectorChanged();
    void onChannelSelectorChanged();
    void onDeviceContextMenuRequested(const QPoint &point);

signals:
    void replaceDeviceRequested(Zan::DeviceUniqueId uniqueId);

private:
    QComboBox *m_deviceSelector;
    QComboBox *m_channelSelector;
    QPointer<Qel::Cus::ConnectionModel> m_model;
    // Kept so that setModel() can drop exactly this link when the model changes.
    QMetaObject::Connection m_dataConnection;
    // True while code, not the user, changes the boxes; both selection handlers return early then.
    bool m_updating = false;
};
