/*
 * Mirrors the scenario's preset store as a table and takes in presets dropped from devices. Row n
 * here stands for row n of the source model: the constructor forwards the source's insert, remove,
 * reset and change signals, and the cached row data with its menu actions is adjusted between the
 * begin and end calls. A drop passes canDropMimeData, then dropMimeData and copyUpmdToLib, which
 * settles on one device spec and starts the download; its start, end and failure come back as this
 * model's own signals.
 */
#include "qel/presetlibrary/localpresetlibraryglobalmodel.h"

#include "qel/mapping/devicemapper.h"
#include "qel/preset/userpresetmimedata.h"
#include "qel/presetlibrary/librarytables_p.h"
#include "qel/presetlibrary/presetdownload_p.h"
#include "qel/presetstore/devicespecmodel.h"
#include "qel/presetstore/devicespecobject.h"
#include "qel/presetstore/presetobject.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/project/dsplibrary.h"
#include "qel/scenario/deviceobject.h"
#include "qel/speakers/devicetypeguessing.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/commonfieldkeys.h"
#include "qel/store/devicespec.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/stylehooks.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/devicespecmini.h"

#include <QAction>
#include <QCoreApplication>

namespace Qel {

namespace {

QString trModel(const char *text)
{
    return QCoreApplication::translate("Qel::LocalPresetLibraryGlobalModel", text);
}

constexpr Qt::Alignment TypeAlignment = Qt::AlignRight | Qt::AlignVCenter; // 130

} // namespace

QList<QAction *> LocalPresetLibraryGlobalModel::RowData::actionList() const
{
    return LibraryTables::plainActions(actions);
}

// Index 2 is the delete entry, in the order buildRowDataForSrcIdx sets up. A row without a preset
// keeps the plain "delete" text.
void LocalPresetLibraryGlobalModel::RowData::updateActions()
{
    if (preset && actions.size() == 3)
        actions.at(2)->setText(trModel("Delete \"%1\"").arg(preset->name()));
}

LocalPresetLibraryGlobalModel::LocalPresetLibraryGlobalModel(ScenarioDbManager *dbManager, const DeviceMapper *mapper,
                                                             QObject *parent)
    : QAbstractTableModel(parent)
    , m_dbManager(dbManager)
    , m_mapper(mapper)
    , m_presetsModel(dbManager->part<PresetsSystemModel>())
    , m_download(new PresetDownload(m_presetsModel, this))
{
    Q_ASSERT(m_presetsModel);
    connect(m_download, &PresetDownload::started, this, &LocalPresetLibraryGlobalModel::downloadStarted);
    connect(m_download, &PresetDownload::finished, this, &LocalPresetLibraryGlobalModel::downloadFinished);
    connect(m_download, &PresetDownload::failed, this, &LocalPresetLibraryGlobalModel::downloadFailed);
    // The begin call has to go out before the source changes and the end call after the cache has
    // followed, so that views find a row count matching the announced change.
    connect(m_presetsModel, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(m_presetsModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        // Ascending order puts every new row at its final place: for first 2 and last 3, row 2
        // goes in before row 3, and the old row 2 ends up as row 4.
        for (int r = first; r <= last; ++r)
            m_rowDatas.insert(r, buildRowDataForSrcIdx(m_presetsModel->index(r, 0)));
        endInsertRows();
    });
    connect(m_presetsModel, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(m_presetsModel, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        m_rowDatas.remove(first, last - first + 1);
        endRemoveRows();
    });
    connect(m_presetsModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(m_presetsModel, &QAbstractItemModel::modelReset, this, [this] {
        reloadRowDatasInternal();
        endResetModel();
    });
    // One source item feeds the whole row, so a change to source rows 1 to 2 is reported for all
    // columns of rows 1 to 2, whatever columns the source named.
    connect(m_presetsModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles) {
                emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), NColumns - 1), roles);
            });
    reloadRowDatasInternal();
}

LocalPresetLibraryGlobalModel::~LocalPresetLibraryGlobalModel() = default;

int LocalPresetLibraryGlobalModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowDatas.size();
}

int LocalPresetLibraryGlobalModel::columnCount(const QModelIndex &) const
{
    return NColumns;
}

QVariant LocalPresetLibraryGlobalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case ColName:
        return trModel("Name");
    case ColType:
        return trModel("Type");
    default:
        return QString();
    }
}

PresetObject *LocalPresetLibraryGlobalModel::presetAt(int row) const
{
    return row >= 0 && row < m_rowDatas.size() ? m_rowDatas.at(row).preset.data() : nullptr;
}

QVariant LocalPresetLibraryGlobalModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowDatas.size())
        return QVariant();
    const RowData &row = m_rowDatas.at(index.row());
    PresetObject *preset = row.preset.data();
    if (role == ObjectRole)
        return QVariant::fromValue(static_cast<AbstractPersistentObject *>(preset));
    if (!preset)
        return QVariant();
    // The virtual-matrix row holds no preset object (the search proxy hides it); a preset without a
    // device spec leaves the spec cells empty.
    const DeviceSpecObject *spec = preset->deviceSpecObj();
    switch (index.column()) {
    case ColName:
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::ToolTipRole:
            return preset->name();
        // The weak colour marks a preset whose spec has no corresponding device; one with no spec
        // at all keeps the normal colour.
        case Qt::ForegroundRole:
            if (!spec || spec->hasCorrespondingDevice())
                return QVariant();
            return styleHooks().tableFontColourWeak();
        case Qt::SizeHintRole:
            return styleHooks().tableCellSizeForTextOfLength(preset->name().size());
        case EditorTypeRole:
            return QStringLiteral("validated");
        default:
            return QVariant();
        }
    case ColType:
        switch (role) {
        case Qt::DisplayRole:
            return spec ? spec->shortTitle() : QVariant();
        case Qt::ToolTipRole:
            return spec ? spec->title() : QVariant();
        case Qt::TextAlignmentRole:
            return int(TypeAlignment);
        case Qt::ForegroundRole:
            return styleHooks().tableFontColourWeak();
        default:
            return QVariant();
        }
    case ColMenu:
        return LibraryTables::menuCell(role, row.actionList());
    default:
        return QVariant();
    }
}

// The column is not checked here; flags() leaves the name as the one editable column. No
// dataChanged is sent from here either: views refresh when the source model reports the change and
// the constructor's connection passes it on.
bool LocalPresetLibraryGlobalModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    PresetObject *preset = presetAt(index.row());
    if (role != Qt::EditRole || !preset)
        return false;
    preset->set(CommonField::Name, value.toString());
    return true;
}

Qt::ItemFlags LocalPresetLibraryGlobalModel::flags(const QModelIndex &index) const
{
    return LibraryTables::flags(index, ColName);
}

QMimeData *LocalPresetLibraryGlobalModel::mimeData(const QModelIndexList &indexes) const
{
    return LibraryTables::dragPayload(indexes, [this](int row) { return presetAt(row); });
}

// A first check during the drag, which can accept a payload that copyUpmdToLib later turns down.
// The payload is recognised by its class, so drags from other programs are refused, as are
// payloads with local presets and actions other than copy.
bool LocalPresetLibraryGlobalModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int, int,
                                                    const QModelIndex &) const
{
    const auto *payload = qobject_cast<const UserPresetMimeData *>(data);
    return payload && !payload->hasLocalPresets() && action == Qt::CopyAction &&
           mightMatchDeviceSpec(payload->deviceSpecMini());
}

// True means the payload had the right class; a source that cannot be identified is reported by
// presetSourceIdentificationFailed instead.
bool LocalPresetLibraryGlobalModel::dropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &)
{
    const auto *payload = qobject_cast<const UserPresetMimeData *>(data);
    if (!payload)
        return false;
    copyUpmdToLib(payload);
    return true;
}

// Amplifiers are recognised by a single model id the DSP library holds. Otherwise it is enough
// that the speaker library has systems for the vendor and device type, without asking whether they
// narrow down to a single spec.
bool LocalPresetLibraryGlobalModel::mightMatchDeviceSpec(const Zan::DeviceSpecMini &spec) const
{
    if (spec.modelIds.isEmpty())
        return false;
    const DspLibrary *dsps = m_dbManager->dspLibrary();
    if (spec.modelIds.size() == 1 && dsps && dsps->contains(spec))
        return true;
    const DeviceSpecModel *specs = m_presetsModel->deviceSpecModel();
    const SpeakerLibrary *speakers = specs ? specs->speakerLibrary() : nullptr;
    return speakers && speakers->containsSystemsForDspType(spec.vendorId, spec.deviceTypeId);
}

