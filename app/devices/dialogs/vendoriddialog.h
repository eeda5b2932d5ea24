#pragma once

// Assigns a device to another vendor id; the other vendor data are sent as the device holds them.

#include "zan/device/vendorid.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class VendorNames;

namespace Zan {
class Device;
}

class VendorIdDialog : public QDialog
{
    Q_OBJECT

public:
    // The device must outlive the dialog; vendor names default to the numbered ones.
    VendorIdDialog(Zan::Device *device, QWidget *parent = nullptr, const VendorNames *vendorNames = nullptr);

    void accept() override;
    Zan::VendorId chosenVendorId() const;
    QString vendorNameById(Zan::VendorId id) const;

private slots:
    void updateButtonState();

private:
    Zan::Device *m_device;
    const VendorNames *m_vendorNames;
    QComboBox *m_selector;
    QDialogButtonBox *m_buttons;
};
