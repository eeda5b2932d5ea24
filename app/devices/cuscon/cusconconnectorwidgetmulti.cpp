/*
 * Lays out the channel and connection tables with their buttons and leaves their behaviour to a
 * CusConChannelPicker. The slots pass straight through to the picker, which ignores additions and
 * removals while no connection model is set. What the widget handles itself is the context menu of
 * the connections table, turning a chosen device into replaceDeviceRequested.
 */
#include "app/devices/cuscon/cusconconnectorwidgetmulti.h"

#include "app/devices/cuscon/cusconchannelpicker.h"
#include "app/devices/cuscon/cusconchannelsortfiltermodel.h"
#include "qel/cuscon/connectionmodel.h"
#include "zan/devices/device.h"
#include "zangui/style/globalstyleparams.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>


namespace {

// Returns an empty icon when there is no style instance, so the buttons then show their text
// alone.
QIcon styleIcon(const char *name)
{
    const auto *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(QLatin1String(name), Zan::IconColourScheme::Button) : QIcon();
}

} // namespace

CusConConnectorWidgetMulti::CusConConnectorWidgetMulti(QWidget *parent)
    : QWidget(parent),
      m_channelsTable(makeChannelTable("channelsTable", this)),
      m_connsTable(makeChannelTable("connsTable", this)),
      m_showInactiveBox(new QCheckBox(tr("show inactive"), this)),
      m_addAllButton(new QPushButton(styleIcon("plus32"), tr("Add All"), this)),
      m_removeAllButton(new QPushButton(styleIcon("minus32"), tr("Remove All"), this))
{
    // replaceDeviceRequested carries the id by its name: spies and queued connections look it up.
    Zan::registerDeviceUniqueIdMetaType();
    resize(469, 315);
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
    // Comes after the widgets are created, since the picker copies these pointers and connects to
    // the buttons at once. The argument true leaves out the column for free EQs, which the
    // controls on this page do not use.
    m_picker = new CusConChannelPicker({m_channelsTable, m_connsTable, m_addAllButton, m_removeAllButton, m_showInactiveBox},
                                       true, this);
    // The customContextMenuRequested signal is emitted only under this policy.
    m_connsTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_connsTable, &QWidget::customContextMenuRequested, this, &CusConConnectorWidgetMulti::onTableContextMenuRequested);
}

// Null until init has run, because the picker creates the proxy there.
CusConChannelSortFilterModel *CusConConnectorWidgetMulti::proxy() const
{
    return m_picker->proxy();
}

void CusConConnectorWidgetMulti::init(Qel::Cus::DeviceSelectionModel *selection)
{
    // Call this before setModel. The picker asserts that it happens once, and a model set earlier
    // would not reach its proxy.
    m_picker->init(selection);
}

void CusConConnectorWidgetMulti::setModel(Qel::Cus::ConnectionModel *model)
{
    // Null is allowed and empties both tables, which is how the page looks when no control is
    // selected.
    m_picker->setConnModel(model);
}

void CusConConnectorWidgetMulti::addConnectionForChannel(Zan::Device *device, const Zan::TIAddr &address)
{
    m_picker->addConnectionForChannel(device, address);
}

void CusConConnectorWidgetMulti::addConnection()
{
    m_picker->addEmptyConnection();
}

void CusConConnectorWidgetMulti::addAllChannels()
{
    m_picker->addAllChannels();
}

void CusConConnectorWidgetMulti::removeAllChannels()
{
    m_picker->removeAllChannels();
}

void CusConConnectorWidgetMulti::updateAddRemoveEnabledStates()
{
    m_picker->updateAddRemoveEnabledStates();
}

void CusConConnectorWidgetMulti::onTableContextMenuRequested(const QPoint &point)
{
    // The argument true limits the menu to the device column; a click elsewhere or a dismissed
    // menu gives no id and emits nothing.
    if (const std::optional<Zan::DeviceUniqueId> uid = askReplaceDevice(m_connsTable, point, true))
        emit replaceDeviceRequested(*uid);
}