int LocalPresetLibraryGlobalModel::rowForPreset(const PresetObject *preset) const
{
    for (int r = 0; r < m_rowDatas.size(); ++r)
        if (m_rowDatas.at(r).preset == preset)
            return r;
    return -1;
}

// Tries the surest source first. A mapped device gives its scenario object's spec, a single model
// id known to the DSP library gives the translated amplifier spec, and both return exactly one
// entry. The speaker guess may return none or several, which the caller must handle.
QVector<DeviceSpec> LocalPresetLibraryGlobalModel::matchPossibleSpecs(const Zan::Device *device,
                                                                      const Zan::DeviceSpecMini &spec) const
{
    if (m_mapper && device)
        if (const DeviceObject *object = m_mapper->objectForDevice(device))
            return {object->deviceSpec()};
    const DspLibrary *dsps = m_dbManager->dspLibrary();
    if (spec.modelIds.size() == 1 && dsps && dsps->contains(spec))
        return {Kep::translateAmpSpec(spec)};
    const DeviceSpecModel *specs = m_presetsModel->deviceSpecModel();
    const SpeakerLibrary *speakers = specs ? specs->speakerLibrary() : nullptr;
    return speakers ? Kep::guessPossibleSpeakerSpecs(spec, speakers) : QVector<DeviceSpec>();
}

void LocalPresetLibraryGlobalModel::copyUpmdToLib(const UserPresetMimeData *data)
{
    Zan::PresetListSyncer *syncer = data->sourceSyncer();
    const Zan::Device *device = syncer ? syncer->device() : nullptr;
    const QVector<DeviceSpec> specs = matchPossibleSpecs(device, data->deviceSpecMini());
    // A download needs one unambiguous spec: no guess or two guesses end in the signal. The syncer
    // is tested on its own, since a single amplifier model yields one spec even without a device.
    if (!syncer || specs.size() != 1) {
        emit presetSourceIdentificationFailed();
        return;
    }
    m_download->start(syncer, data->presetIdxs(), specs.constFirst());
}

void LocalPresetLibraryGlobalModel::abortDownload()
{
    m_download->abort();
}

// Announces nothing itself, so callers bracket it with a model reset once views may be attached.
void LocalPresetLibraryGlobalModel::reloadRowDatasInternal()
{
    m_rowDatas.clear();
    for (int r = 0; r < m_presetsModel->rowCount(); ++r)
        m_rowDatas.append(buildRowDataForSrcIdx(m_presetsModel->index(r, 0)));
}

LocalPresetLibraryGlobalModel::RowData LocalPresetLibraryGlobalModel::buildRowDataForSrcIdx(const QModelIndex &sourceIndex)
{
    RowData row;
    // The cast leaves null for a source row without a preset object; the row is still added,
    // because row numbers must stay equal to the source's.
    row.preset = qobject_cast<PresetObject *>(persistentObjectFromVariant(sourceIndex.data(ObjectRole)));
    QPointer<PresetObject> preset = row.preset;
    const QSharedPointer<QAction> rename = LibraryTables::makeAction("pencil32", trModel("Rename this Preset"));
    // Captures a guarded pointer, as the action can outlive the preset; the signal asks for the
    // rename and changes nothing itself.
    connect(rename.data(), &QAction::triggered, this, [this, preset] {
        if (preset)
            emit presetRenameRequested(preset);
    });
    const QSharedPointer<QAction> separator = LibraryTables::makeAction(nullptr, QString());
    const QSharedPointer<QAction> remove = LibraryTables::makeAction("minus32", trModel("delete"));
    // The preset is the connection's context object, so the connection ends with it and the lambda
    // needs no null test. Without a preset the delete action does nothing.
    if (preset)
        connect(remove.data(), &QAction::triggered, preset.data(), [preset] { preset->remove(); });
    row.actions = {rename, separator, remove};
    row.updateActions();
    return row;
}

} // namespace Qel
