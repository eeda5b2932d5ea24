#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class QSerialPortInfo;
class QWidget;
class SerialDriveFwuDialog;

namespace Zan {
class Device;
class DeviceCommunicator;
class DirectlyConnectedDevice;
class FirmwareUploader;
class FirmwareVersionNumber;
} // namespace Zan

namespace Qel {
class AbstractDeviceOverviewModel;
class DeviceManager;
class FirmwareRepositoryUniversal;
} // namespace Qel

// The one road by which the device windows update a device's firmware: picks the file, checks that the
// device takes it, asks what must be asked and runs the update dialog. Every box goes through the prompter
// with the parent widget as parent.
class FirmwareUpdateUIHelper : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds DefaultUpdateTimeout{120000};

    FirmwareUpdateUIHelper(Qel::FirmwareRepositoryUniversal *repository, Qel::DeviceManager *deviceManager,
                           Qel::AbstractDeviceOverviewModel *overviewModel, QWidget *parent);

    // The guided update of one device with the repository's file. True only when the update succeeded (on
    // the USB-drive road: when the device took the switch), so that no caller goes on with old firmware.
    bool guidedFirmwareUpdate(Zan::Device *device);
    // The update through the uploader; an unset target asks nothing about versions and words the dialog
    // neutrally (a file the user chose). True only when the update succeeded.
    bool carryOutV2Fwu(Zan::DirectlyConnectedDevice *device, const QString &file,
                       const Zan::FirmwareVersionNumber &target);
    // The update through the device's USB drive; a ".sfwu" file is unpacked first. True when the device
    // was told to switch to its bootloader.
    bool carryOutUsbDriveFwu(const QSerialPortInfo &port, QString file);
    // The batch dialogs over the device table: the repository's firmware, or a file the user chooses.
    void batchFirmwareUpdate();
    void batchFirmwareUpload();
    // An uploader for the file; null, after a box, when the file is no firmware of a known family.
    std::unique_ptr<Zan::FirmwareUploader> openSfwu(const QString &file);
    // A gate before a feature that needs newer firmware: true means go on with it. isGood tells whether the
    // device's firmware is new enough; text explains to the user why an update is needed; offerIgnore lets
    // the user go on without one.
    bool requireFirmware(Zan::Device *device, const std::function<bool(const Zan::Device *)> &isGood,
                         const QString &text, bool offerIgnore);

    // How long an update waits for the device to come back.
    void setUpdateTimeout(std::chrono::milliseconds timeout) { m_updateTimeout = timeout; }
    // Called on each USB-drive dialog before it runs (its volume lister and polling).
    void setUsbDriveSetup(std::function<void(SerialDriveFwuDialog &)> setup) { m_usbDriveSetup = std::move(setup); }
    // Where the USB-drive update's switch command goes instead of the device manager's serial transport.
    void setSerialCommunicator(Zan::DeviceCommunicator *communicator) { m_serialCommunicator = communicator; }

private:
    QWidget *parentWidget() const { return m_parent; }

    QWidget *m_parent;
    Qel::FirmwareRepositoryUniversal *m_repository;
    Qel::DeviceManager *m_deviceManager;
    Qel::AbstractDeviceOverviewModel *m_overviewModel;
    std::chrono::milliseconds m_updateTimeout = DefaultUpdateTimeout;
    std::function<void(SerialDriveFwuDialog &)> m_usbDriveSetup;
    Zan::DeviceCommunicator *m_serialCommunicator = nullptr;
};
