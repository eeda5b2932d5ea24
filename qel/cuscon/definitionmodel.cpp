/*
 * Keeps the controls of a controller under construction and presents them as a table in which
 * names can be edited and rows removed. Each row pairs a control definition with a connection
 * model, and the two are merged only when a full definition is built. Changes to rows or
 * connections lead to updateDevsContainedModel, which collects the device ids again and announces
 * a new state. While a whole definition is being loaded, m_restoring holds that step back, and one
 * update follows at the end.
 */
#include "qel/cuscon/definitionmodel.h"

#include "qel/cuscon/connectionmodel.h"
#include "qel/cuscon/cusconhelpers.h"
#include "qel/cuscon/devicescontainedindescmodel.h"
#include "qel/cuscon/deviceselectionmodel.h"
#include "qel/preset/uniquenumberedname.h"
#include "qel/stylehooks.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/devices/device.h"

#include <QAction>
#include <QColor>

#include <algorithm>

namespace Qel::Cus {

QString controlTypeName(Zan::CusConCtlType type)
{
    switch (type) {
    case Zan::CusConCtlType::Gain: return QObject::tr("Gain");
    case Zan::CusConCtlType::Delay: return QObject::tr("Delay");
    case Zan::CusConCtlType::Mute: return QObject::tr("Mute");
    case Zan::CusConCtlType::LevelMeter: return QObject::tr("Level Meter");
    case Zan::CusConCtlType::EqParametric: return QObject::tr("Parametric EQ");
    case Zan::CusConCtlType::NOTSET: break;
    }
    return {};
}

// Works on a copy: the connections in ctl may be older than those in the connection model, which
// replace them here. The row itself stays unchanged.
Zan::CusConCtlDefinition DefinitionModel::ExtCtl::buildFullDefinition() const
{
    Zan::CusConCtlDefinition full = ctl;
    if (connectionModel)
        full.connections = connectionModel->buildConnections();
    return full;
}

DefinitionModel::DefinitionModel(const DeviceManager *deviceManager, const Manager *manager, QObject *parent)
    : QAbstractTableModel(parent)
    , m_selection(new DeviceSelectionModel(deviceManager, this))
    , m_contained(new DevicesContainedInDescModel(m_selection, this))
    , m_manager(manager)
{
    // The state depends on whether the devices are online, so it can change without any edit to a
    // row.
    connect(m_contained, &DevicesContainedInDescModel::controlledDevOnlineStateChanged, this,
            &DefinitionModel::modelStateChanged);
}

// Defined here, where ConnectionModel is a complete type, as the rows' unique_ptr members need it
// to delete their objects.
DefinitionModel::~DefinitionModel() = default;

int DefinitionModel::addControl(const Zan::CusConCtlDefinition &ctl)
{
    // Rows 0 to 254 can be filled; the next call returns -1 before any signal is sent.
    if (rowCount() >= MaxControls)
        return -1;
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_rows.push_back(buildExtCtl(ctl));
    endInsertRows();
    // Called after endInsertRows, so that listeners see a table that already includes the new row.
    updateDevsContainedModel();
    emit definitionActuallyChanged();
    return row;
}

// Creates and wires a row but does not store it; the caller does. The signal connections refer to
// the heap objects, not to the ExtCtl, so they survive when the vector moves its rows.
DefinitionModel::ExtCtl DefinitionModel::buildExtCtl(const Zan::CusConCtlDefinition &ctl)
{
    ExtCtl ext;
    ext.ctl = ctl;
    ext.connectionModel = std::make_unique<ConnectionModel>(ctl, m_selection, m_manager, QByteArray());
    const ConnectionModel *model = ext.connectionModel.get();
    connect(model, &QAbstractItemModel::rowsRemoved, this, &DefinitionModel::updateDevsContainedModel);
    connect(model, &QAbstractItemModel::rowsInserted, this, &DefinitionModel::updateDevsContainedModel);
    connect(model, &QAbstractItemModel::dataChanged, this, &DefinitionModel::updateDevsContainedModel);
    connect(model, &ConnectionModel::actualDataChanged, this, &DefinitionModel::definitionActuallyChanged);
    ext.removeAction = std::make_unique<QAction>();
    const QAction *action = ext.removeAction.get();
    // The action serves as the row's identity, because row numbers shift: once row 1 is removed,
    // the former row 2 is row 1.
    connect(action, &QAction::triggered, this, [this, action] { removeRowOfAction(action); });
    return ext;
}

void DefinitionModel::removeRowOfAction(const QAction *action)
{
    const auto found =
        std::find_if(m_rows.begin(), m_rows.end(), [action](const ExtCtl &r) { return r.removeAction.get() == action; });
    if (found == m_rows.end())
        return;
    const int row = int(found - m_rows.begin());
    beginRemoveRows({}, row, row);
    // The action being triggered belongs to the row: it goes once its signal has returned.
    found->removeAction.release()->deleteLater();
    // Destroys the row's connection model too, so its devices drop out of the collection made
    // below.
    m_rows.erase(found);
    endRemoveRows();
    updateDevsContainedModel();
    emit definitionActuallyChanged();
}

QStringList DefinitionModel::ctlNamesOfType(Zan::CusConCtlType type) const
{
    QStringList names;
    for (const ExtCtl &row : m_rows)
        if (row.ctl.type == type)
            names << row.ctl.qtName();
    return names;
}

QStringList DefinitionModel::ctlNames() const
{
    QStringList names;
    for (const ExtCtl &row : m_rows)
        names << row.ctl.qtName();
    return names;
}

// A row out of range throws, a negative one included, as the cast makes it huge. The reference
// holds only until rows are added, removed or reloaded. Its connections may lag behind the
// connection model; buildFullDefinition has the current ones.
const Zan::CusConCtlDefinition &DefinitionModel::definitionForRow(int row) const
{
    return m_rows.at(std::size_t(row)).ctl;
}

// Gives the row's connection model the full definitions of all rows before it: row 2 gets rows 0
// and 1, row 0 an empty list. These are copies, so later edits to earlier rows arrive only with
// another call. The row must exist.
void DefinitionModel::updateConnectionModelRestrictions(int row)
{
    std::vector<Zan::CusConCtlDefinition> previous;
    for (int r = 0; r < row; ++r)
        previous.push_back(m_rows[std::size_t(r)].buildFullDefinition());
    if (ConnectionModel *model = m_rows.at(std::size_t(row)).connectionModel.get())
        model->setPreviousCtls(std::move(previous));
}

// Refreshes the restrictions first, so the caller gets a model that knows the earlier rows as they
// are now.
ConnectionModel *DefinitionModel::updateAndGetConnectionModel(int row)
{
    updateConnectionModelRestrictions(row);
    return m_rows.at(std::size_t(row)).connectionModel.get();
}

// Controls are added in row order. Each one is a merged copy, so the model can be edited further
// afterwards.
std::unique_ptr<Zan::CusConDefinition> DefinitionModel::buildDefinition(const QString &displayName,
                                                                        const QColor &colour) const
{
    auto definition = std::make_unique<Zan::CusConDefinition>(displayName, colour);
    for (const ExtCtl &row : m_rows)
        definition->addControl(row.buildFullDefinition());
    return definition;
}

void DefinitionModel::restoreStateFromDefinition(const Zan::CusConDefinition &definition)
{
    // Clears the flag in its destructor, so an exception while rows are built cannot leave updates
    // switched off.
    struct RestoreFlag
    {
        bool &flag;
        explicit RestoreFlag(bool &f) : flag(f) { flag = true; }
        ~RestoreFlag() { flag = false; }
    };
    {
        // Signals from new connection models would otherwise collect device ids from a half-filled
        // table.
        RestoreFlag restoring(m_restoring);
        beginResetModel();
        m_rows.resize(definition.controls.size());
        // Assigning over a row destroys its former connection model and action, which is why this
        // happens inside the model reset.
        for (std::size_t i = 0; i < definition.controls.size(); ++i)
            m_rows[i] = buildExtCtl(definition.controls[i]);
        endResetModel();
    }
    // Must stay outside the block above: with the flag still set, the call would return at once
    // and the device list would keep its former content.
    updateDevsContainedModel();
}

// Sends no signal itself; the device list follows through the signals of the connection models.
void DefinitionModel::replaceAllUidEntries(Zan::DeviceUniqueId oldUid, Zan::DeviceUniqueId newUid)
{
    for (ExtCtl &row : m_rows)
        if (row.connectionModel)
            row.connectionModel->replaceAllUidEntries(oldUid, newUid);
}

// A device driven by several controls appears once in the set.
QSet<Zan::DeviceUniqueId> DefinitionModel::collectControlledDeviceUidEntries() const
{
    QSet<Zan::DeviceUniqueId> uids;
    for (const ExtCtl &row : m_rows)
        if (row.connectionModel)
            uids.unite(row.connectionModel->controlledDeviceUidEntries());
    return uids;
}

std::vector<Zan::Device *> DefinitionModel::controlledDevices() const
{
    return m_contained->controlledDevices();
}

void DefinitionModel::updateDevsContainedModel()
{
    if (m_restoring)
        return;
    // The device list is set before the signals go out, because a listener that asks for
    // modelState gets its answer from that list.
    m_contained->setDeviceUids(collectControlledDeviceUidEntries());
    emit modelStateChanged();
    emit controlledDevicesChanged();
}

// Reports the first obstacle in a fixed order: no device, a device offline, invalid connections.
// With one device offline and one row invalid the result is ControlledDeviceOffline. A single
// offline device or invalid row is enough to prevent Ready.
int DefinitionModel::modelState() const
{
    const std::vector<Zan::Device *> devices = controlledDevices();
    if (devices.empty())
        return NoControlledDevice;
    if (std::any_of(devices.begin(), devices.end(), [](const Zan::Device *d) { return !d->isOnline(); }))
        return ControlledDeviceOffline;
    const bool invalid = std::any_of(m_rows.begin(), m_rows.end(), [](const ExtCtl &row) {
        return !row.connectionModel || !row.connectionModel->isInValidState();
    });
    return invalid ? ConnectionsInvalid : Ready;
}

int DefinitionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DefinitionModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NColumns;
}

