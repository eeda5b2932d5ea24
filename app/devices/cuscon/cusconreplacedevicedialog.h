#pragma once

#include "zan/device/deviceuniqueid.h"

#include <QDialog>

class QAbstractButton;
class QComboBox;
class QDialogButtonBox;

namespace Qel::Cus {
class DefinitionModel;
}

// Swaps one device for another in every connection of every control of the controller being defined.
class CusConReplaceDeviceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CusConReplaceDeviceDialog(Qel::Cus::DefinitionModel *model, QWidget *parent = nullptr);

    QComboBox *toBeReplacedBox() const { return m_toBeReplacedBox; }
    QComboBox *replacementBox() const { return m_replacementBox; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

public slots:
    // Preselects the device to be replaced and shows the dialog (not modal).
    void showForUniqueId(Zan::DeviceUniqueId uniqueId);
    void applyReplacement();
    void accept() override;

private:
    void onClicked(QAbstractButton *button);

    Qel::Cus::DefinitionModel *m_model;
    QComboBox *m_toBeReplacedBox;
    QComboBox *m_replacementBox;
    QDialogButtonBox *m_buttonBox;
};
