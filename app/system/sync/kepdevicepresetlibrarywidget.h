#pragma once

// The "Preset Library" page of the device editor: the user presets on the device the object is mapped
// to beside the scenario library's presets for the object, with upload, download and new presets on
// either side. The transfers are the two models' work; the page wires them, shows progress and failures.

#include <QPointer>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QSpacerItem;

namespace Zan {
class Device;
}

namespace ZanGui {
class ExtendedBusyAnimation;
class UserPresetTableView;
class ValidatingDelegate;
} // namespace ZanGui

namespace Qel {
class AbstractMappedDevice;
class DeviceMapper;
class DeviceObject;
class LocalPresetLibraryModel;
class PresetsSystemModel;
class UserPresetListModel;
class UserPresetLocalNameValidator;
class UserPresetNameValidator;
} // namespace Qel

class KepDevicePresetLibraryWidget : public QWidget
{
    Q_OBJECT
public:
    enum DeviceLibState { LibReady = 0, LibUnavailable = 1, LibInconsistent = 2, LibUnmapped = 3 };
    Q_ENUM(DeviceLibState)

    explicit KepDevicePresetLibraryWidget(QWidget *parent = nullptr);
    ~KepDevicePresetLibraryWidget() override;

    // Once, before any object is shown; neither is owned.
    void init(Qel::PresetsSystemModel *presets, Qel::DeviceMapper *mapper);
    void setDevice(Qel::DeviceObject *object);
    DeviceLibState deviceLibState() const { return m_state; }

    void onUploadClicked();
    void onDownloadClicked();
    void updateButtonState();
    void updateDeviceGroupMapping();
    void updateDeviceGroupStatus();
    void setDeviceLibState(DeviceLibState state);

signals:
    void deviceDoctorRequested(Zan::Device *device);

private:
    DeviceLibState stateFromMappedDevice() const;
    void startLocalPreset();
    void startDevicePreset();
    void tell(const QString &title, const QString &text);

    Qel::DeviceMapper *m_mapper = nullptr;
    ZanGui::ExtendedBusyAnimation *m_localBusy;
    ZanGui::ExtendedBusyAnimation *m_deviceBusy;
    Qel::UserPresetNameValidator *m_deviceValidator;
    Qel::UserPresetLocalNameValidator *m_localValidator = nullptr;
    Qel::LocalPresetLibraryModel *m_localModel = nullptr;
    QPointer<Qel::UserPresetListModel> m_deviceModel;
    QPointer<Qel::DeviceObject> m_object;
    QPointer<Qel::AbstractMappedDevice> m_mapped;
    DeviceLibState m_state = LibReady;

    QGroupBox *m_groupDevice;
    ZanGui::UserPresetTableView *m_tableDevice;
    QPushButton *m_newPresetDeviceButton;
    QSpacerItem *m_gap;
    QLabel *m_devErrorLabel;
    QPushButton *m_buttonUpload;
    QPushButton *m_buttonDownload;
    QGroupBox *m_groupLocal;
    ZanGui::UserPresetTableView *m_tableLocal;
    QPushButton *m_newPresetButton;
    ZanGui::ValidatingDelegate *m_deviceNameDelegate = nullptr;
};
