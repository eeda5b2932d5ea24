/*
 * Keeps two tables in step: the channels that can still be connected and the connections a control
 * already has. init builds the overview and its filter proxy for the channels table; setConnModel
 * then passes the current connection model to both and to the connections table. Adding and
 * removing go to the connection model, whose signals make the proxy filter again, and row changes
 * on either side recompute the two buttons. init has to run before setConnModel, since it does not
 * hand an earlier model on to the new proxy.
 */
#include "app/devices/cuscon/cusconchannelpicker.h"

#include "app/devices/cuscon/cusconchannelsortfiltermodel.h"
#include "qel/cuscon/channeloverview.h"
#include "qel/cuscon/connectionmodel.h"
#include "zan/devices/device.h"
#include "zangui/delegates/fancytabledelegate.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

QTableView *makeChannelTable(const char *objectName, QWidget *parent)
{
    auto *table = new QTableView(parent);
    table->setObjectName(QLatin1String(objectName));
    table->setProperty("joinWithBelow", false);
    table->setProperty("hasHeader", true);
    table->horizontalHeader()->show();
    table->horizontalHeader()->setCascadingSectionResizes(true);
    table->verticalHeader()->hide();
    // The view does not take ownership of a delegate, so the table is made its parent to have it
    // deleted along with the table.
    table->setItemDelegate(new ZanGui::FancyTableDelegate(table));
    return table;
}

std::optional<Zan::DeviceUniqueId> askReplaceDevice(QTableView *table, const QPoint &point, bool deviceColumnOnly)
{
    const QModelIndex index = table->indexAt(point);
    if (!index.isValid() || (deviceColumnOnly && index.column() != 0))
        return std::nullopt;
    // Read before the menu opens: exec runs a nested event loop in which the model may change and
    // leave the index stale.
    const Zan::DeviceUniqueId uid(index.data(Qel::Cus::ConnectionModel::UniqueIdRole).toUInt());
    QMenu menu(table);
    QAction *replace = menu.addAction(QObject::tr("Replace Device in Custom Controller"));
    // indexAt works in viewport coordinates, so the same point is mapped through the viewport, not
    // the table. A dismissed menu returns null, which differs from the action and ends in no id.
    if (menu.exec(table->viewport()->mapToGlobal(point)) != replace)
        return std::nullopt;
    return uid;
}

CusConChannelPicker::CusConChannelPicker(const Widgets &widgets, bool hideFreeEqs, QObject *parent)
    : QObject(parent), m_widgets(widgets), m_hideFreeEqs(hideFreeEqs)
{
    connect(widgets.addAll, &QPushButton::clicked, this, &CusConChannelPicker::addAllChannels);
    connect(widgets.removeAll, &QPushButton::clicked, this, &CusConChannelPicker::removeAllChannels);
    updateAddRemoveEnabledStates();
}

// Call this after setModel: the header has no sections to hide or stretch until a model gives it
// columns.
void CusConChannelPicker::setUpHeader(QTableView *table) const
{
    if (m_hideFreeEqs)
        table->hideColumn(Qel::Cus::ConnectionModel::ColFreeEqs);
    QHeaderView *header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
}

void CusConChannelPicker::init(Qel::Cus::DeviceSelectionModel *selection)
{
    Q_ASSERT(!m_overview);
    m_overview = new Qel::Cus::ChannelOverview(selection, this);
    m_proxy = new CusConChannelSortFilterModel(m_overview, this);
    m_widgets.channels->setModel(m_proxy);
    setUpHeader(m_widgets.channels);
    connect(m_overview, &Qel::Cus::ChannelOverview::addChannelRequested, this, &CusConChannelPicker::addConnectionForChannel);
    // These two signals share one signature and fit in one list; modelReset has another and is
    // connected by itself.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_proxy, signal, this, &CusConChannelPicker::updateAddRemoveEnabledStates);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &CusConChannelPicker::updateAddRemoveEnabledStates);
    connect(m_widgets.showInactive, &QCheckBox::toggled, m_proxy, &CusConChannelSortFilterModel::setShowInactive);
}

Qel::Cus::ConnectionModel *CusConChannelPicker::connModel() const
{
    return m_model;
}

bool CusConChannelPicker::setConnModel(Qel::Cus::ConnectionModel *model)
{
    if (model == m_model || (!model && !m_model))
        return false;
    // The former model may live on after the switch, and its row changes must no longer reach the
    // buttons.
    for (const QMetaObject::Connection &connection : m_modelConnections)
        disconnect(connection);
    m_modelConnections.clear();
    m_model = model;
    if (m_overview)
        m_overview->setConnModel(model);
    if (m_proxy)
        m_proxy->setConnectionModel(model);
    // setModel gives the view a new selection model and leaves the old one undeleted, so it is
    // fetched first and released afterwards.
    QItemSelectionModel *oldSelection = m_widgets.connections->selectionModel();
    m_widgets.connections->setModel(model);
    if (oldSelection)
        oldSelection->deleteLater();
    if (model) {
        setUpHeader(m_widgets.connections);
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            m_modelConnections.append(connect(model, signal, this, &CusConChannelPicker::updateAddRemoveEnabledStates));
        m_modelConnections.append(
            connect(model, &QAbstractItemModel::modelReset, this, &CusConChannelPicker::updateAddRemoveEnabledStates));
    }
    // Needed even though the proxy may have signalled already: a switch that leaves the available
    // rows unchanged still changes the connected count.
    updateAddRemoveEnabledStates();
    return true;
}

void CusConChannelPicker::addConnectionForChannel(Zan::Device *device, const Zan::TIAddr &address)
{
    if (m_model && device)
        m_model->addConnection({device->uniqueId(), address});
}

void CusConChannelPicker::addEmptyConnection()
{
    if (m_model)
        m_model->addEmptyConnection();
}

void CusConChannelPicker::addAllChannels()
{
    if (m_model && m_proxy)
        m_model->addConnections(m_proxy->allConnections());
}

void CusConChannelPicker::removeAllChannels()
{
    if (m_model)
        m_model->removeAll();
}

void CusConChannelPicker::updateAddRemoveEnabledStates()
{
    const int available = m_proxy ? m_proxy->rowCount() : 0;
    const int connected = m_model ? m_model->rowCount() : 0;
    // Add All takes every available channel or none. With 2 connected and 30 available the sum is
    // 32 and the button is on; with 31 available it is 33 and the button goes off.
    m_widgets.addAll->setEnabled(available > 0 && available + connected <= MaxConnections);
    m_widgets.removeAll->setEnabled(connected > 0);
}
