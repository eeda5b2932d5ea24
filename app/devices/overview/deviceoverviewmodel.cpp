/*
 * Keeps one table row per found device and turns the device's state into cells, flags and row
 * actions. A row is created by onDeviceFound(), which also connects the device's signals; later
 * signals look the row up again, update its actions and emit dataChanged. Cell contents are not
 * cached: data() reads them from the device, its syncers and the row's entry. Edits and drops are
 * passed on as requests or signals, and their effect comes back through the device's own signals.
 * A row ends with its device.
 */
#include "app/devices/overview/deviceoverviewmodel.h"

#include "app/common/abstractconwindowfactory.h"
#include "app/common/deviceselectors.h"
#include "app/logging.h"
#include "qel/devices/connectionstring.h"
#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/deviceinputs.h"
#include "qel/preset/devicetypeexpert.h"
#include "qel/preset/diagnosticmsgs.h"
#include "qel/project/xoverpresetmimedata.h"
#include "qel/speakers/devicetypeguessing.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/devicemanager.h"
#include "zan/devices/device.h"
#include "zan/devices/deviceidentity.h"
#include "zan/devices/presetlistsyncer.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QAction>
#include <QApplication>
#include <QFont>

namespace {

// Without global style parameters the icon is empty, so the constructor works without them.
QIcon styleIcon(const char *name)
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(QLatin1String(name), Zan::IconColourScheme::Button) : QIcon();
}

// Gives an empty list for a device without a preset list syncer, which spares callers the null
// check.
Zan::PresetInfoList presetListOf(const Zan::Device *device)
{
    const Zan::PresetListSyncer *syncer = device->presetListSyncer();
    return syncer ? syncer->presetList() : Zan::PresetInfoList();
}

// An empty list does not count as inconsistent: such a device shows "-" and is not offered a
// repair.
bool isInconsistent(const Zan::PresetInfoList &list)
{
    return !list.data().isEmpty() && !list.isConsistent();
}

bool isFirmwareKnown(const Zan::Device *device)
{
    return device->firmwareVersion() != Zan::FirmwareVersionNumber(0, 0, 0, 0);
}

// Of the values told apart here, 0 gives a list of inputs to choose from and any other a button; 2
// also makes the Input cell depend on controller support.
int inputMechanism(const Zan::Device *device)
{
    return Qel::DCRUniversal::inputSelectMechanism(device->deviceData());
}

// Keeps the order of the values, so a position in the result is the same position in the source
// list.
template <typename T>
QVariantList toVariantList(const QList<T> &values)
{
    QVariantList result;
    result.reserve(values.size());
    for (const T &value : values)
        result.append(QVariant::fromValue(value));
    return result;
}

} // namespace

// The device manager is required; the scenario configuration and the firmware repository may be
// null and are tested where they are used. The parent widget is just remembered: it is not passed
// to the base class, so it does not own the model.
DeviceOverviewModel::DeviceOverviewModel(Qel::DeviceManager *deviceManager,
                                         const Qel::ScenarioConfiguration *scenarioConfiguration,
                                         const Qel::FirmwareRepositoryUniversal *firmwareRepository, QWidget *parent)
    : m_deviceManager(deviceManager)
    , m_scenarioConfiguration(scenarioConfiguration)
    , m_firmwareRepository(firmwareRepository)
    , m_parentWidget(parent)
    , m_outOfSyncIcon(styleIcon("exchange32"))
    , m_lockIcon(styleIcon("lock32"))
    , m_unlockIcon(styleIcon("unlock32"))
{
    Q_ASSERT(deviceManager);
    // Registered under the qualified name, the string by which the meta type system can then find
    // the enum.
    qRegisterMetaType<SyncAvailable>("DeviceOverviewModel::SyncAvailable");
    qRegisterMetaType<const ManagerDeviceEntry *>();
    connect(deviceManager, &Qel::DeviceManager::deviceFound, this, &DeviceOverviewModel::onDeviceFound);
    connect(deviceManager, &Qel::DeviceManager::portBusyStateChanged, this,
            &DeviceOverviewModel::onPortBusyStateChanged);
}

