/*
 * Edits the single connection of a level meter through two combo boxes, one for the device and one
 * for its channel. setModel() attaches a connection model and fills the boxes; after that the
 * model's dataChanged refreshes them, and a choice made by the user is written to row 0. Both
 * directions pass through the same boxes, so m_updating keeps a refresh from being taken for a
 * choice. The channels on offer depend on the device, which is therefore settled first.
 */
#include "app/devices/cuscon/cuscondefinitionwidgetmeter.h"

#include "app/logging.h"
#include "qel/cuscon/connectionmodel.h"
#include "zan/preset/tiaddr.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>

namespace {

using Model = Qel::Cus::ConnectionModel;

QModelIndex deviceCell(const Model *model)
{
    return model->index(0, Model::ColDevice);
}

QModelIndex channelCell(const Model *model)
{
    return model->index(0, Model::ColAddress);
}

// Compares the entries as TIAddr values with their own ==, so the result does not hang on how
// QVariant compares a custom type. The -1 for an absent address can go straight to
// setCurrentIndex(), which then selects nothing.
int findAddress(const QComboBox *box, const Zan::TIAddr &address)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).value<Zan::TIAddr>() == address)
            return i;
    return -1;
}

} // namespace

CusConDefinitionWidgetMeter::CusConDefinitionWidgetMeter(QWidget *parent)
    : QWidget(parent), m_deviceSelector(new QComboBox(this)), m_channelSelector(new QComboBox(this))
{
    // replaceDeviceRequested carries the id by its name: spies and queued connections look it up.
    Zan::registerDeviceUniqueIdMetaType();
    m_deviceSelector->setObjectName(QStringLiteral("deviceSelector"));
    m_channelSelector->setObjectName(QStringLiteral("channelSelector"));
    auto *form = new QFormLayout(this);
    auto *deviceLabel = new QLabel(tr("Device"), this);
    deviceLabel->setObjectName(QStringLiteral("label"));
    deviceLabel->setMinimumWidth(50);
    auto *channelLabel = new QLabel(tr("Channel"), this);
    channelLabel->setObjectName(QStringLiteral("label_2"));
    channelLabel->setMinimumWidth(50);
    form->addRow(deviceLabel, m_deviceSelector);
    form->addRow(channelLabel, m_channelSelector);
    m_deviceSelector->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_deviceSelector, &QWidget::customContextMenuRequested, this,
            &CusConDefinitionWidgetMeter::onDeviceContextMenuRequested);
    connect(m_deviceSelector, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CusConDefinitionWidgetMeter::onDeviceSelectorChanged);
    connect(m_channelSelector, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CusConDefinitionWidgetMeter::onChannelSelectorChanged);
}

void CusConDefinitionWidgetMeter::setModel(Qel::Cus::ConnectionModel *model)
{
    // Detaches the previous model before the pointer changes, also when the new one is null. On
    // the first call the handle is still empty and disconnecting it does nothing.
    disconnect(m_dataConnection);
    m_model = model;
    if (!model)
        return;
    // Makes sure that row 0 exists for the cells read below. Surplus rows are merely logged; the
    // page goes on working with the first.
    if (model->rowCount() == 0)
        model->addEmptyConnection();
    else if (model->rowCount() > 1)
        qCWarning(lcApp) << "LevelMeter model has" << model->rowCount() << "connections";
    // Giving a combo box a new model moves its current index. Unflagged, that would store the
    // first device on offer in the connection before its real device had been read.
    m_updating = true;
    m_deviceSelector->setModel(deviceCell(model).data(Model::EditorChoicesRole).value<QAbstractItemModel *>());
    m_updating = false;
    m_dataConnection = connect(model, &QAbstractItemModel::dataChanged, this, &CusConDefinitionWidgetMeter::updateUiFromModel);
    updateUiFromModel();
}

