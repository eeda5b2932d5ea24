#pragma once

// Shows a device's identity and changes what the device stores about itself: name, device type and
// hardware flags, vendor serial and, for a device on the network, its IP settings. The changes go out as
// up to three requests in a fixed order (vendor data, model identity, device data); the dialog closes
// when the last has finished, or after the message of the first that failed.

#include "qel/devices/whichvendorserial.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/devices/abstractrequest.h"

#include <QDialog>
#include <QHostAddress>
#include <QList>

#include <functional>

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class VendorNames;

namespace Qel {
class DCRUniversal;
class DeviceStringValidator;
} // namespace Qel

namespace Zan {
class Device;
}

class DeviceInfoDialog : public QDialog
{
    Q_OBJECT

public:
    // The device must outlive the dialog; vendor names default to the numbered ones.
    DeviceInfoDialog(Zan::Device *device, const Qel::DCRUniversal *dcr, QWidget *parent = nullptr,
                     const VendorNames *vendorNames = nullptr);

    // Checks the network settings and starts the writes; the dialog stays open until they end.
    void accept() override;

    void updateDeviceTypeName(Zan::DeviceTypeId id);
    void updateHwFlagCheckboxes(Zan::DeviceTypeId id);
    void updateOkayButtonState();
    bool areIpSettingsChanged(const Zan::DeviceData &data) const;
    QHostAddress ipAddrFromUI() const;
    QHostAddress gatewayFromUI() const;
    int subnetPrefixLengthFromUI() const;

private slots:
    void onDeviceTypeIdBoxChanged(int id);

private:
    void buildForm();
    void initIpGroup();
    void fill();
    void connectEdits();
    void showUploadButton();
    // Network part of accept: false when the settings are refused (the alert then shows).
    bool applyIpSettings(Zan::DeviceData &copy, bool &dataChanged);
    void runChain(QList<std::function<Zan::AbstractRequest *()>> steps);
    void fail(Zan::AbstractRequest::FailureReason reason);

    Zan::Device *m_device;
    const Qel::DCRUniversal *m_dcr;
    const VendorNames *m_vendorNames;
    Qel::DeviceStringValidator *m_nameValidator = nullptr;
    Qel::WhichVendorSerial m_storedSerial;

    QGroupBox *m_networkGroup = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_vendor = nullptr;
    QLineEdit *m_model = nullptr;
    QLineEdit *m_modelId = nullptr;
    QSpinBox *m_typeId = nullptr;
    QLineEdit *m_typeName = nullptr;
    QLineEdit *m_firmware = nullptr;
    QStackedWidget *m_vendorSerialStack = nullptr;
    QSpinBox *m_vendorSerialNumber = nullptr;
    QLineEdit *m_vendorSerialText = nullptr;
    QLineEdit *m_serial = nullptr;
    QLineEdit *m_inputConfiguration = nullptr;
    QLineEdit *m_presetLib = nullptr;
    QCheckBox *m_dhcp = nullptr;
    QLineEdit *m_ip = nullptr;
    QLineEdit *m_netmask = nullptr;
    QLineEdit *m_gateway = nullptr;
    QList<QCheckBox *> m_flagBoxes;
    QList<QLabel *> m_flagLabels;
    QLabel *m_validationError = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