DeviceOverviewModel::~DeviceOverviewModel() = default;

// Controller support is one of the conditions of the row actions, so they have to be worked out
// again. With a null factory no device counts as supported.
void DeviceOverviewModel::setControllerWindowFactory(const AbstractConWindowFactory *factory)
{
    m_factory = factory;
    updateAllActions();
}

// The expert affects the texts of the Type column and none of the actions, so these are not
// updated.
void DeviceOverviewModel::setDeviceTypeExpert(std::shared_ptr<const Qel::DeviceTypeExpert> expert)
{
    m_expert = std::move(expert);
}

// The type of the current project decides whether a project may be uploaded to a row's device, so
// a change reaches all rows.
void DeviceOverviewModel::setCurrentDeviceTypeId(Zan::DeviceTypeId typeId)
{
    m_currentDeviceTypeId = typeId;
    updateAllActions();
}

void DeviceOverviewModel::updateAllActions()
{
    for (const auto &entry : m_rows)
        updateActionsForEntry(entry.get());
}

// Null without a scenario configuration; actionConditions() copes with that.
const Qel::DCRUniversal *DeviceOverviewModel::repository() const
{
    return m_scenarioConfiguration ? m_scenarioConfiguration->repository() : nullptr;
}

// A valid parent has no rows, as a table model must answer, or views would take the cells for tree
// nodes.
int DeviceOverviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DeviceOverviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DeviceOverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Indexed by Column, so the order must follow that enum. The macro only marks the texts for
    // translation; tr() below translates them at the time of the call.
    static const char *const headers[ColumnCount] = {QT_TR_NOOP("Name"),           QT_TR_NOOP("Type"),
                                                     QT_TR_NOOP("Connection"),     QT_TR_NOOP("Current Preset"),
                                                     QT_TR_NOOP("Input"),          QT_TR_NOOP("Controller"),
                                                     QT_TR_NOOP("Menu")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return tr(headers[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Null for a row outside the table.
Zan::Device *DeviceOverviewModel::deviceForRow(int row) const
{
    return row >= 0 && row < rowCount() ? m_rows.at(std::size_t(row))->device() : nullptr;
}

// Compares addresses and does not touch the device passed in. The answer is -1 without a match,
// which refreshRow() accepts.
int DeviceOverviewModel::rowForDevice(const Zan::Device *device) const
{
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row]->device() == device)
            return int(row);
    return -1;
}

int DeviceOverviewModel::rowForPort(const QSerialPortInfo &port) const
{
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        const QSerialPortInfo own = m_rows[row]->portInfo();
        // Rows without a serial port are skipped first: a null port has an empty location and
        // would otherwise match another null port.
        if (!own.isNull() && own.systemLocation() == port.systemLocation())
            return int(row);
    }
    return -1;
}

// Null for a device the manager has no syncer for. Such a device can still have a row, so callers
// have to test the result.
Qel::AbstractSyncManager *DeviceOverviewModel::syncerForDevice(const Zan::Device *device) const
{
    return m_deviceManager->syncerForDevice(device);
}

// An offline device is not out of sync, whatever its syncer says, and neither is one without a
// syncer.
bool DeviceOverviewModel::isOutOfSync(const Zan::Device *device) const
{
    const Qel::AbstractSyncManager *syncer = device->isOnline() ? syncerForDevice(device) : nullptr;
    return syncer && syncer->currentLinkState() == Qel::AbstractSyncManager::LinkState::OutOfSync;
}

DeviceOverviewModel::SyncAvailable DeviceOverviewModel::syncAvailable(const Zan::Device *device) const
{
    if (!isOutOfSync(device))
        return No;
    // No null check is needed: isOutOfSync() is true only if there is a syncer.
    return syncerForDevice(device)->mayTakeOver() ? MayTakeOver : MayRetry;
}

