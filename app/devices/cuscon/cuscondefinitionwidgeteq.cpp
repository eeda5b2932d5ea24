#include "app/devices/cuscon/cuscondefinitionwidgeteq.h"

#include "app/devices/cuscon/cusconchannelsortfiltermodel.h"
#include "app/devices/cuscon/cusconconnectorwidgetmulti.h"
#include "qel/cuscon/channeloverview.h"
#include "qel/cuscon/connectionmodel.h"
#include "qel/cuscon/definitionmodel.h"
#include "qel/cuscon/virtualcuscon.h"
#include "zan/devices/device.h"
#include "zangui/delegates/fancytabledelegate.h"
#include "zangui/style/globalstyleparams.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

namespace {

QIcon styleIcon(const char *name)
{
    const auto *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(QLatin1String(name), Zan::IconColourScheme::Button) : QIcon();
}

// Every section sized to its contents but device and address, which stretch.
void sizeSections(QTableView *table)
{
    QHeaderView *header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
}

QTableView *channelTable(const char *objectName, QWidget *parent)
{
    auto *table = new QTableView(parent);
    table->setObjectName(QLatin1String(objectName));
    table->setProperty("joinWithBelow", false);
    table->setProperty("hasHeader", true);
    table->horizontalHeader()->show();
    table->horizontalHeader()->setCascadingSectionResizes(true);
    table->verticalHeader()->hide();
    table->setItemDelegate(new ZanGui::FancyTableDelegate(table));
    return table;
}

} // namespace

CusConDefinitionWidgetEq::CusConDefinitionWidgetEq(QWidget *parent)
    : QWidget(parent),
      m_nBandsBox(new QSpinBox(this)),
      m_resetValueWarning(new QLabel(tr("Changing the number of EQ bands resets the values set on this EQ!"), this)),
      m_showInactiveBox(new QCheckBox(tr("show inactive"), this)),
      m_channelsTable(channelTable("channelsTable", this)),
      m_connsTable(channelTable("connsTable", this)),
      m_addAllButton(new QPushButton(styleIcon("plus32"), tr("Add All"), this)),
      m_removeAllButton(new QPushButton(styleIcon("minus32"), tr("Remove All"), this))
{
    setWindowTitle(QStringLiteral("Form"));
    m_nBandsBox->setObjectName(QStringLiteral("nBandsBox"));
    m_nBandsBox->setRange(1, 20);
    m_nBandsBox->setValue(3);
    m_resetValueWarning->setObjectName(QStringLiteral("resetValueWarning"));
    m_resetValueWarning->setWordWrap(true);
    m_resetValueWarning->setProperty("isWarning", true);
    m_showInactiveBox->setObjectName(QStringLiteral("showInactiveBox"));
    m_addAllButton->setObjectName(QStringLiteral("addAllButton"));
    m_removeAllButton->setObjectName(QStringLiteral("removeAllButton"));

    auto *grid = new QGridLayout(this);
    auto *bands = new QHBoxLayout;
    auto *bandsLabel = new QLabel(tr("Number of EQ Bands"), this);
    bandsLabel->setObjectName(QStringLiteral("label"));
    bands->addWidget(bandsLabel);
    bands->addWidget(m_resetValueWarning, 1);
    bands->addWidget(m_nBandsBox);
    grid->addLayout(bands, 0, 0, 1, 2);
    auto *available = new QHBoxLayout;
    auto *availableLabel = new QLabel(tr("Available Channels"), this);
    availableLabel->setObjectName(QStringLiteral("label_2"));
    available->addWidget(availableLabel);
    available->addStretch();
    available->addWidget(m_showInactiveBox);
    grid->addLayout(available, 1, 0);
    auto *connectedLabel = new QLabel(tr("Connected Channels"), this);
    connectedLabel->setObjectName(QStringLiteral("label_3"));
    grid->addWidget(connectedLabel, 1, 1);
    grid->addWidget(m_channelsTable, 2, 0);
    grid->addWidget(m_connsTable, 2, 1);
    grid->addWidget(m_addAllButton, 3, 0);
    grid->addWidget(m_removeAllButton, 3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    m_connsTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_nBandsBox, qOverload<int>(&QSpinBox::valueChanged), this, &CusConDefinitionWidgetEq::onNEqsChanged);
    connect(m_addAllButton, &QPushButton::clicked, this, &CusConDefinitionWidgetEq::addAllChannels);
    connect(m_removeAllButton, &QPushButton::clicked, this, &CusConDefinitionWidgetEq::removeAllChannels);
    connect(m_connsTable, &QWidget::customContextMenuRequested, this, &CusConDefinitionWidgetEq::onTableContextMenuRequested);
    updateAddRemoveEnabledStates();
}

