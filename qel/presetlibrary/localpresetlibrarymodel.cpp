/*
 * Presents the library presets that fit one device as an editable table with drag and drop. Rows
 * come from the store through a spec filter and are cached with their actions and the device's
 * verdict, row n of the cache standing for row n of the filter, so rows added to or removed from
 * the filter rebuild the cache inside a model reset. Choosing a device sets the filter's spec and
 * connects the signals that keep the info column and the actions current. While a new preset is
 * being named, a placeholder row follows the cached ones. Edits go to the store's objects, whose
 * signals bring the change back.
 */
#include "qel/presetlibrary/localpresetlibrarymodel.h"

#include "qel/errors.h"
#include "qel/logging.h"
#include "qel/mapping/abstractmappeddevice.h"
#include "qel/mapping/devicemapper.h"
#include "qel/preset/pup.h"
#include "qel/preset/userpresetmimedata.h"
#include "qel/presetlibrary/librarytables_p.h"
#include "qel/presetlibrary/presetdownload_p.h"
#include "qel/presetstore/devicespecobject.h"
#include "qel/presetstore/presetobject.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/commonfieldkeys.h"
#include "qel/stylehooks.h"
#include "qel/sync/abstractsyncmanager.h" // the mapped device guards its sync manager
#include "zan/preset/devicespecmini.h"

#include <QAction>
#include <QCoreApplication>

namespace Qel {

namespace {

// Looks texts up under the model's translation context, also for RowData, which is no QObject and
// has no tr() of its own.
QString trModel(const char *text)
{
    return QCoreApplication::translate("Qel::LocalPresetLibraryModel", text);
}

// Device values the info column shows; any other change may change the device's spec.
bool touchesOnlyTheActivePreset(const QString &key)
{
    // A key that changes the spec must stay out of this list, or the filter would keep showing
    // presets of the old spec. A key the info column depends on must be in it, because the other
    // keys lead to a refilter and not to a refresh of that column.
    static const QStringList keys = {CalcField::IsPresetModified, DspField::LocalPresetId,
                                     DspField::UserPreset, CalcField::PresetAudio};
    return keys.contains(key);
}

// Both fields must be at their defaults; a spec with just one of them set already filters.
bool isUnset(const DeviceSpec &spec)
{
    return spec.deviceTypeId == Zan::DeviceTypeId() && spec.systemType.isEmpty();
}

// Widths in characters for the size hints. The longest untranslated info text, "active*", has
// exactly 7.
constexpr int BaseMaxChars = 15;
constexpr int InfoChars = 7;
constexpr Qt::Alignment InfoAlignment = Qt::AlignRight | Qt::AlignVCenter; // 130

} // namespace

// Keeps the typed store pointer beside the base class's source model, because filterAcceptsRow
// needs presetObject().
LocalPresetLibraryModel::FilterModel::FilterModel(PresetsSystemModel *presetsModel, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_presetsModel(presetsModel)
{
    setSourceModel(presetsModel);
}

void LocalPresetLibraryModel::FilterModel::setDeviceSpec(const DeviceSpec &spec)
{
    m_spec = spec;
    // Runs filterAcceptsRow again over the store's rows. Rows that drop out or come in are
    // signalled by the proxy, and the outer model turns those signals into resets; if the accepted
    // rows stay the same, no reset follows.
    invalidateFilter();
}

bool LocalPresetLibraryModel::FilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const PresetObject *preset = m_presetsModel->presetObject(sourceRow);
    // This test comes before the one for an unset spec, so the preset with id 1 stays hidden even
    // when no spec narrows the list.
    if (!preset || preset->myId() == 1)
        return false;
    if (isUnset(m_spec))
        return true;
    // A preset without a spec object fits no device and shows up only while the filter's spec is
    // unset.
    const DeviceSpecObject *spec = preset->deviceSpecObj();
    return spec && spec->spec() == m_spec;
}

QList<QAction *> LocalPresetLibraryModel::RowData::actionList() const
{
    return LibraryTables::plainActions(actions);
}

// Needs the problem field filled in first, since a non-empty verdict disables both load actions.
// Without a mapped device, Load and Sync is hidden; with one that is not in sync it is visible but
// disabled; in sync and without a problem it is enabled. Rename and Delete stay available for a
// preset the device rejects, and Rename keeps its fixed text.
void LocalPresetLibraryModel::RowData::updateActions(const AbstractMappedDevice *mappedDevice)
{
    // The size test protects the fixed positions used below from a row whose actions have not been
    // built.
    if (!preset || actions.size() != 6)
        return;
    const QString name = preset->name();
    actions.at(Load)->setText(trModel("Load \"%1\" to Scenario").arg(name));
    actions.at(LoadAndSync)->setText(trModel("Load \"%1\" and Sync to Device").arg(name));
    actions.at(Delete)->setText(trModel("Delete \"%1\"").arg(name));
    const Kep::SyncState state = mappedDevice ? mappedDevice->state() : Kep::SyncState::Unmapped;
    actions.at(LoadAndSync)->setVisible(state != Kep::SyncState::Unmapped);
    actions.at(LoadAndSync)->setEnabled(problem.isEmpty() && state == Kep::SyncState::InSync);
    actions.at(Load)->setEnabled(problem.isEmpty());
}

LocalPresetLibraryModel::LocalPresetLibraryModel(PresetsSystemModel *presetsModel, DeviceMapper *mapper, QObject *parent)
    : QAbstractProxyModel(parent)
    , m_presetsModel(presetsModel)
    , m_mapper(mapper)
    , m_filterModel(new FilterModel(presetsModel, this))
    , m_download(new PresetDownload(presetsModel, this))
{
    setSourceModel(m_filterModel);
    // Every change of the filtered rows is a reset here: the rows hold actions and verdicts.
    const auto begin = [this] { beginResetModel(); };
    // The cache is rebuilt before endResetModel, because views query the model again as soon as
    // the reset ends and must find it in step with the filter.
    const auto end = [this] {
        updateRowDatasInternal();
        endResetModel();
    };
    connect(m_filterModel, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
    connect(m_filterModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
    connect(m_filterModel, &QAbstractItemModel::modelAboutToBeReset, this, begin);
    connect(m_filterModel, &QAbstractItemModel::rowsInserted, this, end);
    connect(m_filterModel, &QAbstractItemModel::rowsRemoved, this, end);
    connect(m_filterModel, &QAbstractItemModel::modelReset, this, end);
    // The filter has the store's columns, not this table's, so a change widens to whole rows: rows
    // 2 to 3 go out as cells (2, 0) to (3, 3).
    connect(m_filterModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles) {
                emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), NColumns - 1), roles);
            });
    // The action texts contain the preset's name, and a dataChanged signal does not rebuild the
    // cached rows, so a rename has to refresh those texts here. Other keys do not appear in them.
    connect(presetsModel, &AbstractPersistentObjectsModel::objectChanged, this, [this](int row, const QString &key) {
        if (key != QLatin1String("name"))
            return;
        const PresetObject *preset = m_presetsModel->presetObject(row);
        for (RowData &data : m_rowDatas)
            if (preset && data.preset == preset)
                data.updateActions(m_mappedDevice);
    });
    connect(m_download, &PresetDownload::started, this, &LocalPresetLibraryModel::downloadStarted);
    connect(m_download, &PresetDownload::finished, this, &LocalPresetLibraryModel::downloadFinished);
    connect(m_download, &PresetDownload::failed, this, &LocalPresetLibraryModel::downloadFailed);
}