// The device must have a row. Where the assertion is compiled out, -1 becomes a huge index and
// at() throws.
QAction *DeviceOverviewModel::actionForDevice(Zan::Device *device, ManagerDeviceEntry::ActionId id) const
{
    const int row = rowForDevice(device);
    Q_ASSERT(row >= 0);
    return m_rows.at(std::size_t(row))->action(id);
}

bool DeviceOverviewModel::hasControllerSupport(const Zan::Device *device) const
{
    return m_factory && m_factory->isDeviceSupported(device->deviceData(), device->deviceDataExtension());
}

bool DeviceOverviewModel::isFwUpdateAvailableForDevice(const Zan::Device *device) const
{
    if (!m_firmwareRepository)
        return false;
    const Zan::FirmwareVersionNumber newest = m_firmwareRepository->versionNumber(device->deviceData());
    // A negative part is taken to mean that the repository has no version for this device, so no
    // update is offered. Otherwise the newest version must be truly greater: the same version on
    // the device is no update.
    const bool negative = newest.major < 0 || newest.minor < 0 || newest.patch < 0 || newest.build < 0;
    return !negative && newest > device->firmwareVersion();
}

bool DeviceOverviewModel::isPresetLibUpdateAvailableForDevice(const Zan::Device *device) const
{
    return m_firmwareRepository && m_scenarioConfiguration
        && Qel::Kep::isPresetLibUpdateAvailable(device, m_scenarioConfiguration->defaultDsdPresetLib(),
                                                m_firmwareRepository);
}

// Decides whether flags() leaves a cell enabled. Offline devices have all their cells disabled.
bool DeviceOverviewModel::isColumnEnabledForDev(Column column, Zan::Device *device) const
{
    if (!device->isOnline())
        return false;
    switch (column) {
    case Controller:
        return isFirmwareKnown(device) && hasControllerSupport(device);
    case Input:
        // With mechanism 2 the cell is of use only if there is a controller for the device; with
        // the others there must be at least one input to choose.
        if (inputMechanism(device) == 2)
            return hasControllerSupport(device);
        return !Qel::availableInputIdsAsInt(device->deviceData()).isEmpty();
    case CurrentPreset: {
        const Zan::PresetInfoList list = presetListOf(device);
        // An inconsistent list keeps the cell enabled, because choosing it is the way to the
        // repair: setData() then asks for the device doctor.
        if (isInconsistent(list))
            return isFirmwareKnown(device);
        // The order matters: rawList(0) is asked for only once the list is known to have a
        // component.
        return device->presetListSyncer() && list.componentCount() > 0 && !list.rawList(0).isEmpty();
    }
    default:
        return true;
    }
}

// Gives "-" if there is no list, no active preset or no name for it, and a word of its own for an
// inconsistent list. The star for unsaved changes is added on request.
QString DeviceOverviewModel::currentPresetText(const Zan::Device *device, bool withModifiedMark) const
{
    const Zan::PresetInfoList list = presetListOf(device);
    if (list.data().isEmpty()) {
        qCDebug(lcApp) << "activePresetName: invalid preset list";
        return QStringLiteral("-");
    }
    if (!list.isConsistent())
        return tr("inconsistent");
    // Not null here: without a syncer the list would have been empty and the method would have
    // returned above.
    const Zan::PresetListSyncer *syncer = device->presetListSyncer();
    const auto active = syncer->activePreset();
    if (!active)
        return QStringLiteral("-");
    const QString name = list.nameByPresetIdx(*active);
    if (name.isEmpty()) {
        qCDebug(lcApp) << "Couldn't find name for active preset idx:" << active->position << active->up
                       << active->bank;
        return QStringLiteral("-");
    }
    // A changed preset named "Hall" reads "Hall*" with the mark and "Hall" without it.
    return withModifiedMark && syncer->isDirty() ? name + QLatin1Char('*') : name;
}