void CusConDefinitionWidgetMeter::updateUiFromModel()
{
    if (!m_model || m_model->rowCount() == 0)
        return;
    m_updating = true;
    // The order matters: device, then the channel list that belongs to it, then the channel.
    // Selecting the channel earlier would be undone by the rebuild. A stored device that is not on
    // offer leaves the box without a selection.
    m_deviceSelector->setCurrentIndex(m_deviceSelector->findData(deviceCell(m_model).data(Qt::EditRole), Qt::UserRole));
    updateChannelSelection();
    m_channelSelector->setCurrentIndex(findAddress(m_channelSelector, channelCell(m_model).data(Qt::EditRole).value<Zan::TIAddr>()));
    m_updating = false;
}

void CusConDefinitionWidgetMeter::updateChannelSelection()
{
    if (!m_model || m_model->rowCount() == 0)
        return;
    const QStringList texts = channelCell(m_model).data(Model::EditorChoicesRole).toStringList();
    const QVariantList addresses = channelCell(m_model).data(Model::EditorAddressesRole).toList();
    qCDebug(lcApp) << "Updating channel selection to:" << texts << addresses;
    // The old value is put back instead of false because callers may hold the flag themselves:
    // updateUiFromModel() still has to select the channel after this returns. Here it covers
    // clear() and the first addItem(), which both move the current index.
    const bool wasUpdating = m_updating;
    m_updating = true;
    m_channelSelector->clear();
    // Texts and addresses are parallel lists. Stopping at the shorter one, so that 3 texts with 2
    // addresses give 2 entries, means each entry has an address.
    for (int i = 0; i < texts.size() && i < addresses.size(); ++i)
        m_channelSelector->addItem(texts.at(i), addresses.at(i));
    m_updating = wasUpdating;
}

void CusConDefinitionWidgetMeter::onDeviceSelectorChanged()
{
    if (m_updating || !m_model || m_model->rowCount() == 0)
        return;
    // Written before m_updating is raised, because a dataChanged sent from here runs
    // updateUiFromModel(), which ends by clearing the flag. Raised earlier, it would be down again
    // when the channel is selected below.
    m_model->setData(deviceCell(m_model), m_deviceSelector->currentData(Qt::UserRole), Qt::EditRole);
    m_updating = true;
    updateChannelSelection();
    const int found = findAddress(m_channelSelector, channelCell(m_model).data(Qt::EditRole).value<Zan::TIAddr>());
    // A stored channel that the new device also offers is kept. Otherwise the entry the box fell
    // on after the rebuild, its first, is stored so that the model agrees with the display. With
    // no channels the index is -1 and nothing is written.
    if (found >= 0)
        m_channelSelector->setCurrentIndex(found);
    else if (m_channelSelector->currentIndex() >= 0)
        m_model->setData(channelCell(m_model), m_channelSelector->currentData(), Qt::EditRole);
    m_updating = false;
}

void CusConDefinitionWidgetMeter::onChannelSelectorChanged()
{
    // An index of -1 means an emptied box, whose data would be an invalid value to store.
    if (m_updating || !m_model || m_model->rowCount() == 0 || m_channelSelector->currentIndex() < 0)
        return;
    m_model->setData(channelCell(m_model), m_channelSelector->currentData(), Qt::EditRole);
}

void CusConDefinitionWidgetMeter::onDeviceContextMenuRequested(const QPoint &point)
{
    const QVariant uid = m_deviceSelector->currentData(Qt::UserRole);
    // With no device selected there is nothing to replace, so no menu opens.
    if (!uid.isValid())
        return;
    QMenu menu(this);
    QAction *replace = menu.addAction(tr("Replace Device in Custom Controller"));
    // exec() waits for the user and returns null when the menu is dismissed, which matches no
    // action, so nothing is emitted.
    if (menu.exec(m_deviceSelector->mapToGlobal(point)) == replace)
        emit replaceDeviceRequested(Zan::DeviceUniqueId(uid.toUInt()));
}