LocalPresetLibraryModel::~LocalPresetLibraryModel() = default;

// Switches the table to another device, or to none with null. The new device is stored before the
// filter gets its spec, because refiltering may rebuild rows at once and their verdicts come from
// m_device.
void LocalPresetLibraryModel::setDevice(DeviceObject *device)
{
    if (device == m_device)
        return;
    // Without this, changes of the previous device would go on refiltering the table.
    for (const QMetaObject::Connection &connection : std::exchange(m_deviceConnections, {}))
        disconnect(connection);
    m_device = device;
    m_mappedDevice = m_mapper && device ? m_mapper->mappedDevice(device) : nullptr;
    if (device) {
        m_filterModel->setDeviceSpec(device->deviceSpec());
        m_deviceConnections << connect(device, &AbstractPersistentObject::somethingChanged, this,
                                       &LocalPresetLibraryModel::onDeviceChanged);
    }
    if (m_mappedDevice) {
        m_deviceConnections << connect(m_mappedDevice, &AbstractMappedDevice::deviceMappingChanged, this,
                                       &LocalPresetLibraryModel::updateAllActions);
        m_deviceConnections << connect(m_mappedDevice, &AbstractMappedDevice::stateChanged, this,
                                       &LocalPresetLibraryModel::updateAllActions);
    }
    // Needed even if the filter has just caused a reset: two devices with the same spec leave the
    // filtered rows unchanged, yet the verdicts, the active mark and the sync state belong to the
    // device.
    beginResetModel();
    updateRowDatasInternal();
    endResetModel();
}

DeviceObject *LocalPresetLibraryModel::device() const
{
    return m_device;
}

