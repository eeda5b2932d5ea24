#pragma once

// The table behind the "Devices" tab: one row per device the device manager found, with its name, type,
// connection, current preset, input, controller button and gear menu. It turns each device's state into
// cell texts, colours and hints for the delegate, recalls presets and selects inputs from the cells,
// takes dropped crossover presets and turns the row actions' triggers into request signals.

#include "app/devices/overview/deviceactionconditions.h"
#include "app/devices/overview/managerdeviceentry.h"
#include "qel/sync/abstractdeviceoverviewmodel.h"
#include "zan/device/presetinfolist.h"
#include "zan/device/vendorid.h"
#include "zan/devices/abstractrequest.h"

#include <QIcon>

#include <memory>
#include <vector>

class AbstractConWindowFactory;
class QWidget;

namespace Qel {
class DCRUniversal;
class DeviceManager;
class DeviceTypeExpert;
class FirmwareRepositoryUniversal;
class ScenarioConfiguration;
class XoverPresetMimeData;
} // namespace Qel

class DeviceOverviewModel : public Qel::AbstractDeviceOverviewModel
{
    Q_OBJECT

public:
    enum Column : int { Name, Type, Connection, CurrentPreset, Input, Controller, Menu, ColumnCount };
    enum Role : int {
        ConnectionInfoRole = Qt::UserRole,
        CellKindRole,
        EditorItemsRole,
        EditorValuesRole,
        BusyRole,
        SyncAvailableRole,
        SyncManagerRole,
        WarningRole,
        FwUploadVisibleRole,
        FwUpdateVisibleRole,
    };
    static_assert(int(FwUploadVisibleRole) == int(Qel::AbstractDeviceOverviewModel::FwUploadVisibleRole));
    static_assert(int(FwUpdateVisibleRole) == int(Qel::AbstractDeviceOverviewModel::FwUpdateVisibleRole));
    enum SyncAvailable : int { No = 0, MayRetry = 1, MayTakeOver = 2 };
    Q_ENUM(SyncAvailable)

    // repository and scenario configuration may be null, as may the parent widget (the "Reset" submenus'
    // parent).
    DeviceOverviewModel(Qel::DeviceManager *deviceManager, const Qel::ScenarioConfiguration *scenarioConfiguration,
                        const Qel::FirmwareRepositoryUniversal *firmwareRepository, QWidget *parent);
    ~DeviceOverviewModel() override;

    void setControllerWindowFactory(const AbstractConWindowFactory *factory);
    void setDeviceTypeExpert(std::shared_ptr<const Qel::DeviceTypeExpert> expert);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    Zan::Device *deviceForRow(int row) const override;
    int rowForDevice(const Zan::Device *device) const override;
    int rowForPort(const QSerialPortInfo &port) const;
    Qel::AbstractSyncManager *syncerForDevice(const Zan::Device *device) const;
    SyncAvailable syncAvailable(const Zan::Device *device) const;
    QAction *actionForDevice(Zan::Device *device, ManagerDeviceEntry::ActionId id) const;
    bool isColumnEnabledForDev(Column column, Zan::Device *device) const;
    bool hasControllerSupport(const Zan::Device *device) const;
    bool isFwUpdateAvailableForDevice(const Zan::Device *device) const;
    bool isPresetLibUpdateAvailableForDevice(const Zan::Device *device) const;

    // Sets visibility, state and texts of the row's actions from the device's state; idempotent.
    void updateActionsForEntry(ManagerDeviceEntry *entry);
    DeviceActionConditions actionConditions(const ManagerDeviceEntry *entry) const;
    void applyActionConditions(ManagerDeviceEntry *entry, const DeviceActionConditions &c) const;

