/*
 * Declares a widget that shows one control's connections, chosen by its position in the syncer's
 * definition; it needs init before it can show any.
 */
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QTableView;

namespace Qel::Cus {
class ConnectionModel;
class DeviceSelectionModel;
class DeviceSyncer;
class Manager;
} // namespace Qel::Cus

// A side column of the controller window: the device channels the control the user works on acts on.
class CusConConnectionInfoColumn : public QWidget
{
    Q_OBJECT

public:
    explicit CusConConnectionInfoColumn(QWidget *parent = nullptr);

    void init(Qel::Cus::DeviceSyncer *syncer, Qel::Cus::DeviceSelectionModel *selection, const Qel::Cus::Manager *manager);
    void setCurrentCtlPos(int ctlPos);
    int currentCtlPos() const { return m_ctlPos; }

    QLabel *heading() const { return m_heading; }
    QTableView *connTable() const { return m_connTable; }
    // Null until the first successful update; each later one replaces the model, so do not keep
    // this pointer.
    Qel::Cus::ConnectionModel *connectionModel() const { return m_model; }

public slots:
    // Hides QWidget::update, which is not virtual: through a QWidget pointer the call merely
    // repaints.
    void update();

private:
    QLabel *m_heading;
    QTableView *m_connTable;
    QPointer<Qel::Cus::DeviceSyncer> m_syncer;
    Qel::Cus::DeviceSelectionModel *m_selection = nullptr;
    const Qel::Cus::Manager *m_manager = nullptr;
    int m_ctlPos = -1;
    Qel::Cus::ConnectionModel *m_model = nullptr;
};