// Sorts device changes by cost: one that may alter the spec refilters, one that concerns only the
// active preset repaints the info column.
void LocalPresetLibraryModel::onDeviceChanged(const QString &key)
{
    if (!touchesOnlyTheActivePreset(key)) {
        if (m_device)
            m_filterModel->setDeviceSpec(m_device->deviceSpec());
        return;
    }
    // The guard avoids a range ending at row -1. The placeholder is left out, as its info cell is
    // empty.
    if (!m_rowDatas.isEmpty())
        emit dataChanged(index(0, ColInfo), index(m_rowDatas.size() - 1, ColInfo));
}

// The placeholder sits right behind the cached rows: with 4 presets it is row 4. Calling this
// again while it exists adds nothing and returns the same cell.
QModelIndex LocalPresetLibraryModel::startInsertion()
{
    const int n = m_rowDatas.size();
    if (!m_inserting) {
        beginInsertRows(QModelIndex(), n, n);
        // rowCount() depends on this flag, so it has to change between the begin and end calls, as
        // it does in endInsertion().
        m_inserting = true;
        endInsertRows();
    }
    return index(n, ColName);
}

void LocalPresetLibraryModel::endInsertion()
{
    if (!m_inserting)
        return;
    const int n = m_rowDatas.size();
    beginRemoveRows(QModelIndex(), n, n);
    m_inserting = false;
    endRemoveRows();
}

// Compares with the current cache size, so the placeholder moves along when presets come or go:
// after a fifth preset joins four, it is row 5.
bool LocalPresetLibraryModel::refersToInsertion(const QModelIndex &index) const
{
    return m_inserting && index.isValid() && index.row() == m_rowDatas.size();
}

QString LocalPresetLibraryModel::presetNamingSuggestion() const
{
    return Pup::dateTimeBasedPresetNamingSuggestion();
}

// The row holds only until the next reset. A preset hidden by the filter gives -1, just like an
// unknown one.
int LocalPresetLibraryModel::rowForPreset(const PresetObject *preset) const
{
    for (int r = 0; r < m_rowDatas.size(); ++r)
        if (m_rowDatas.at(r).preset == preset)
            return r;
    return -1;
}

void LocalPresetLibraryModel::saveCurrentAsNewPreset(const QString &name)
{
    if (!m_device)
        return;
    // The preset is added first because its id exists only afterwards. Linking the device to that
    // id then marks the new row as active through onDeviceChanged(). The placeholder stays until
    // endInsertion() is called.
    const int id = m_presetsModel->addCurrentDeviceStateAsPreset(m_device->preset(), m_device->deviceSpec(), name);
    m_device->set(DspField::LocalPresetId, id);
}

// Emits no model signal: the QAction objects announce their own changes to the widgets that show
// them.
void LocalPresetLibraryModel::updateAllActions()
{
    for (RowData &row : m_rowDatas)
        row.updateActions(m_mappedDevice);
}

QList<QAction *> LocalPresetLibraryModel::actionsForRow(int row) const
{
    return isPresetRow(row) ? m_rowDatas.at(row).actionList() : QList<QAction *>();
}

void LocalPresetLibraryModel::copyUpmdToLib(const UserPresetMimeData *data)
{
    // The spec of the chosen device is handed over, so the downloaded presets are stored under it
    // and pass this table's filter.
    if (m_device && data->sourceSyncer())
        m_download->start(data->sourceSyncer(), data->presetIdxs(), m_device->deviceSpec());
}

void LocalPresetLibraryModel::abortDownload()
{
    m_download->abort();
}

QString LocalPresetLibraryModel::infoText(const RowData &row) const
{
    // Must be the same condition as in infoExplanation(), so that a mark and its tooltip appear
    // together.
    if (!m_device || !row.preset || m_device->localPresetObj() != row.preset)
        return QString();
    return m_device->isPresetModfied() ? trModel("active*") : trModel("active");
}

QString LocalPresetLibraryModel::infoExplanation(const RowData &row) const
{
    if (!m_device || !row.preset || m_device->localPresetObj() != row.preset)
        return QString();
    return m_device->isPresetModfied() ? trModel("A modified version of the preset is currently active")
                                       : trModel("Preset is currently active");
}

QModelIndex LocalPresetLibraryModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= NColumns)
        return QModelIndex();
    // Name cells of presets carry the filter's internal id, as those from mapFromSource() do. Qt
    // compares that id too, so both ways must build equal indexes.
    if (column == ColName && isPresetRow(row))
        return mapFromSource(m_filterModel->index(row, 0));
    return createIndex(row, column);
}

