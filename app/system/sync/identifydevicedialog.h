#pragma once

// Lets the user pick the physical device that a scenario device object stands for, among the connected
// devices whose model fits it, and maps it to the object.

#include <QDialog>
#include <QPointer>

class QDialogButtonBox;
class QLabel;

namespace Zan {
class Device;
}

namespace ZanGui {
class RowWiseHoverTableView;
}

namespace Qel {
class DeviceMapper;
class DeviceObject;
class SystemConnectedDevicesModel;
} // namespace Qel

class IdentifyDeviceDialog : public QDialog
{
    Q_OBJECT
public:
    // The object must not be null; neither is owned.
    IdentifyDeviceDialog(Qel::SystemConnectedDevicesModel *model, Qel::DeviceObject *object, QWidget *parent = nullptr);
    ~IdentifyDeviceDialog() override;

    // Maps the selected device to the object, then closes as accepted.
    void accept() override;
    // Null while nothing is selected.
    Zan::Device *selectedDevice() const;

private:
    void updateButtonState();
    void updateDeviceBox();

    Qel::DeviceMapper *m_mapper;
    QPointer<Qel::DeviceObject> m_object;
    ZanGui::RowWiseHoverTableView *m_table;
    QLabel *m_projectNameLabel;
    QLabel *m_projectPresetLabel;
    QLabel *m_devNameLabel;
    QLabel *m_devPresetLabel;
    QDialogButtonBox *m_buttons;
};
