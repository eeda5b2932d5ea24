/*
 * Turns the syncer's preset list into table rows, and edits, menu actions and drops into device
 * requests. updateRowDatas rebuilds m_rows when the syncer reports a list; renaming, moving and
 * deleting leave m_rows alone, so their effect shows after the next list arrives. Requests passed
 * to follow or track end in finishedSending or failedSending, with m_busyText kept in step. While
 * m_inserting is set, a placeholder row with no entry in m_rows stands after the last preset, so a
 * row number has to be checked against m_rows.size() before m_rows is read.
 */
#include "qel/presetstore/userpresetlistmodel.h"

#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/deviceuserpresetmimedata.h"
#include "qel/preset/presetstructure.h"
#include "qel/presetstore/requestfailurereport.h"
#include "qel/stylehooks.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/devicemanager.h"
#include "zan/devices/device.h"
#include "zan/devices/deviceidentity.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/renamepresetrequest.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/preset/deviceconfigrepo.h"

#include <QAction>
#include <QCoreApplication>

#include <algorithm>

namespace Qel {

namespace {

// Free functions and RowData have no tr() of the model, so the context is spelled out. It has to
// equal the context in the translation files, or the texts come out untranslated.
QString trModel(const char *text)
{
    return QCoreApplication::translate("Qel::UserPresetListModel", text);
}

QIcon tableIcon(const char *name)
{
    return styleHooks().icon(QString::fromLatin1(name), Zan::IconColourScheme::Table, QString());
}

QSharedPointer<QAction> makeAction(const char *iconName, const QString &text)
{
    // deleteLater instead of a plain delete: if a triggered handler leads to a rebuild of the
    // rows, the action that is still emitting must not be destroyed under its own signal.
    QSharedPointer<QAction> action(new QAction, &QObject::deleteLater);
    // A null icon name makes a separator, and the text is then ignored.
    if (iconName) {
        action->setIcon(tableIcon(iconName));
        action->setText(text);
    } else {
        action->setSeparator(true);
    }
    return action;
}

// Widths in characters for the size hints: the first is an upper limit, the other two hold
// whatever the cell shows.
constexpr int BaseNameMaxChars = 15;
constexpr int StateChars = 12;
constexpr int MenuChars = 5;
constexpr Qt::Alignment StateAlignment = Qt::AlignRight | Qt::AlignVCenter; // 130

} // namespace

UserPresetListModel::RowData::RowData(Zan::PresetInfoList::Index index, QString name, QString baseName,
                                      Zan::PresetInfoList::CompatibilityState compatState)
    : index(index)
    , name(std::move(name))
    , baseName(std::move(baseName))
    , compatState(compatState)
{
    // The order must match the Action enum, because handlers and states are reached by it:
    // actions.at(Delete) is entry 6. The texts read this->name since the parameter of that name
    // has already been moved from.
    actions = {
        makeAction("turnright32", trModel("Recall \"%1\"").arg(this->name)),
        makeAction(nullptr, QString()),
        makeAction("arrowup", trModel("Move Up in List")),
        makeAction("arrowdown", trModel("Move Down in List")),
        makeAction("pencil32", trModel("Rename Preset")),
        makeAction(nullptr, QString()),
        makeAction("minus32", trModel("Delete \"%1\"").arg(this->name)),
    };
}

QList<QAction *> UserPresetListModel::RowData::actionList() const
{
    // The row keeps ownership. Callers must not delete these pointers or hold them across a
    // rebuild of the rows.
    QList<QAction *> list;
    for (const QSharedPointer<QAction> &action : actions)
        list.append(action.data());
    return list;
}

UserPresetListModel::UserPresetListModel(AbstractSyncManager *manager, const Zan::DeviceConfigRepo *repo,
                                         QObject *parent)
    : QAbstractTableModel(parent)
    , m_syncer(manager->presetListSyncer())
    , m_manager(manager)
    , m_repo(repo)
{
    Q_ASSERT(m_syncer);
    connect(m_syncer, &Zan::PresetListSyncer::retrievedPresetList, this, &UserPresetListModel::updateRowDatas);
    // The mark may leave one row and enter another, so the state cells of all presets are
    // refreshed. Without rows the last index would be invalid, hence the check.
    connect(m_syncer, &Zan::PresetListSyncer::activePresetReferenceChanged, this, [this] {
        if (!m_rows.isEmpty())
            emit dataChanged(index(0, ColState), index(m_rows.size() - 1, ColState), {});
    });
    // Shows what the syncer already holds; a list read before the connections above were made
    // sends no further signal.
    updateRowDatas();
}

UserPresetListModel::~UserPresetListModel()
{
    abortCopy();
}

void UserPresetListModel::installAsDeviceManagerModel()
{
    DeviceManager::setUserPresetListModelCreator(
        [](AbstractSyncManager *manager, DCRUniversal *repository, QObject *parent) -> UserPresetListModel * {
            // The constructor needs a syncer, so a manager without one gets no model.
            if (!manager->presetListSyncer())
                return nullptr;
            return new UserPresetListModel(manager, repository, parent);
        });
}

int UserPresetListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_rows.size() + (m_inserting ? 1 : 0);
}