QVariant DeviceOverviewModel::toolTip(int column, Zan::Device *device) const
{
    // Being out of sync comes before the column's own tip, so the hint shows on every cell of the
    // row.
    if (isOutOfSync(device)) {
        return syncerForDevice(device)->mayTakeOver()
            ? tr("\"%1\" is engaged by another control unit - click to take over connection").arg(device->name())
            : tr("\"%1\" is out of sync - click to resync").arg(device->name());
    }
    switch (column) {
    case Name:
        return QStringLiteral("<h3>") + device->name() + QStringLiteral("</h3>") + Qel::diagnosticMsgHtml(device);
    case Type:
        return m_expert ? m_expert->modelNameOrType(device, true) : QVariant();
    case Connection:
        return cellValue(Connection, device, Qt::DisplayRole);
    case CurrentPreset:
        if (isInconsistent(presetListOf(device)))
            return tr("The preset list on \"%1\" is inconsistent. Click to repair.").arg(device->name());
        return currentPresetText(device, true);
    default:
        return QVariant();
    }
}

// Serves both display and editing. The role matters for the current preset alone: display adds the
// star, while the edit value is the plain name.
QVariant DeviceOverviewModel::cellValue(int column, Zan::Device *device, int role) const
{
    switch (column) {
    case Name:
        return device->name();
    case Type:
        return m_expert ? m_expert->modelNameOrType(device, false) : QVariant();
    case Connection: {
        const QSerialPortInfo port = device->contactData().serialPort();
        // A serial port is shown by its name; for other connections the text is built from the
        // device.
        return !port.isNull() ? port.portName() : Qel::connectionString(device);
    }
    case CurrentPreset:
        return currentPresetText(device, role == Qt::DisplayRole);
    case Input:
        return Qel::activeInputNameForDevice(device);
    default:
        return QVariant();
    }
}

