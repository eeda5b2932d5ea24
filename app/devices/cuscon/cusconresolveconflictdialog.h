#pragma once

#include <QDialog>

class CusConResolveConflictModel;
class QDialogButtonBox;
class QLabel;
class QTableView;

namespace Qel::Cus {
class DeviceSyncer;
}

// Lists a controller's devices with their values of the controls in conflict; the user picks one device,
// whose values OK copies to all the others.
class CusConResolveConflictDialog : public QDialog
{
    Q_OBJECT

public:
    CusConResolveConflictDialog(Qel::Cus::DeviceSyncer *syncer, QWidget *parent = nullptr);

    CusConResolveConflictModel *model() const { return m_model; }
    QTableView *deviceTable() const { return m_deviceTable; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

public slots:
    void accept() override;

private:
    Qel::Cus::DeviceSyncer *m_syncer;
    CusConResolveConflictModel *m_model;
    QLabel *m_label;
    QTableView *m_deviceTable;
    QDialogButtonBox *m_buttonBox;
};