QModelIndex LocalPresetLibraryModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

bool LocalPresetLibraryModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0;
}

// The placeholder counts as a row here, while isPresetRow() excludes it; code that reads
// m_rowDatas has to check the latter.
int LocalPresetLibraryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowDatas.size() + (m_inserting ? 1 : 0);
}

int LocalPresetLibraryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NColumns;
}

QVariant LocalPresetLibraryModel::data(const QModelIndex &index, int role) const
{
    // Without a device the cells are empty, even though rows may exist.
    if (!m_device || !index.isValid())
        return QVariant();
    // The placeholder has no entry in m_rowDatas, so it must be answered before the cache is read.
    // Only its name cell has content, a suggested name to edit.
    if (refersToInsertion(index)) {
        if (index.column() != ColName)
            return QVariant();
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return presetNamingSuggestion();
        return role == EditorTypeRole ? QStringLiteral("validated") : QVariant();
    }
    if (!isPresetRow(index.row()))
        return QVariant();
    const RowData &row = m_rowDatas.at(index.row());
    const PresetObject *preset = row.preset.data();
    // Answered for every column, and ahead of the null check because the actions belong to the row
    // and not to the preset object.
    if (role == ContextActionsRole)
        return QVariant::fromValue(row.actionList());
    if (!preset)
        return QVariant();
    switch (index.column()) {
    case ColName:
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return preset->name();
        case Qt::ToolTipRole:
            // When the device rejects the preset, the reason replaces the name in the tooltip and
            // the name is drawn in the alert colour.
            return row.problem.isEmpty() ? preset->name() : row.problem;
        case Qt::ForegroundRole:
            return row.problem.isEmpty() ? QVariant() : QVariant(styleHooks().alertFontColour());
        case Qt::SizeHintRole:
            return styleHooks().tableCellSizeForTextOfLength(preset->name().size());
        case EditorTypeRole:
            return QStringLiteral("validated");
        default:
            return QVariant();
        }
    case ColBase: {
        const QString base = preset->basePresetName();
        const QString text = base.isEmpty() ? QString() : trModel("(%1)").arg(base);
        switch (role) {
        case Qt::DisplayRole:
            return text;
        case Qt::ToolTipRole:
            return base.isEmpty() ? QString() : trModel("based on %1").arg(base);
        case Qt::ForegroundRole:
            return styleHooks().tableFontColourWeak();
        case Qt::SizeHintRole:
            // The parentheses count: an untranslated base name of 5 characters asks for 7, one of
            // 20 gives 22 and is capped at 15.
            return styleHooks().tableCellSizeForTextOfLength(qMin(text.size(), BaseMaxChars));
        default:
            return QVariant();
        }
    }
    case ColInfo:
        switch (role) {
        case Qt::DisplayRole:
            return infoText(row);
        case Qt::ToolTipRole:
            return infoExplanation(row);
        case Qt::TextAlignmentRole:
            return int(InfoAlignment);
        case Qt::ForegroundRole:
            return styleHooks().tableFontColourWeak();
        case Qt::SizeHintRole:
            return styleHooks().tableCellSizeForTextOfLength(InfoChars);
        default:
            return QVariant();
        }
    case ColMenu:
        return LibraryTables::menuCell(role, row.actionList());
    default:
        return QVariant();
    }
}

bool LocalPresetLibraryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    qCDebug(lcPresetStore) << "setData" << index << value << role;
    if (role != Qt::EditRole)
        return false;
    // Committing the placeholder's name creates the preset, while the same edit on a preset row
    // renames it. No dataChanged is emitted here; the refresh comes back through the store and the
    // filter.
    if (refersToInsertion(index))
        saveCurrentAsNewPreset(value.toString());
    else if (isPresetRow(index.row()) && m_rowDatas.at(index.row()).preset)
        m_rowDatas.at(index.row()).preset->set(CommonField::Name, value.toString());
    return true;
}

Qt::ItemFlags LocalPresetLibraryModel::flags(const QModelIndex &index) const
{
    return LibraryTables::flags(index, ColName);
}

// The base class would go through the source model, where the placeholder and all columns but the
// name have no counterpart and would become invalid.
QModelIndex LocalPresetLibraryModel::buddy(const QModelIndex &index) const
{
    return index;
}

// The table is flat, so row and column alone settle the cell, the placeholder's included.
QModelIndex LocalPresetLibraryModel::sibling(int row, int column, const QModelIndex &) const
{
    return index(row, column);
}

