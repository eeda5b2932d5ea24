#pragma once

#include <QWidget>

class QComboBox;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace Qel {
class RoutingModel;
class ScenarioDbManager;
} // namespace Qel

// The scenario's signal connections: a sortable table whose port cells are edited with drop-down lists
// and whose rows carry a remove button, and a "New Connection" bar below. Every change goes straight
// into the scenario's routing model.
class RoutingEditor : public QWidget
{
    Q_OBJECT

public:
    RoutingEditor(Qel::ScenarioDbManager *manager, QWidget *parent = nullptr);
    ~RoutingEditor() override;

public slots:
    void updateOutPortSelection();
    void updateInPortSelection();
    void updateAddButtonState();
    void addRoutingConnection();

private:
    Qel::RoutingModel *m_routing;
    QSortFilterProxyModel *m_proxy;
    QTableView *m_routingTable;
    QComboBox *m_outDevBox;
    QComboBox *m_outPortBox;
    QComboBox *m_inDevBox;
    QComboBox *m_inPortBox;
    QPushButton *m_addButton;
};