int UserPresetListModel::columnCount(const QModelIndex &) const
{
    return NColumns;
}

QVariant UserPresetListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= NColumns)
        return {};
    // Must come before m_rows.at below: with three presets the placeholder is row 3, while m_rows
    // ends at 2. Its name cell offers the suggested name as display and edit text; everything else
    // is blank.
    if (refersToInsertion(index)) {
        if (index.column() == ColName && (role == Qt::DisplayRole || role == Qt::EditRole))
            return m_manager->presetNamingSuggestion();
        return {};
    }
    const RowData &row = m_rows.at(index.row());
    const StyleHooks &style = styleHooks();
    // Answered ahead of the column switch, so a context menu can be opened from each cell of the
    // row.
    if (role == ContextActionsRole)
        return QVariant::fromValue(row.actionList());
    switch (index.column()) {
    case ColName:
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::ToolTipRole:
            return row.name;
        case Qt::SizeHintRole:
            return style.tableCellSizeForTextOfLength(row.name.size());
        case EditorTypeRole:
            return QStringLiteral("validated");
        }
        break;
    case ColBase: {
        const bool hasBase = !row.baseName.isEmpty();
        const QString shown = hasBase ? trModel("(%1)").arg(row.baseName) : QString();
        switch (role) {
        case Qt::DisplayRole:
            return shown;
        case Qt::ToolTipRole:
            return hasBase ? trModel("based on %1").arg(row.baseName) : QString();
        case Qt::ForegroundRole:
            return style.tableFontColourWeak();
        case Qt::SizeHintRole:
            // The limit keeps a long base name from widening the column. A name of 20 characters
            // is shown as 22 with its brackets but sized as 15; the tooltip still gives it in
            // full.
            return style.tableCellSizeForTextOfLength(std::min<int>(shown.size(), BaseNameMaxChars));
        }
        break;
    }
    case ColState: {
        const std::optional<Zan::PresetInfoList::Index> active = m_syncer->activePreset();
        const bool isActive = active && *active == row.index;
        switch (role) {
        case Qt::DisplayRole:
            // Incompatibility is tested first, so a row that is also the active preset reads
            // "incompatible". The tooltip below keeps the same order.
            if (row.isIncompatible())
                return trModel("incompatible");
            if (isActive)
                return m_syncer->isDirty() ? trModel("active*") : trModel("active");
            return QString();
        case Qt::ToolTipRole:
            if (row.isIncompatible())
                return trModel("The preset is incompatiblie to the current device configuration");
            if (isActive)
                return m_syncer->isDirty() ? trModel("A modified version of the preset is currently active")
                                           : trModel("Preset is currently active");
            return QString();
        case Qt::TextAlignmentRole:
            return int(StateAlignment);
        case Qt::ForegroundRole:
            return style.tableFontColourWeak();
        case Qt::SizeHintRole:
            return style.tableCellSizeForTextOfLength(StateChars);
        }
        break;
    }
    case ColMenu:
        switch (role) {
        case Qt::DecorationRole:
            return tableIcon("gear32");
        case Qt::SizeHintRole:
            return style.tableCellSizeForTextOfLength(MenuChars);
        case EditorTypeRole:
            return QStringLiteral("menu");
        case ValueListRole:
            return QVariant::fromValue(row.actionList());
        }
        break;
    }
    return {};
}

bool UserPresetListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // An edit is refused while the preset list is out of sync, since the stored index might then
    // name another preset. A true result means the edit was passed on as a request, not that the
    // device accepted it; a failure comes later through failedSending.
    if (role != Qt::EditRole || !isReady() || !index.isValid() || index.row() >= rowCount())
        return false;
    if (refersToInsertion(index))
        submitCurrentAsNewPreset(value.toString());
    else
        submitRenameIdx(m_rows.at(index.row()).index, value.toString());
    return true;
}