QVariant DefinitionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColName: return tr("Control Name");
    case ColType: return tr("Type");
    default: return {};
    }
}

Qt::ItemFlags DefinitionModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return index.column() == ColName ? flags | Qt::ItemIsEditable : flags;
}

QVariant DefinitionModel::data(const QModelIndex &index, int role) const
{
    // The row is accessed unchecked below, so an index that is out of range or from another model
    // has to be turned away here.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ExtCtl &row = m_rows[std::size_t(index.row())];
    // Answered for every column, before the column is looked at; setData takes this role only in
    // the name column.
    if (role == NEqBandsRole)
        return row.ctl.defaultValueEq.nBands();
    // The same test as in modelState, so a row that keeps the controller from Ready is also the
    // one marked in the table.
    const bool invalid = !row.connectionModel || !row.connectionModel->isInValidState();
    switch (index.column()) {
    case ColName:
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return row.ctl.qtName();
        case Qt::ForegroundRole: return invalid ? QVariant(styleHooks().alertFontColour()) : QVariant();
        case ErrorMarkRole: return invalid;
        default: return {};
        }
    case ColType:
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::ToolTipRole: return controlTypeName(row.ctl.type);
        case Qt::ForegroundRole: return styleHooks().tableFontColourWeak();
        default: return {};
        }
    case ColRemove:
        switch (role) {
        case Qt::DecorationRole:
            // Loaded on first request and then reused; the member is mutable because data() is
            // const.
            if (m_removeIcon.isNull())
                m_removeIcon = styleHooks().icon(QStringLiteral("minus32"), Zan::IconColourScheme::Table, QString());
            return m_removeIcon;
        case CellKindRole: return QStringLiteral("button");
        // The row still owns the action, so the pointer must not be used after the row is removed.
        case CellActionRole: return QVariant::fromValue(row.removeAction.get());
        default: return {};
        }
    default: return {};
    }
}

