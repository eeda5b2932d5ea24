#pragma once

#include "zan/devices/abstractrequest.h"
#include "zan/preset/devicespecmini.h"

#include <QDialog>

#include <memory>

class InconsistentDeviceInfoModel;
class InconsistentFirmwareModel;
class InconsistentPresetListModel;
class InconsistentPresetsByStateModel;
class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTableView;

namespace Zan {
class Device;
}

namespace Qel {
class FirmwareRepositoryUniversal;
}

// The device doctor: shows what the components of a device disagree on (preset library, device name,
// firmware; a column each), lets the user choose a repair per column and carries the repairs out in the
// order firmware, preset library, name. A step runs only when the one before it succeeded. The caller runs
// it with exec(); it closes itself once the repairs have ended.
class DeviceDoctorDialog : public QDialog
{
    Q_OBJECT

public:
    DeviceDoctorDialog(Zan::Device *device, const Qel::FirmwareRepositoryUniversal *firmwareRepository,
                       QWidget *parent = nullptr);
    ~DeviceDoctorDialog() override;

    // Whether the device needs the doctor at all; false for no device.
    static bool isNeededForDevice(const Zan::Device *device);

    // Runs the chosen repairs; the dialog stays open (and cannot be cancelled) until they end.
    void accept() override;
    // Ignored while the repairs run, so that no request outlives its dialog half done.
    void reject() override;

    bool hasPresetLibColumn() const;
    bool hasDeviceInfoColumn() const;
    bool hasFirmwareColumn() const;
    void updateColumnVisibility();

    bool isRepairRunning() const { return m_repairRunning; }

public slots:
    void updateOkayButtonState();
    void onDeviceDataChanged();
    void updatePresetLibTables();

    // True only when the step has nothing to do or the update succeeded.
    bool carryOutFirmwareUpdate();
    // The started request, or null when there is nothing to do.
    Zan::AbstractRequest *carryOutPresetLibRepair();
    Zan::AbstractRequest *carryOutDeviceInfoRepair();
    void showErrorMsg(Zan::AbstractRequest::FailureReason reason, const QString &what);

private:
    struct Form;

    void buildForm();
    void initPresetLibColumn();
    void initDeviceInfoColumn();
    void initFirmwareColumn();
    void continueWithDeviceInfo();
    // Restores the cursor and closes the dialog.
    void endRepair();

    Zan::Device *m_device;
    const Qel::FirmwareRepositoryUniversal *m_repository;
    Zan::DeviceSpecMini m_identity;
    std::unique_ptr<Form> m_form;
    InconsistentPresetListModel *m_presetModel = nullptr;
    InconsistentPresetsByStateModel *m_keptModel = nullptr;
    InconsistentPresetsByStateModel *m_removedModel = nullptr;
    InconsistentDeviceInfoModel *m_nameModel = nullptr;
    InconsistentFirmwareModel *m_firmwareModel = nullptr;
    QButtonGroup *m_presetChoice = nullptr;
    QButtonGroup *m_nameChoice = nullptr;
    QButtonGroup *m_firmwareChoice = nullptr;
    bool m_repairStarted = false;
    bool m_repairRunning = false;
    bool m_waitCursor = false;
};
