/*
 * Shows the connections of one control as a read-only table under the control's name. init stores
 * where the data comes from, and a change of position then builds a fresh connection model from
 * the syncer's definition. Calling update again with the same position rebuilds the table after
 * the definition has changed.
 */
#include "app/devices/cuscon/cusconconnectioninfocolumn.h"

#include "qel/cuscon/connectionmodel.h"
#include "qel/cuscon/devicesyncer.h"
#include "zangui/delegates/readonlydelegate.h"
#include "zangui/panel/busydevicedelegate.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

CusConConnectionInfoColumn::CusConConnectionInfoColumn(QWidget *parent)
    : QWidget(parent), m_heading(new QLabel(tr("<h2>Connection Info</h2>"), this)), m_connTable(new QTableView(this))
{
    setWindowTitle(QStringLiteral("Form"));
    m_heading->setObjectName(QStringLiteral("heading"));
    m_connTable->setObjectName(QStringLiteral("connTable"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_heading);
    layout->addWidget(m_connTable);
    m_connTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_connTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_connTable->setProperty("hasHeader", true);
    m_connTable->verticalHeader()->hide();
    m_connTable->setItemDelegate(new ZanGui::ReadOnlyDelegate(m_connTable));
    // A column delegate takes precedence over the table's general one, so the device column alone
    // is drawn by this delegate.
    m_connTable->setItemDelegateForColumn(Qel::Cus::ConnectionModel::ColDevice,
                                          new ZanGui::BusyDeviceDelegate(m_connTable));
}

void CusConConnectionInfoColumn::init(Qel::Cus::DeviceSyncer *syncer, Qel::Cus::DeviceSelectionModel *selection,
                                      const Qel::Cus::Manager *manager)
{
    m_syncer = syncer;
    m_selection = selection;
    m_manager = manager;
}

void CusConConnectionInfoColumn::setCurrentCtlPos(int ctlPos)
{
    // An unchanged position does no work here; call update directly to refresh the same control.
    if (ctlPos == m_ctlPos)
        return;
    m_ctlPos = ctlPos;
    update();
}

void CusConConnectionInfoColumn::update()
{
    // The syncer pointer clears itself when the syncer is destroyed. For a position out of range,
    // such as -1 or 4 with four controls, the last heading and table stay as they are.
    if (!m_syncer || m_ctlPos < 0 || m_ctlPos >= m_syncer->nCtls())
        return;
    // The heading is rich text, so a name containing < or & has to be escaped to appear literally.
    m_heading->setText(tr("<h2>%1</h2>").arg(m_syncer->controlName(m_ctlPos).toHtmlEscaped()));
    const auto &controls = m_syncer->definition().controls;
    auto *model = new Qel::Cus::ConnectionModel(controls.at(std::size_t(m_ctlPos)), m_selection, m_manager,
                                                m_syncer->id(), this);
    // Passes the controls ahead of the shown one: position 2 gives controls 0 and 1, position 0 an
    // empty list.
    model->setPreviousCtls({controls.begin(), controls.begin() + m_ctlPos});
    QItemSelectionModel *oldSelection = m_connTable->selectionModel();
    m_connTable->setModel(model);
    if (oldSelection)
        oldSelection->deleteLater();
    // The old model goes only after the view has moved to the new one, so the view never refers to
    // a deleted model.
    if (m_model)
        m_model->deleteLater();
    m_model = model;
    // Columns are hidden after setModel, because the header takes its sections from the model.
    m_connTable->hideColumn(Qel::Cus::ConnectionModel::ColFreeEqs);
    m_connTable->hideColumn(Qel::Cus::ConnectionModel::ColRemove);
    m_connTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_connTable->horizontalHeader()->setStretchLastSection(true);
}