bool DefinitionModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || index.column() != ColName)
        return false;
    ExtCtl &row = m_rows[std::size_t(index.row())];
    if (role == NEqBandsRole) {
        const int n = value.toInt();
        // The default EQ and the connection model get the same band count, so the two agree. Text
        // that is no number counts as 0 and gives an empty band list.
        row.ctl.defaultValueEq = buildDefaultEq(n);
        if (row.connectionModel)
            row.connectionModel->setNEqBands(n);
        emit nEqsChanged(index);
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    return setName(index.row(), value.toString());
}

bool DefinitionModel::setName(int r, const QString &value)
{
    ExtCtl &row = m_rows[std::size_t(r)];
    QString text = value;
    // Runs of spaces are collapsed before cutting, to save letters: 25 characters with two doubled
    // spaces shrink to 23 and lose none. Names within the limit keep their spacing.
    if (text.size() > MaxNameLength)
        text = text.simplified().left(MaxNameLength);
    if (text.isEmpty())
        text = QStringLiteral("?");
    // Names need to differ only within one type: a gain and a mute may both be called "Main".
    QStringList others = ctlNamesOfType(row.ctl.type);
    // Takes out the row's own name once, so entering it again adds no number; the same name on
    // another row remains in the list and still counts.
    others.removeOne(row.ctl.qtName());
    if (others.contains(text))
        text = makeUniqueNumberedName(text, others, MaxNameLength);
    row.ctl.name = text.toLatin1();
    const QModelIndex changed = index(r, ColName);
    emit dataChanged(changed, changed);
    emit definitionActuallyChanged();
    return true;
}

} // namespace Qel::Cus