// Answers Qt's own roles first and then the model's, which describe how a cell looks and is
// edited. It expects an index of this model and reads the live device on each call.
QVariant DeviceOverviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    Q_ASSERT(index.row() < rowCount());
    const ManagerDeviceEntry *entry = m_rows.at(std::size_t(index.row())).get();
    Zan::Device *device = entry->device();
    const int column = index.column();
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cellValue(column, device, role);
    case Qt::DecorationRole:
        return column == Name && isOutOfSync(device) ? QVariant(m_outOfSyncIcon) : QVariant();
    case Qt::ToolTipRole:
        return toolTip(column, device);
    case Qt::FontRole:
        if (column == CurrentPreset && isInconsistent(presetListOf(device))) {
            QFont font = QApplication::font();
            font.setItalic(true);
            return font;
        }
        return QVariant();
    case Qt::ForegroundRole:
        // Tested before the sync state, so in the preset cell the stronger alert colour wins when
        // both apply.
        if (style && column == CurrentPreset && isInconsistent(presetListOf(device)))
            return style->alertFontColor();
        if (style && isOutOfSync(device))
            return style->semiAlertFontColor();
        return QVariant();
    case Qt::SizeHintRole: {
        // Text lengths by column, from which the cell size is worked out: Type asks for room for
        // 16 characters. A 0 gives no hint, as for Name, Controller and Menu.
        static const int lengths[ColumnCount] = {0, 16, 14, 15, 9, 0, 0};
        return lengths[column] ? QVariant(ZanGui::tableCellSizeForTextOfLength(lengths[column])) : QVariant();
    }
    case ConnectionInfoRole:
        return QVariant::fromValue(device->contactData());
    case CellKindRole: {
        switch (column) {
        case Name: return QStringLiteral("warning");
        case Connection: return QStringLiteral("connection");
        case CurrentPreset:
            // An inconsistent list offers nothing to choose from, so the cell turns into a
            // button-like one that leads to the repair.
            return isInconsistent(presetListOf(device)) ? QStringLiteral("pseudobutton") : QStringLiteral("valuelist");
        case Input: return inputMechanism(device) != 0 ? QStringLiteral("button") : QStringLiteral("valuelist");
        case Controller: return QStringLiteral("button");
        case Menu: return QStringLiteral("menu");
        default: return QString();
        }
    }
    // The kind of value depends on the column: a list of names, a single action or the menu's
    // actions. For Input it must split on the same test as CellKindRole, or a button cell would
    // get a list of names.
    case EditorItemsRole:
        switch (column) {
        case CurrentPreset: return JovSharedUi::selectableNamesForDevice(device);
        case Input:
            if (inputMechanism(device) != 0)
                return QVariant::fromValue(entry->action(ManagerDeviceEntry::OpenInputConfiguration));
            return Qel::availableInputNames(device->deviceData());
        case Controller: return QVariant::fromValue(entry->action(ManagerDeviceEntry::ToggleController));
        case Menu: return QVariant::fromValue(entry->menuActions());
        default: return QStringList();
        }
    case EditorValuesRole:
        // A plain QVariantList: a view reads it with toList(), which yields nothing for a QList<T> variant.
        if (column == CurrentPreset)
            return toVariantList(JovSharedUi::selectableIdxsForDevice(device));
        // These numbers are what setData() expects back and casts to an input type.
        if (column == Input)
            return toVariantList(Qel::availableInputIdsAsInt(device->deviceData()));
        return QVariant();
    case BusyRole:
        // An offline device is not shown as busy, even if its connection is in use.
        return device->isOnline() && m_deviceManager->isProtocolBusyForConnection(device->contactData());
    case SyncAvailableRole:
        return QVariant::fromValue(syncAvailable(device));
    case SyncManagerRole:
        return QVariant::fromValue(syncerForDevice(device));
    case WarningRole:
        return Qel::diagnosticMsgHtml(device);
    case FwUploadVisibleRole:
        // Reads the state left by the last updateActionsForEntry(), so the actions have to be
        // updated before the views are told to read the row again.
        return entry->action(ManagerDeviceEntry::GuidedFirmwareUpload)->isVisible();
    case FwUpdateVisibleRole:
        return entry->action(ManagerDeviceEntry::GuidedFirmwareUpdate)->isVisible();
    default:
        return QVariant();
    }
}

Qt::ItemFlags DeviceOverviewModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Zan::Device *device = deviceForRow(index.row());
    Qt::ItemFlags result = QAbstractTableModel::flags(index) | Qt::ItemNeverHasChildren;
    // Only these two columns have values to choose, matching the columns setData() accepts.
    if (index.column() == CurrentPreset || index.column() == Input)
        result |= Qt::ItemIsEditable;
    if (!isColumnEnabledForDev(Column(index.column()), device))
        result &= ~Qt::ItemIsEnabled;
    // Says only that the row can take a drop at all; canDropMimeData() decides whether the dragged
    // presets fit the device.
    if (device->isOnline())
        result |= Qt::ItemIsDropEnabled;
    return result;
}

// Passes the choice on and stores nothing. True means that it was handed over, not that the device
// has followed; the new value shows up when the device's signals refresh the row.
bool DeviceOverviewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const ManagerDeviceEntry *entry = m_rows.at(std::size_t(index.row())).get();
    Zan::Device *device = entry->device();
    if (index.column() == CurrentPreset) {
        // There is no valid choice in an inconsistent list, so the value is ignored and a repair
        // is asked for instead.
        if (isInconsistent(presetListOf(device)))
            emit deviceDoctorRequested(entry);
        else
            emit presetRecallRequested(device, value.value<Zan::PresetInfoList::Index>());
        return true;
    }
    if (index.column() != Input)
        return false;
    Qel::AbstractSyncManager *syncer = syncerForDevice(device);
    // Inputs are set through the syncer, so for a device without one the edit is refused.
    if (!syncer) {
        qCCritical(lcApp) << "Input Select fail: No syncer for" << device->technicalName();
        return false;
    }
    const auto input = Zan::UserInputType(value.toInt());
    qCDebug(lcApp) << "Setting input" << Qel::nameForUserInput(input) << "...";
    Zan::AbstractRequest *request = syncer->submitUserInput(input);
    // There may be no request to watch. Only failure needs a slot, as success reaches the table
    // with new device data.
    if (request)
        connect(request, &Zan::AbstractRequest::failed, this, &DeviceOverviewModel::onSetInputFailed);
    return true;
}