QMimeData *UserPresetListModel::mimeData(const QModelIndexList &indexes) const
{
    QVector<Zan::PresetInfoList::Index> indices;
    for (const QModelIndex &index : indexes) {
        if (!index.isValid() || index.row() >= m_rows.size())
            continue; // the placeholder holds no preset
        const Zan::PresetInfoList::Index idx = m_rows.at(index.row()).index;
        // A selected row arrives as one index per column, so neighbouring repeats are dropped:
        // cells of rows 2, 2, 2, 2, 3, 3, 3, 3 give two presets.
        if (indices.isEmpty() || indices.last() != idx)
            indices.append(idx);
    }
    return new DeviceUserPresetMimeData(m_syncer, indices);
}

bool UserPresetListModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                          const QModelIndex &) const
{
    const auto *payload = qobject_cast<const UserPresetMimeData *>(data);
    if (!payload)
        return false;
    // A drag within the same device is a reorder. It needs a drop between rows; Qt passes row -1
    // for a drop onto an item or the empty area, which gives no target position.
    if (payload->sourceSyncer() == m_syncer)
        return action == Qt::MoveAction && DCRUniversal::hasPresetReorderSupport(m_syncer->deviceData()) && row >= 0;
    // A device payload whose device went away between drag and drop has nothing to read from.
    if (!payload->hasLocalPresets() && !payload->sourceSyncer())
        return false;
    // Presets from elsewhere are copied, and just between devices of equal compact identity:
    // vendor, device type and model ids.
    return action == Qt::CopyAction && payload->deviceSpecMini() == Zan::deviceSpecMini(m_syncer->device());
}

bool UserPresetListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                       const QModelIndex &parent)
{
    const auto *payload = qobject_cast<const UserPresetMimeData *>(data);
    if (!payload)
        return false;
    qCDebug(lcPresetStore) << "Dropping MimeData" << payload->presetIdxs() << "via" << action << "to" << row
                           << column << parent;
    // The same test as in canDropMimeData decides between reorder and copy. After a move Qt's view
    // asks the model to remove the dragged rows; removeRows is not overridden and Qt's default
    // refuses, so the rows stay until the new list arrives.
    if (payload->sourceSyncer() == m_syncer)
        return moveUpmdToRow(payload, row);
    if (!payload->hasLocalPresets() && !payload->sourceSyncer())
        return false;
    return copyUpmdToThisDevice(payload);
}

Qt::DropActions UserPresetListModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::ItemFlags UserPresetListModel::flags(const QModelIndex &index) const
{
    // Drops between rows and after the last land on the root; Qt's item models give it no other flag.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // Dragging depends on copy support even for a reorder, so on a device without it the order can
    // be changed through the menu actions alone.
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    if (isCopySupported())
        f |= Qt::ItemIsDragEnabled;
    const bool placeholder = refersToInsertion(index);
    // The placeholder test has to come first, as m_rows.at would be out of range for that row. The
    // menu cell of an incompatible preset stays enabled so that the preset can still be deleted.
    if (placeholder || index.column() == ColMenu || !m_rows.at(index.row()).isIncompatible())
        f |= Qt::ItemIsEnabled;
    if (index.column() == ColName && (placeholder || isRenameSupported()))
        f |= Qt::ItemIsEditable;
    return f;
}

void UserPresetListModel::revert()
{
    // Qt's views call revert when an editor is cancelled, so giving up on a new name takes the
    // placeholder away.
    endInsertion();
}

void UserPresetListModel::updateRowDatas()
{
    // A full reset: views drop their selection and persistent indexes, and each row gets new
    // actions. m_inserting is left as it is, so an open placeholder moves to the end of the new
    // rows.
    beginResetModel();
    m_rows.clear();
    const Zan::PresetInfoList list = m_syncer->presetList();
    const Zan::DeviceData deviceData = m_syncer->deviceData();
    const auto structure = PresetStructure(DCRUniversal::presetStructure(deviceData));
    const bool withBase = DCRUniversal::hasPresetListBasePreset(deviceData);
    // Rows come from component 0 alone; a list without components gives an empty table.
    const int n = list.componentCount() > 0 ? list.sizeOnComponent(0) : 0;
    for (int i = 0; i < n; ++i) {
        const Zan::PresetInfoList::Index idx = list.presetIdx(i);
        // Skipped entries make row numbers differ from list numbers: if entry 0 is skipped, entry
        // 1 becomes row 0. Requests therefore use the stored index, never the row.
        if (isUserModifiablePreset(idx, structure))
            addRow(idx, list.name(i), withBase ? list.baseName(i) : QString(), list.compatState(i));
    }
    // Has to follow the loop, because whether a preset can move down depends on the final row
    // count.
    updateActionStates();
    endResetModel();
}

