#pragma once

// Writes a device's vendor data: vendor id, device type id, serial number and the first 18 hardware
// feature bits, as one vendor-data record to the whole device.

#include "zan/device/vendorid.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class VendorNames;

namespace Qel {
class DCRUniversal;
}

namespace Zan {
class Device;
}

class VendorDataDialog : public QDialog
{
    Q_OBJECT

public:
    // The device must outlive the dialog; vendor names default to the numbered ones.
    VendorDataDialog(Zan::Device *device, const Qel::DCRUniversal *dcr, QWidget *parent = nullptr,
                     const VendorNames *vendorNames = nullptr);

    void accept() override;
    void initUi();
    void updateDeviceTypeName(Zan::DeviceTypeId id);
    void updateHwFlagBoxLabels(Zan::DeviceTypeId id);
    void updateButtonState();

private slots:
    void onDeviceTypeIdBoxChanged(int id);
    void updateVendorName(int vendorId);

private:
    Zan::Device *m_device;
    const Qel::DCRUniversal *m_dcr;
    const VendorNames *m_vendorNames;
    QSpinBox *m_typeId;
    QLineEdit *m_typeName;
    QSpinBox *m_serial;
    QSpinBox *m_vendorId;
    QLineEdit *m_vendorName;
    QList<QCheckBox *> m_flagBoxes;
    QList<QLabel *> m_flagLabels;
    QDialogButtonBox *m_buttons;
};