void DeviceOverviewModel::onSetInputFailed(Zan::AbstractRequest::FailureReason reason)
{
    // sender() is set only while a signal is being delivered, so this has to run as a slot; called
    // directly, it would pass on a null request.
    emit setInputFailed(qobject_cast<Zan::AbstractRequest *>(sender()), reason);
}

Qt::DropActions DeviceOverviewModel::supportedDropActions() const
{
    // Matches canDropMimeData(), which turns down every other action.
    return Qt::CopyAction;
}

QStringList DeviceOverviewModel::mimeTypes() const
{
    // The crossover presets travel as the object itself; the format only lets the view accept the drag.
    return QAbstractTableModel::mimeTypes();
}

// The target may come as a row or, for a drop onto a cell, as row -1 with the cell as parent: -1
// with a parent in row 3 means row 3. The cast finds the presets only if the drag carries that
// very object.
bool DeviceOverviewModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                          const QModelIndex &parent) const
{
    Q_UNUSED(column)
    if (row < 0 && parent.isValid())
        row = parent.row();
    const auto *presets = qobject_cast<const Qel::XoverPresetMimeData *>(data);
    if (!presets || row < 0 || row >= rowCount() || action != Qt::CopyAction)
        return false;
    const Zan::Device *device = deviceForRow(row);
    return device->isOnline() && presets->supportsDevice(device);
}

bool DeviceOverviewModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                       const QModelIndex &parent)
{
    Q_UNUSED(action)
    Q_UNUSED(column)
    if (row < 0 && parent.isValid())
        row = parent.row();
    const auto *presets = qobject_cast<const Qel::XoverPresetMimeData *>(data);
    if (!presets) {
        qCWarning(lcApp) << "Trying to drop unknown mimeData" << data;
        return false;
    }
    if (row < 0 || row >= rowCount()) {
        qCWarning(lcApp) << "Trying to drop mimeData at unknown row" << row;
        return false;
    }
    // Sends nothing to the device itself. The presets still belong to the drag, so a receiver must
    // not count on the pointer after it has ended.
    emit uploadSelectionRequested(m_rows.at(std::size_t(row)).get(), presets);
    return true;
}

// Ignores -1, so the result of a row search can be passed straight in. The range starts at Name
// and includes the last column.
void DeviceOverviewModel::refreshRow(int row, Column last)
{
    if (row >= 0)
        emit dataChanged(index(row, Name), index(row, last));
}