    QWidget *parentWidget() const { return m_parentWidget; }
    const Qel::DCRUniversal *repository() const;
    Zan::DeviceTypeId currentDeviceTypeId() const { return m_currentDeviceTypeId; }

public slots:
    void setCurrentDeviceTypeId(Zan::DeviceTypeId typeId);
    void updateAllActions();

signals:
    void showDeviceInfoRequested(const ManagerDeviceEntry *mbDev);
    void guidedFirmwareUpdateRequested(const ManagerDeviceEntry *mbDev);
    void guidedFirmwareUploadRequested(const ManagerDeviceEntry *mbDev);
    void switchToFirmwareUploadRequested(const ManagerDeviceEntry *mbDev);
    void updatePresetLibRequested(const ManagerDeviceEntry *mbDev);
    void uploadPresetLibRequested(const ManagerDeviceEntry *mbDev);
    void uploadDddRequested(const ManagerDeviceEntry *mbDev);
    void uploadDeveloperProjectRequested(const ManagerDeviceEntry *mbDev);
    void eraseFlashRequested(const ManagerDeviceEntry *mbDev, bool keepVendorData);
    void eraseCusConsRequested(const ManagerDeviceEntry *mbDev);
    void resetLivePresetRequested(const ManagerDeviceEntry *mbDev);
    void resetDeviceRequested(const ManagerDeviceEntry *mbDev);
    void rebootRequested(const ManagerDeviceEntry *mbDev);
    void refreshDeviceRequested(const ManagerDeviceEntry *mbDev);
    void openVendorIdDialogRequested(const ManagerDeviceEntry *mbDev);
    void openVendorDataDialogRequested(const ManagerDeviceEntry *mbDev);
    void openModelInfoDialogRequested(const ManagerDeviceEntry *mbDev);
    void openInputConfigurationRequested(const ManagerDeviceEntry *mbDev);
    void toggleControllerRequested(const ManagerDeviceEntry *mbDev, bool isToBeShown);
    void showUserPresetManagerRequested(const ManagerDeviceEntry *mbDev);
    void sendIdentifyRequested(const ManagerDeviceEntry *mbDev);
    void monitorRequested(const ManagerDeviceEntry *mbDev);
    void returnToEncoderSettingRequested(const ManagerDeviceEntry *mbDev);
    void encoderSimulationRequested(const ManagerDeviceEntry *mbDev);
    void deviceDoctorRequested(const ManagerDeviceEntry *mbDev);
    void setPasswordRequested(const ManagerDeviceEntry *mbDev);
    void removePasswordRequested(const ManagerDeviceEntry *mbDev);
    void toggleLockingStateRequested(const ManagerDeviceEntry *mbDev);
    void uploadSelectionRequested(const ManagerDeviceEntry *mbDev, const Qel::XoverPresetMimeData *xpmd);
    // The input request is a device-data write, not a Zan::DeviceRequest: the base type is passed.
    void setInputFailed(Zan::AbstractRequest *req, Zan::AbstractRequest::FailureReason reason);
    void presetRecallRequested(Zan::Device *dev, Zan::PresetInfoList::Index presetIdx);
    void deviceOnlineStateChanged(Zan::Device *dev);

private slots:
    void onDeviceFound(Zan::Device *device);
    void onPortBusyStateChanged(const QSerialPortInfo &port);
    void onDeviceOnlineStateChanged(Zan::Device *device);
    void onPresetListReceived(Zan::Device *device);
    void onDeviceDataReceived(Zan::Device *device);
    void updatePresetSelector(Zan::Device *device);
    void onSetInputFailed(Zan::AbstractRequest::FailureReason reason);

private:
    friend class ManagerDeviceEntry;

    QVariant cellValue(int column, Zan::Device *device, int role) const;
    QVariant toolTip(int column, Zan::Device *device) const;
    QString currentPresetText(const Zan::Device *device, bool withModifiedMark) const;
    bool isOutOfSync(const Zan::Device *device) const;
    void refreshRow(int row, Column last = Menu);
    void removeRowOf(QObject *device);

    Qel::DeviceManager *m_deviceManager;
    const Qel::ScenarioConfiguration *m_scenarioConfiguration;
    const Qel::FirmwareRepositoryUniversal *m_firmwareRepository;
    const AbstractConWindowFactory *m_factory = nullptr;
    std::shared_ptr<const Qel::DeviceTypeExpert> m_expert;
    QWidget *m_parentWidget;
    std::vector<std::unique_ptr<ManagerDeviceEntry>> m_rows;
    QIcon m_outOfSyncIcon;
    QIcon m_lockIcon;
    QIcon m_unlockIcon;
    Zan::DeviceTypeId m_currentDeviceTypeId{};
};

Q_DECLARE_METATYPE(DeviceOverviewModel::SyncAvailable)
