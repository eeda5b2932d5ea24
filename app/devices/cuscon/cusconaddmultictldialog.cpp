/*
 * Lets the user pick devices and channels and turns the choice into controller connections.
 * Selecting devices refills the channel list, and selecting channels enables Ok. The selections
 * live in the two views alone; the getters read them afresh on each call, and buildConnections
 * combines them.
 */
#include "app/devices/cuscon/cusconaddmultictldialog.h"

#include "qel/cuscon/deviceselectionmodel.h"
#include "qel/cuscon/multidevicechannelselectionmodel.h"
#include "zan/devices/device.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace {

// The selected rows in row order, not in the order they were selected.
QModelIndexList rowsInOrder(const QListView *view)
{
    QModelIndexList rows = view->selectionModel()->selectedRows();
    // Selection order depends on how the user clicked; sorting by row makes the resulting
    // connections follow the lists as displayed.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    return rows;
}

} // namespace

CusConAddMultiCtlDialog::CusConAddMultiCtlDialog(Qel::Cus::DeviceSelectionModel *selection, Zan::CusConCtlType type,
                                                 QWidget *parent)
    : QDialog(parent),
      m_selection(selection),
      m_channels(new Qel::Cus::MultiDeviceChannelSelectionModel(type, this)),
      m_devices(new QSortFilterProxyModel(this)),
      m_devicesView(new QListView(this)),
      m_channelsView(new QListView(this)),
      m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this))
{
    setWindowTitle(tr("Multi-Control Wizard"));
    resize(400, 300);
    m_devices->setSourceModel(selection);
    m_devices->sort(0, Qt::AscendingOrder);
    m_devicesView->setObjectName(QStringLiteral("devicesView"));
    m_devicesView->setModel(m_devices);
    m_devicesView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_channelsView->setObjectName(QStringLiteral("channelsView"));
    m_channelsView->setModel(m_channels);
    m_channelsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("<h3>Devices</h3>"), this), 0, 0);
    grid->addWidget(new QLabel(tr("<h3>Channels</h3>"), this), 0, 1);
    grid->addWidget(m_devicesView, 1, 0);
    grid->addWidget(m_channelsView, 1, 1);
    grid->addWidget(m_buttonBox, 2, 0, 1, 2);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after setModel(), because that call gives the view a new selection model; a
    // connection made earlier would listen to the old one.
    connect(m_devicesView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CusConAddMultiCtlDialog::updateChannelsView);
    connect(m_channelsView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CusConAddMultiCtlDialog::updateButtonStates);
    // Nothing is selected yet, so this starts the dialog with Ok disabled.
    updateButtonStates();
}

void CusConAddMultiCtlDialog::updateChannelsView()
{
    m_channels->setDevices(selectedDevices());
    // Called directly because a model reset clears a selection without emitting selectionChanged,
    // and Ok could otherwise stay enabled with no channel chosen.
    updateButtonStates();
}

void CusConAddMultiCtlDialog::updateButtonStates()
{
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(m_channelsView->selectionModel()->hasSelection());
}

QVector<Zan::Device *> CusConAddMultiCtlDialog::selectedDevices() const
{
    QVector<Zan::Device *> devices;
    for (const QModelIndex &row : rowsInOrder(m_devicesView)) {
        // The id is read through the sorted row's own data, so the index needs no mapping back to
        // the source model. A device that can no longer be found is left out, so the result may be
        // shorter than the selection.
        if (Zan::Device *device = m_selection->deviceForUniqueId(
                Zan::DeviceUniqueId(row.data(Qel::Cus::DeviceSelectionModel::UniqueIdRole).toUInt())))
            devices.append(device);
    }
    return devices;
}

QVector<Zan::TIAddr> CusConAddMultiCtlDialog::selectedChannels() const
{
    QVector<Zan::TIAddr> channels;
    for (const QModelIndex &row : rowsInOrder(m_channelsView))
        channels.append(row.data(Qt::UserRole).value<Zan::TIAddr>());
    return channels;
}

// Pairs every selected device with every selected channel, device by device: two devices and three
// channels give six connections, the first three for the first device. If either selection is
// empty, so is the result.
std::vector<Zan::CusConConnection> CusConAddMultiCtlDialog::buildConnections() const
{
    std::vector<Zan::CusConConnection> connections;
    // Fetched once before the loop, since the same channels apply to each device.
    const QVector<Zan::TIAddr> channels = selectedChannels();
    for (const Zan::Device *device : selectedDevices())
        for (const Zan::TIAddr &channel : channels)
            connections.push_back({device->uniqueId(), channel});
    return connections;
}