// Can run more than once for a device. A known one just has its actions updated, so its signals
// are not connected twice; a new one gets its syncer started, then its row, then its connections.
void DeviceOverviewModel::onDeviceFound(Zan::Device *device)
{
    int row = rowForDevice(device);
    if (row >= 0) {
        updateActionsForEntry(m_rows.at(std::size_t(row)).get());
    } else {
        // A device without a syncer is logged as unsupported but still gets a row.
        if (Qel::AbstractSyncManager *syncer = syncerForDevice(device)) {
            syncer->resyncAll(true);
            // The row is looked up when the signal comes, as removed rows shift the ones below.
            // The lookup compares the pointer without following it and ignores a device that has
            // no row any more.
            connect(syncer, &Qel::AbstractSyncManager::linkStateChanged, this,
                    [this, device] { refreshRow(rowForDevice(device)); });
        } else {
            qCDebug(lcApp).nospace() << "Detected unsupported device " << device->name() << " ("
                                     << Zan::deviceSpecMini(device).fullModelId() << ")";
        }
        // The new row goes to the end: with 3 rows present its index is 3.
        row = rowCount();
        beginInsertRows(QModelIndex(), row, row);
        m_rows.push_back(std::make_unique<ManagerDeviceEntry>(device, this));
        // Must come before endInsertRows(): views may then read the row at once, and some roles
        // report the visibility of its actions.
        updateActionsForEntry(m_rows.back().get());
        endInsertRows();
        connect(device, &Zan::Device::onlineStateChanged, this, &DeviceOverviewModel::onDeviceOnlineStateChanged);
        if (Zan::PresetListSyncer *syncer = device->presetListSyncer()) {
            connect(syncer, &Zan::PresetListSyncer::retrievedPresetList, this,
                    &DeviceOverviewModel::onPresetListReceived);
            connect(syncer, &Zan::PresetListSyncer::activePresetReferenceChanged, this,
                    [this, device] { updatePresetSelector(device); });
        }
        connect(device, &Zan::Device::deviceDataChanged, this, &DeviceOverviewModel::onDeviceDataReceived);
        // Demo and virtual devices die with their owners: a row must not outlive its device.
        connect(device, &QObject::destroyed, this, &DeviceOverviewModel::removeRowOf);
    }
    refreshRow(row);
    emit deviceOnlineStateChanged(device);
}

// Runs from the destructor of QObject, when the device's own part is already gone, so the pointer
// may be compared but no longer used as a device.
void DeviceOverviewModel::removeRowOf(QObject *device)
{
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (static_cast<QObject *>(m_rows[row]->device()) != device)
            continue;
        beginRemoveRows(QModelIndex(), int(row), int(row));
        // Destroys the entry, and so has to stand between the begin and end calls that tell the
        // views about the removal.
        m_rows.erase(m_rows.begin() + std::ptrdiff_t(row));
        endRemoveRows();
        return;
    }
}

void DeviceOverviewModel::onDeviceOnlineStateChanged(Zan::Device *device)
{
    const int row = rowForDevice(device);
    if (row < 0)
        return;
    updateActionsForEntry(m_rows.at(std::size_t(row)).get());
    Qel::AbstractSyncManager *syncer = syncerForDevice(device);
    // A device that has come back is synced again, unless another control unit holds it. Taking
    // over is left to the user, to whom the tooltip offers it.
    if (syncer && device->isOnline() && !syncer->mayTakeOver())
        syncer->resyncAll(false);
    refreshRow(row);
    emit deviceOnlineStateChanged(device);
}

// A new list can change what the row's actions may do as well as the preset shown, so both are
// brought up to date. Devices without a row are ignored.
void DeviceOverviewModel::onPresetListReceived(Zan::Device *device)
{
    const int row = rowForDevice(device);
    if (row < 0)
        return;
    updateActionsForEntry(m_rows.at(std::size_t(row)).get());
    updatePresetSelector(device);
}

// Redraws the preset cell alone, since a change of the active preset leaves the rest of the row as
// it was.
void DeviceOverviewModel::updatePresetSelector(Zan::Device *device)
{
    qCDebug(lcApp) << "Updating preset selector for" << device->technicalName();
    const int row = rowForDevice(device);
    if (row >= 0)
        emit dataChanged(index(row, CurrentPreset), index(row, CurrentPreset));
}

void DeviceOverviewModel::onDeviceDataReceived(Zan::Device *device)
{
    qCDebug(lcApp) << "Received device data for" << device->technicalName();
    const int row = rowForDevice(device);
    if (row < 0)
        return;
    // Actions first, then the refresh, so that the roles reading the actions' visibility give the
    // new state.
    updateActionsForEntry(m_rows.at(std::size_t(row)).get());
    refreshRow(row);
}

void DeviceOverviewModel::onPortBusyStateChanged(const QSerialPortInfo &port)
{
    // Stops at the Connection column, so the rest of the row is not redrawn each time the port
    // turns busy or idle. A port that belongs to no row gives -1 and is ignored.
    refreshRow(rowForPort(port), Connection);
}