bool UserPresetListModel::isCopySupported() const
{
    return !DCRUniversal::isReadingUserPresetsBroken(m_syncer->deviceData());
}

bool UserPresetListModel::isRenameSupported() const
{
    // Without a repository the component count is unknown, and renaming is off.
    return m_repo && m_repo->nComponents(m_syncer->deviceData()) == 1;
}

bool UserPresetListModel::isReady() const
{
    return m_manager->currentLinkStateForCategory(AbstractSyncManager::PresetList)
        == AbstractSyncManager::LinkState::InSync;
}

QModelIndex UserPresetListModel::startInsertion()
{
    if (!m_inserting) {
        beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
        // Set between the begin and end calls because rowCount depends on it, and Qt expects the
        // count to change exactly there. A second call while the row is open changes nothing and
        // returns the same index.
        m_inserting = true;
        endInsertRows();
    }
    return index(m_rows.size(), ColName);
}

void UserPresetListModel::endInsertion()
{
    if (!m_inserting)
        return;
    beginRemoveRows(QModelIndex(), m_rows.size(), m_rows.size());
    m_inserting = false;
    endRemoveRows();
}

bool UserPresetListModel::refersToInsertion(const QModelIndex &index) const
{
    return m_inserting && index.row() == m_rows.size();
}

int UserPresetListModel::rowByIdx(const Zan::PresetInfoList::Index &index) const
{
    // A miss returns the row count, which is also the placeholder's row, so callers must test the
    // result before using it with m_rows.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).index == index)
            return i;
    }
    return m_rows.size();
}

QList<QAction *> UserPresetListModel::actionsForRow(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).actionList();
}

void UserPresetListModel::addRow(const Zan::PresetInfoList::Index &index, const QString &name,
                                 const QString &baseName, Zan::PresetInfoList::CompatibilityState compatState)
{
    RowData row(index, name, baseName, compatState);
    // The handlers hold the index, not the row number: the list may have changed when they run.
    connect(row.actions.at(Recall).data(), &QAction::triggered, this, [this, index, name] { recall(index, name); });
    connect(row.actions.at(MoveUp).data(), &QAction::triggered, this, [this, index] { onMoveUpTriggered(index); });
    connect(row.actions.at(MoveDown).data(), &QAction::triggered, this, [this, index] { onMoveDownTriggered(index); });
    // Sends nothing to the device. Whoever handles the signal gets the new name, which then
    // reaches submitRenameIdx, for example through setData.
    connect(row.actions.at(Rename).data(), &QAction::triggered, this, [this, index] { emit presetRenameRequested(index); });
    connect(row.actions.at(Delete).data(), &QAction::triggered, this, [this, index, name] { erase(index, name); });
    // The appended copy shares its QActions with the local row, so the connections made above stay
    // in force.
    m_rows.append(row);
}

void UserPresetListModel::updateActionStates()
{
    const Zan::DeviceData deviceData = m_syncer->deviceData();
    const bool reorder = DCRUniversal::hasPresetReorderSupport(deviceData);
    const bool rename = isRenameSupported();
    const int n = m_rows.size();
    // The first row cannot move up nor the last one down; a single preset can do neither. Delete
    // is not touched here and stays available for incompatible presets too.
    for (int i = 0; i < n; ++i) {
        const RowData &row = m_rows.at(i);
        row.actions.at(Recall)->setEnabled(!row.isIncompatible());
        row.actions.at(MoveUp)->setEnabled(i > 0);
        row.actions.at(MoveUp)->setVisible(reorder);
        row.actions.at(MoveDown)->setEnabled(i < n - 1);
        row.actions.at(MoveDown)->setVisible(reorder);
        row.actions.at(Rename)->setVisible(!row.isIncompatible() && rename);
        row.actions.at(DeleteSeparator)->setVisible(reorder || rename);
    }
}

void UserPresetListModel::onMoveUpTriggered(const Zan::PresetInfoList::Index &index)
{
    const int row = rowByIdx(index);
    // The upper bound rejects a preset that has left the list, for which rowByIdx returns the row
    // count.
    if (row > 0 && row < m_rows.size())
        swapDevicePresets(row, row - 1);
}