void CusConDefinitionWidgetEq::init(Qel::Cus::DefinitionModel *model, Qel::Cus::VirtualCusCon *cusCon,
                                    Qel::Cus::DeviceSelectionModel *selection)
{
    Q_ASSERT(!m_overview);
    m_model = model;
    m_cusCon = cusCon;
    m_overview = new Qel::Cus::ChannelOverview(selection, this);
    m_proxy = new CusConChannelSortFilterModel(m_overview, this);
    m_channelsTable->setModel(m_proxy);
    sizeSections(m_channelsTable);
    connect(cusCon, &Qel::Cus::VirtualCusCon::eqDefaultnessStateChanged, this, &CusConDefinitionWidgetEq::updateWarningStatus);
    connect(m_overview, &Qel::Cus::ChannelOverview::addChannelRequested, this,
            &CusConDefinitionWidgetEq::addConnectionForChannel);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_proxy, signal, this, &CusConDefinitionWidgetEq::updateAddRemoveEnabledStates);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &CusConDefinitionWidgetEq::updateAddRemoveEnabledStates);
    connect(m_showInactiveBox, &QCheckBox::toggled, m_proxy, &CusConChannelSortFilterModel::setShowInactive);
}

void CusConDefinitionWidgetEq::setRow(int row)
{
    Q_ASSERT(m_model);
    m_current = m_model->index(row, Qel::Cus::DefinitionModel::ColName);
    setConnModel(m_model->updateAndGetConnectionModel(row));
    updateNEqsFromModel();
    m_resetValueWarning->setVisible(m_cusCon->hasEqNonDefaultValues(row));
}

void CusConDefinitionWidgetEq::updateNEqsFromModel()
{
    if (!m_current.isValid())
        return;
    m_updating = true;
    m_nBandsBox->setValue(m_current.data(Qel::Cus::DefinitionModel::NEqBandsRole).toInt());
    m_updating = false;
}

void CusConDefinitionWidgetEq::onNEqsChanged(int n)
{
    if (m_updating || !m_current.isValid())
        return;
    m_model->setData(m_current, n, Qel::Cus::DefinitionModel::NEqBandsRole);
}

void CusConDefinitionWidgetEq::updateWarningStatus()
{
    if (m_current.isValid())
        m_resetValueWarning->setVisible(m_cusCon->hasEqNonDefaultValues(m_current.row()));
}

void CusConDefinitionWidgetEq::setConnModel(Qel::Cus::ConnectionModel *model)
{
    if (model == m_connModel || (!model && !m_connModel))
        return;
    for (const QMetaObject::Connection &connection : m_connModelConnections)
        disconnect(connection);
    m_connModelConnections.clear();
    m_connModel = model;
    m_overview->setConnModel(model);
    m_proxy->setConnectionModel(model);
    QItemSelectionModel *oldSelection = m_connsTable->selectionModel();
    m_connsTable->setModel(model);
    if (oldSelection)
        oldSelection->deleteLater();
    if (model) {
        sizeSections(m_connsTable);
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            m_connModelConnections.append(connect(model, signal, this, &CusConDefinitionWidgetEq::updateAddRemoveEnabledStates));
        m_connModelConnections.append(
            connect(model, &QAbstractItemModel::modelReset, this, &CusConDefinitionWidgetEq::updateAddRemoveEnabledStates));
    }
    updateAddRemoveEnabledStates();
}

void CusConDefinitionWidgetEq::addConnection()
{
    if (m_connModel)
        m_connModel->addEmptyConnection();
}

void CusConDefinitionWidgetEq::addConnectionForChannel(Zan::Device *device, const Zan::TIAddr &address)
{
    if (m_connModel && device)
        m_connModel->addConnection({device->uniqueId(), address});
}

void CusConDefinitionWidgetEq::addAllChannels()
{
    if (m_connModel)
        m_connModel->addConnections(m_proxy->allConnections());
}

void CusConDefinitionWidgetEq::removeAllChannels()
{
    if (m_connModel)
        m_connModel->removeAll();
}

void CusConDefinitionWidgetEq::updateAddRemoveEnabledStates()
{
    const int available = m_proxy ? m_proxy->rowCount() : 0;
    const int connected = m_connModel ? m_connModel->rowCount() : 0;
    m_addAllButton->setEnabled(available > 0 && available + connected <= MaxConnections);
    m_removeAllButton->setEnabled(connected > 0);
}

void CusConDefinitionWidgetEq::onTableContextMenuRequested(const QPoint &point)
{
    if (const std::optional<unsigned int> uid = askReplaceDevice(m_connsTable, point, false))
        emit replaceDeviceRequested(*uid);
}
