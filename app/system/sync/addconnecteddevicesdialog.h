#pragma once

// Adds connected devices to the open scenario in one step: every device that can be added is
// preselected, and OK makes a scenario object for each selected row.

#include <QDialog>

class QDialogButtonBox;
class QTableView;

namespace Qel {
class SystemConnectedDevicesModel;
}

class AddConnectedDevicesDialog : public QDialog
{
    Q_OBJECT
public:
    // The model is not owned.
    AddConnectedDevicesDialog(Qel::SystemConnectedDevicesModel *model, QWidget *parent = nullptr);
    ~AddConnectedDevicesDialog() override;

    // Shows the dialog again with every row that can be added selected.
    void start();
    void accept() override;

private:
    void updateButtonState();

    Qel::SystemConnectedDevicesModel *m_model;
    QTableView *m_table;
    QDialogButtonBox *m_buttons;
};