void UserPresetListModel::onMoveDownTriggered(const Zan::PresetInfoList::Index &index)
{
    const int row = rowByIdx(index);
    // One test covers two cases. With three rows, the last one gives 2 + 1 and a missing preset 3
    // + 1; neither is below 3.
    if (row + 1 < m_rows.size())
        swapDevicePresets(row, row + 1);
}

void UserPresetListModel::follow(Zan::AbstractRequest *request, const QString &busyText, const QString &failureTitle,
                                 std::function<void()> onSuccess)
{
    // Busy goes first because track reports a null request at once. The other way round, the busy
    // text would be set after the failure and never cleared.
    anounceBusy(busyText);
    track(request, failureTitle, std::move(onSuccess));
}

void UserPresetListModel::track(Zan::AbstractRequest *request, const QString &failureTitle,
                                std::function<void()> onSuccess)
{
    // A null request means nothing was sent. It is reported as an unexpected error, whose text
    // does not show the error code, so the -1 is a mere filler.
    if (!request) {
        reportFailure(failureTitle, Zan::AbstractRequest::ProcessingError, Zan::DeviceError(quint16(-1)), nullptr);
        return;
    }
    connect(request, &Zan::AbstractRequest::finished, this, std::move(onSuccess));
    // With the model as context object, Qt drops both connections when the model is destroyed, so
    // the handlers never run on a dead model.
    connect(request, &Zan::AbstractRequest::failed, this,
            [this, request, failureTitle](Zan::AbstractRequest::FailureReason reason) {
                reportFailure(failureTitle, reason, request->error(), nullptr);
            });
}

void UserPresetListModel::recall(const Zan::PresetInfoList::Index &index, const QString &name)
{
    // The rows are not touched; the state column follows when the syncer reports the new active
    // preset.
    follow(m_manager->selectPresetByIdx(index), trModel("Recalling \"%1\"...").arg(name),
           trModel("Recalling Preset \"%1\"").arg(name), [this] { anounceFinished(); });
}

void UserPresetListModel::erase(const Zan::PresetInfoList::Index &index, const QString &name)
{
    follow(m_syncer->erasePresetByIdx(index, false, 255), trModel("Deleting \"%1\"...").arg(name),
           trModel("Deleting Preset \"%1\"").arg(name), [this] { anounceFinished(); });
}

void UserPresetListModel::submitRenameIdx(const Zan::PresetInfoList::Index &index, const QString &name)
{
    auto *request = new Zan::RenamePresetRequest(m_syncer->device(), name, index);
    follow(request, trModel("Renaming Preset..."), trModel("Renaming Preset"), [this] {
        // The rows still carry the old name at this point. Reading the list again brings the new
        // one in through retrievedPresetList and updateRowDatas.
        m_syncer->resyncPresetList();
        anounceFinished();
    });
}

void UserPresetListModel::submitCurrentAsNewPreset(const QString &name)
{
    const QString title = trModel("Submitting New Preset");
    // Uses track, not follow, since the busy text is announced once below and covers the resync as
    // well; follow would emit startedSending a second time.
    auto submit = [this, name, title] {
        track(m_manager->submitCurrentAsNewPreset(name), title, [this] { anounceFinished(); });
    };
    anounceBusy(trModel("Submitting New Preset..."));
    // The new preset is made from the current state, so that state must be in sync first. If it is
    // not, the submission waits for a resync, and a failed resync submits nothing.
    if (m_manager->currentLinkStateForCategory(AbstractSyncManager::ActivePreset)
        == AbstractSyncManager::LinkState::InSync) {
        submit();
        return;
    }
    // The resync may end after the model is gone. submit holds a plain this, so each callback
    // checks the guarded pointer before touching the model.
    QPointer<UserPresetListModel> self(this);
    m_manager->resyncPreset(
        [self, submit] {
            if (self)
                submit();
        },
        [self] {
            if (self)
                self->reportFailure(trModel("Syncing Device State"), Zan::AbstractRequest::ProcessingError,
                                    Zan::DeviceError(quint16(-1)), nullptr);
        });
}

void UserPresetListModel::reportReorderInconsistency(const Zan::PresetInfoList::Index &index)
{
    qCWarning(lcPresetStore) << "Unexpected preset category on" << m_syncer->technicalName() << ":" << index
                             << ". Ignoring swap request";
    reportFailure(trModel("Reordering Presets"), Zan::AbstractRequest::ProcessingError, Zan::DeviceError(quint16(-1)),
                  nullptr);
}

