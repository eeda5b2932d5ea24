#pragma once

// Shows and edits the model identity each DSP component of a device stores; on OK every edited
// component gets its record, and the dialog closes when all have been written or after the first failure.

#include <QDialog>

class ModelInfoTableModel;
class QDialogButtonBox;
class QTableView;

namespace Zan {
class Device;
}

class ModelInfoDialog : public QDialog
{
    Q_OBJECT

public:
    // The device must outlive the dialog.
    ModelInfoDialog(Zan::Device *device, QWidget *parent = nullptr);

    void accept() override;
    ModelInfoTableModel *model() const { return m_model; }

private slots:
    void updateOkayButtonState();

private:
    Zan::Device *m_device;
    ModelInfoTableModel *m_model;
    QTableView *m_table;
    QDialogButtonBox *m_buttons;
    int m_pending = 0;
    bool m_failed = false;
};
