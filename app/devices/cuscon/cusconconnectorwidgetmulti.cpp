#include "app/devices/cuscon/cusconconnectorwidgetmulti.h"

#include "app/devices/cuscon/cusconchannelsortfiltermodel.h"
#include "qel/cuscon/channeloverview.h"
#include "qel/cuscon/connectionmodel.h"
#include "zan/devices/device.h"
#include "zangui/delegates/fancytabledelegate.h"
#include "zangui/style/globalstyleparams.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <optional>

namespace {

QIcon styleIcon(const char *name)
{
    const auto *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(QLatin1String(name), Zan::IconColourScheme::Button) : QIcon();
}

void setUpTable(QTableView *table)
{
    table->setProperty("joinWithBelow", false);
    table->setProperty("hasHeader", true);
    table->horizontalHeader()->show();
    table->horizontalHeader()->setCascadingSectionResizes(true);
    table->verticalHeader()->hide();
    table->setItemDelegate(new ZanGui::FancyTableDelegate(table));
}

} // namespace

void setUpConnectionTableHeader(QTableView *table)
{
    if (!table->model())
        return;
    table->hideColumn(Qel::Cus::ConnectionModel::ColFreeEqs);
    QHeaderView *header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
}

std::optional<unsigned int> askReplaceDevice(QTableView *table, const QPoint &point, bool deviceColumnOnly)
{
    const QModelIndex index = table->indexAt(point);
    if (!index.isValid() || (deviceColumnOnly && index.column() != 0))
        return std::nullopt;
    const unsigned int uid = index.data(Qel::Cus::ConnectionModel::UniqueIdRole).toUInt();
    QMenu menu(table);
    QAction *replace = menu.addAction(QObject::tr("Replace Device in Custom Controller"));
    if (menu.exec(table->viewport()->mapToGlobal(point)) != replace)
        return std::nullopt;
    return uid;
}

CusConConnectorWidgetMulti::CusConConnectorWidgetMulti(QWidget *parent)
    : QWidget(parent),
      m_channelsTable(new QTableView(this)),
      m_connsTable(new QTableView(this)),
      m_showInactiveBox(new QCheckBox(tr("show inactive"), this)),
      m_addAllButton(new QPushButton(styleIcon("plus32"), tr("Add All"), this)),
      m_removeAllButton(new QPushButton(styleIcon("minus32"), tr("Remove All"), this))
{
    resize(469, 315);
    m_channelsTable->setObjectName(QStringLiteral("channelsTable"));
    m_connsTable->setObjectName(QStringLiteral("connsTable"));
    m_showInactiveBox->setObjectName(QStringLiteral("showInactiveBox"));
    m_showInactiveBox->setProperty("secondary", true);
    m_addAllButton->setObjectName(QStringLiteral("addAllButton"));
    m_removeAllButton->setObjectName(QStringLiteral("removeAllButton"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *available = new QHBoxLayout;
    auto *availableLabel = new QLabel(tr("Available Channels"), this);
    availableLabel->setObjectName(QStringLiteral("label_3"));
    available->addWidget(availableLabel);
    available->addStretch();
    available->addWidget(m_showInactiveBox);
    grid->addLayout(available, 0, 0);
    auto *connectedLabel = new QLabel(tr("Connected Channels"), this);
    connectedLabel->setObjectName(QStringLiteral("label_2"));
    grid->addWidget(connectedLabel, 0, 1);
    grid->addWidget(m_channelsTable, 1, 0);
    grid->addWidget(m_connsTable, 1, 1);
    grid->addWidget(m_addAllButton, 2, 0);
    grid->addWidget(m_removeAllButton, 2, 1);
    setUpTable(m_channelsTable);
    setUpTable(m_connsTable);
    m_connsTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_connsTable, &QWidget::customContextMenuRequested, this, &CusConConnectorWidgetMulti::onTableContextMenuRequested);
    connect(m_addAllButton, &QPushButton::clicked, this, &CusConConnectorWidgetMulti::addAllChannels);
    connect(m_removeAllButton, &QPushButton::clicked, this, &CusConConnectorWidgetMulti::removeAllChannels);
    updateAddRemoveEnabledStates();
}

void CusConConnectorWidgetMulti::init(Qel::Cus::DeviceSelectionModel *selection)
{
    Q_ASSERT(!m_overview);
    m_overview = new Qel::Cus::ChannelOverview(selection, this);
    m_proxy = new CusConChannelSortFilterModel(m_overview, this);
    m_channelsTable->setModel(m_proxy);
    setUpConnectionTableHeader(m_channelsTable);
    connect(m_overview, &Qel::Cus::ChannelOverview::addChannelRequested, this,
            &CusConConnectorWidgetMulti::addConnectionForChannel);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_proxy, signal, this, &CusConConnectorWidgetMulti::updateAddRemoveEnabledStates);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &CusConConnectorWidgetMulti::updateAddRemoveEnabledStates);
    connect(m_showInactiveBox, &QCheckBox::toggled, m_proxy, &CusConChannelSortFilterModel::setShowInactive);
}

void CusConConnectorWidgetMulti::setModel(Qel::Cus::ConnectionModel *model)
{
    if (model == m_model || (!model && !m_model))
        return;
    for (const QMetaObject::Connection &connection : m_modelConnections)
        disconnect(connection);
    m_modelConnections.clear();
    m_model = model;
    if (m_overview)
        m_overview->setConnModel(model);
    if (m_proxy)
        m_proxy->setConnectionModel(model);
    QItemSelectionModel *oldSelection = m_connsTable->selectionModel();
    m_connsTable->setModel(model);
    if (oldSelection)
        oldSelection->deleteLater();
    if (model) {
        setUpConnectionTableHeader(m_connsTable);
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            m_modelConnections.append(connect(model, signal, this, &CusConConnectorWidgetMulti::updateAddRemoveEnabledStates));
        m_modelConnections.append(connect(model, &QAbstractItemModel::modelReset, this,
                                          &CusConConnectorWidgetMulti::updateAddRemoveEnabledStates));
    }
    updateAddRemoveEnabledStates();
}

void CusConConnectorWidgetMulti::addConnectionForChannel(Zan::Device *device, const Zan::TIAddr &address)
{
    if (m_model && device)
        m_model->addConnection({device->uniqueId(), address});
}

void CusConConnectorWidgetMulti::addConnection()
{
    if (m_model)
        m_model->addEmptyConnection();
}

void CusConConnectorWidgetMulti::addAllChannels()
{
    if (m_model && m_proxy)
        m_model->addConnections(m_proxy->allConnections());
}

void CusConConnectorWidgetMulti::removeAllChannels()
{
    if (m_model)
        m_model->removeAll();
}

void CusConConnectorWidgetMulti::updateAddRemoveEnabledStates()
{
    const int available = m_proxy ? m_proxy->rowCount() : 0;
    const int connected = m_model ? m_model->rowCount() : 0;
    m_addAllButton->setEnabled(available > 0 && available + connected <= MaxConnections);
    m_removeAllButton->setEnabled(connected > 0);
}

void CusConConnectorWidgetMulti::onTableContextMenuRequested(const QPoint &point)
{
    if (const std::optional<unsigned int> uid = askReplaceDevice(m_connsTable, point, true))
        emit replaceDeviceRequested(*uid);
}