std::optional<QList<int>> UserPresetListModel::checkedOrder(const QVector<int> &rowOrder)
{
    // Each row must carry the flag that the device's structure calls for; one mismatch gives up
    // the whole reorder before anything is sent. Otherwise the result is the old positions in
    // their new order: rows at positions 4, 5, 6 with row order 1, 0, 2 give 5, 4, 6.
    const bool userFlag = DCRUniversal::presetStructure(m_syncer->deviceData()) != FlatPresetList;
    QList<int> order;
    for (int r : rowOrder) {
        const Zan::PresetInfoList::Index &idx = m_rows.at(r).index;
        if (idx.up != userFlag) {
            reportReorderInconsistency(idx);
            return std::nullopt;
        }
        order.append(idx.position);
    }
    return order;
}

void UserPresetListModel::sendReorder(const QList<int> &order, const QString &busyText)
{
    const bool userFlag = DCRUniversal::presetStructure(m_syncer->deviceData()) != FlatPresetList;
    Zan::AbstractRequest *request = nullptr;
    // A position the syncer refuses arrives as an exception. Turning it into a null request sends
    // it down the same failure path as other errors and keeps it out of Qt's event handling.
    try {
        request = m_syncer->reorderPresets(order, userFlag);
    } catch (const Zan::PresetSlotOutOfRange &) {
        request = nullptr; // reported as an unexpected error below
    }
    follow(request, busyText, trModel("Reordering Presets"), [this] { anounceFinished(); });
}

void UserPresetListModel::swapDevicePresets(int rowA, int rowB)
{
    Q_ASSERT(rowA >= 0 && rowA < m_rows.size() && rowB >= 0 && rowB < m_rows.size());
    QVector<int> rowOrder;
    // The device gets the complete order, not just the pair: swapping rows 1 and 2 of four gives
    // 0, 2, 1, 3.
    for (int i = 0; i < m_rows.size(); ++i)
        rowOrder.append(i == rowA ? rowB : i == rowB ? rowA : i);
    const std::optional<QList<int>> order = checkedOrder(rowOrder);
    if (!order)
        return;
    sendReorder(*order, trModel("Swapping Preset Positions %1 and %2...").arg(rowA).arg(rowB));
}

bool UserPresetListModel::moveUpmdToRow(const UserPresetMimeData *data, int row)
{
    if (row < 0)
        return false;
    // Starts from the unchanged order, which checks the flags of the rows and yields the positions
    // to be rearranged below.
    QVector<int> rowOrder;
    for (int i = 0; i < m_rows.size(); ++i)
        rowOrder.append(i);
    std::optional<QList<int>> order = checkedOrder(rowOrder);
    if (!order)
        return false;
    const QVector<Zan::PresetInfoList::Index> dragged = data->presetIdxs();
    for (auto it = dragged.crbegin(); it != dragged.crend(); ++it) {
        // Looked up by position, not by row, because earlier moves in this loop may have shifted
        // the entry.
        const int d = order->indexOf(it->position);
        if (d < 0)
            continue; // gone from the list since the drag began
        // Taking out an entry above the target shifts the target up by one: from A B C D, dropping
        // A at row 3 moves it to 2 and gives B C A D, while dropping D at row 1 gives A D B C. The
        // clamp covers a drop below the placeholder, whose row lies past the last preset.
        const int to = std::clamp(d < row ? row - 1 : row, 0, int(order->size()) - 1);
        order->move(d, to);
    }
    sendReorder(*order, trModel("Reordering Presets..."));
    // True says that the order was handed on; a failure is reported through failedSending.
    return true;
}

void UserPresetListModel::reportFailure(const QString &what, Zan::AbstractRequest::FailureReason reason,
                                        const Zan::DeviceError &error, const Zan::Device *device)
{
    // Null stands for the syncer's own device. That one may be gone too, and the report then has
    // an empty device name.
    if (!device)
        device = m_syncer->device();
    const QString report = requestFailureReport(what, reason, error, device ? device->name() : QString());
    // Cleared before the signal, so a slot that reads busyText() already finds the model idle.
    // anounceFinished keeps the same order.
    m_busyText.clear();
    emit failedSending(report);
}

void UserPresetListModel::anounceBusy(const QString &text)
{
    // Stored before the signal, so that busyText() agrees with the announced text inside the
    // slots.
    m_busyText = text;
    emit startedSending(text);
}

void UserPresetListModel::anounceFinished()
{
    m_busyText.clear();
    emit finishedSending();
}

} // namespace Qel
