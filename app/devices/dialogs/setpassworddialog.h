#pragma once

// Sets the 4-digit PIN that locks a device's touch screen, and may lock the screen at once. The device
// is sent a salted digest of the PIN in a lock-flags record, never the PIN.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Zan {
class Device;
}

namespace Kos {

class SetPasswordDialog : public QDialog
{
    Q_OBJECT

public:
    enum PasswordState { Empty = 0, Valid = 1, Mismatch = 2, Incomplete = 3 };

    // The device must outlive the dialog.
    SetPasswordDialog(Zan::Device *device, QWidget *parent = nullptr);

    // Sends the record; the dialog closes when the request ends.
    void accept() override;
    PasswordState passwordState() const;

private slots:
    void setPasswordVisible(bool visible);
    void updateButtonEnabledState();

private:
    Zan::Device *m_device;
    QLineEdit *m_pin1;
    QLineEdit *m_pin2;
    QCheckBox *m_showBox;
    QCheckBox *m_lockBox;
    QLabel *m_errorLabel;
    QPushButton *m_okButton;
};

} // namespace Kos