// Only the name cells of presets have a source cell; base, info, menu and placeholder cells map to
// nothing.
QModelIndex LocalPresetLibraryModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.column() != ColName || !isPresetRow(proxyIndex.row()))
        return QModelIndex();
    // The store's name column.
    return m_filterModel->index(proxyIndex.row(), 1);
}

QModelIndex LocalPresetLibraryModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return QModelIndex();
    // The source column is dropped: whichever cell of a filter row comes in, the name cell of the
    // same row goes out.
    return createIndex(sourceIndex.row(), ColName, sourceIndex.internalId());
}

QMimeData *LocalPresetLibraryModel::mimeData(const QModelIndexList &indexes) const
{
    // The callback gives null for the placeholder and for a preset that has been deleted.
    return LibraryTables::dragPayload(
        indexes, [this](int row) { return isPresetRow(row) ? m_rowDatas.at(row).preset.data() : nullptr; });
}

bool LocalPresetLibraryModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int, int,
                                              const QModelIndex &) const
{
    const auto *payload = qobject_cast<const UserPresetMimeData *>(data);
    // Accepts copies of presets that are not from a library and whose device identity equals the
    // chosen device's. The drop position does not matter, as the store decides where a preset
    // goes.
    return payload && m_device && !payload->hasLocalPresets() && action == Qt::CopyAction &&
           payload->deviceSpecMini() == m_device->deviceSpecMini();
}

bool LocalPresetLibraryModel::dropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &)
{
    const auto *payload = qobject_cast<const UserPresetMimeData *>(data);
    if (!payload)
        return false;
    // The download runs on after this returns, so its outcome arrives through the download signals
    // and not through the return value.
    copyUpmdToLib(payload);
    return true;
}

void LocalPresetLibraryModel::load(PresetObject *preset, bool andSync)
{
    if (!m_device || !preset)
        return;
    try {
        // The device may still refuse the preset here, whatever the cached verdict says. The
        // exception becomes a signal, since it must not escape into Qt's event loop, and the
        // return keeps the unchanged state from being pushed to the mapped device.
        m_device->setLocalPreset(preset);
    } catch (const PresetVerificationError &e) {
        emit loadingPresetFailed(preset->name(), e.detail());
        return;
    }
    if (andSync && m_mappedDevice)
        m_mappedDevice->syncPresetUp();
}

// Call this only between beginResetModel and endResetModel. Clearing drops the old actions,
// possibly while one is still delivering triggered: Delete removes its preset, which leads back
// here, so the actions' deferred release matters.
void LocalPresetLibraryModel::updateRowDatasInternal()
{
    m_rowDatas.clear();
    for (int r = 0; r < m_filterModel->rowCount(); ++r)
        m_rowDatas.append(buildRowDataForSrcIdx(m_filterModel->index(r, 0)));
}

LocalPresetLibraryModel::RowData LocalPresetLibraryModel::buildRowDataForSrcIdx(const QModelIndex &sourceIndex)
{
    RowData row;
    row.preset = qobject_cast<PresetObject *>(persistentObjectFromVariant(sourceIndex.data(ObjectRole)));
    // The lambdas capture this guarded pointer and not a row number, because rows shift with each
    // rebuild and the preset may be gone when an action fires.
    const QPointer<PresetObject> preset = row.preset;
    // The order must match the Action enum, which is used as the index, and updateActions()
    // expects exactly six entries.
    row.actions = {
        LibraryTables::makeAction("turnright32", trModel("load")),
        LibraryTables::makeAction("turnright32", trModel("loadAndSync")),
        LibraryTables::makeAction(nullptr, QString()),
        LibraryTables::makeAction("pencil32", trModel("Rename this Preset")),
        LibraryTables::makeAction(nullptr, QString()),
        LibraryTables::makeAction("minus32", trModel("delete")),
    };
    connect(row.actions.at(Load).data(), &QAction::triggered, this, [this, preset] { load(preset, false); });
    connect(row.actions.at(LoadAndSync).data(), &QAction::triggered, this, [this, preset] { load(preset, true); });
    connect(row.actions.at(Rename).data(), &QAction::triggered, this, [this, preset] {
        if (preset)
            emit presetRenameRequested(preset);
    });
    if (preset) {
        // With the preset as context object, the connection ends when the preset is destroyed, so
        // the lambda needs no null check.
        connect(row.actions.at(Delete).data(), &QAction::triggered, preset.data(), [preset] { preset->remove(); });
        if (m_device)
            row.problem = m_device->verifyPreset(preset->preset());
    }
    // Comes last, because it reads the verdict set just above.
    row.updateActions(m_mappedDevice);
    return row;
}

} // namespace Qel
