#include "qel/cuscon/overviewmodel.h"

#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/manager.h"
#include "qel/logging.h"
#include "qel/stylehooks.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>

namespace Qel::Cus {

namespace {

bool isCloneable(DefinitionState state)
{
    return state == DefinitionState::CtlsComplete || state == DefinitionState::Complete
           || state == DefinitionState::PartiallyOffline || state == DefinitionState::Offline;
}

QVariant statusColour(DefinitionState state)
{
    const StyleHooks &style = styleHooks();
    switch (state) {
    case DefinitionState::CtlsComplete:
    case DefinitionState::PartiallyOffline: return style.semiAlertFontColour();
    case DefinitionState::Inconsistent: return style.alertFontColour();
    case DefinitionState::Complete: return QVariant();
    default: return style.tableFontColourWeak();
    }
}

} // namespace

QString syncStateText(const DeviceSyncer *syncer)
{
    auto tr = [](const char *text, int n = -1) { return QCoreApplication::translate("QObject", text, nullptr, n); };
    switch (syncer->definitionState()) {
    case DefinitionState::Empty: return tr("Empty");
    case DefinitionState::CtlsComplete:
    case DefinitionState::PartiallyOffline:
        return tr("%1 of %n Device(s) Ready", syncer->nDevicesInvolved()).arg(syncer->nDevicesOnline());
    case DefinitionState::Inconsistent: return tr("Definition Inconsistent");
    case DefinitionState::Complete: return tr("Ready (%n Device(s))", syncer->nDevicesInvolved());
    case DefinitionState::Offline: return tr("Offline");
    case DefinitionState::BeingErased: return tr("Being Erased");
    case DefinitionState::Erased: return tr("Deleted");
    }
    return QString();
}

OverviewModel::OverviewModel(Manager *manager, QObject *parent)
    : QAbstractTableModel(parent)
    , m_manager(manager)
    , m_separator(new QAction(this))
{
    m_separator->setSeparator(true);
    connect(manager, &Manager::cusConFound, this, &OverviewModel::onCusConFound);
}

OverviewModel::~OverviewModel() = default;

void OverviewModel::onCusConFound(const QByteArray &id)
{
    DeviceSyncer *syncer = m_manager->cusConById(id);
    if (!syncer)
        return;
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    auto entry = std::make_unique<Entry>();
    entry->model = this;
    entry->syncer = syncer;
    const Entry *e = entry.get();
    const StyleHooks &style = styleHooks();
    auto icon = [&style](const char *name) { return style.icon(QString::fromLatin1(name), Zan::IconColourScheme::Table, QString()); };
    entry->actions.push_back(nullptr); // the separator is the model's
    auto add = [&](const char *iconName, const QString &text) {
        auto action = std::make_unique<QAction>(iconName ? icon(iconName) : QIcon(), text);
        QAction *raw = action.get();
        entry->actions.push_back(std::move(action));
        return raw;
    };
    QAction *toggle = add("bargraph32", QString());
    toggle->setCheckable(true);
    connect(toggle, &QAction::triggered, this, [this, e](bool checked) { emit toggleControllerRequested(e, checked); });
    connect(add("minus32", tr("Erase Custom Controller")), &QAction::triggered, this, [this, e] { emit eraseRequested(e); });
    connect(add("linedpaper32", tr("Show Detailed Status")), &QAction::triggered, this,
            [this, e] { emit showDetailedStatusRequested(e); });
    connect(add(nullptr, tr("Clone for Editing...")), &QAction::triggered, this, [this, e] { emit editRequested(e); });
    connect(add("download32", tr("Save to file...")), &QAction::triggered, this, [this, e] { emit saveRequested(e); });
    updateActionsForEntry(entry.get());
    m_entries.push_back(std::move(entry));
    endInsertRows();

    connect(syncer, &DeviceSyncer::stateChanged, this, [this, syncer](bool hasDefinitionStateChanged) {
        if (hasDefinitionStateChanged)
            onCusConDefinitionStateChanged(syncer);
    });
    connect(syncer, &DeviceSyncer::busyStateChanged, this, [this, syncer] {
        const int r = rowOf(syncer);
        if (r >= 0)
            emit dataChanged(index(r, ColStatus), index(r, ColStatus));
    });
}

int OverviewModel::rowOf(const DeviceSyncer *syncer) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->syncer == syncer)
            return int(i);
    return -1;
}

void OverviewModel::updateActionsForEntry(Entry *entry)
{
    entry->actions[ActCloneForEditing]->setEnabled(isCloneable(entry->syncer->definitionState()));
}

void OverviewModel::onCusConDefinitionStateChanged(DeviceSyncer *syncer)
{
    const Zan::CusConDefinition &d = syncer->definition();
    qCDebug(lcCusCon).noquote() << "Defintion state changed for" << d.technicalName() << ": complete="
                                << (d.nDevicesInvolved == int(d.dataSources.size()) ? "true" : "false")
                                << ", nDevicesClaimed=" << d.nDevicesInvolved
                                << ", nDevicesAdded=" << d.dataSources.size();
    const int row = rowOf(syncer);
    if (row < 0)
        return;
    updateActionsForEntry(m_entries[std::size_t(row)].get());
    if (syncer->definitionState() == DefinitionState::Erased) {
        beginRemoveRows(QModelIndex(), row, row);
        disconnect(syncer, nullptr, this, nullptr);
        m_entries.erase(m_entries.begin() + row);
        endRemoveRows();
        return;
    }
    emit dataChanged(index(row, ColStatus), index(row, ColController));
}

QAction *OverviewModel::actionForCusCon(const DeviceSyncer *syncer, ActionId id) const
{
    const int row = rowOf(syncer);
    if (row < 0 || id < 0 || id >= NActions)
        return nullptr;
    return id == ActSeparator ? m_separator : m_entries[std::size_t(row)]->actions[std::size_t(id)].get();
}

const OverviewModel::Entry *OverviewModel::entryForRow(int row) const
{
    return row >= 0 && row < rowCount() ? m_entries[std::size_t(row)].get() : nullptr;
}

bool OverviewModel::isColumnEnabledForCusCon(Column column, DeviceSyncer *syncer) const
{
    if (!syncer)
        return false;
    if (column != ColController)
        return true;
    const DefinitionState state = syncer->definitionState();
    return state == DefinitionState::CtlsComplete || state == DefinitionState::Complete
           || state == DefinitionState::PartiallyOffline;
}

int OverviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int OverviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NColumns;
}

QVariant OverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return QVariant();
    if (role == Qt::DisplayRole) {
        switch (section) {
        case ColName: return tr("Name");
        case ColStatus: return tr("Status");
        case ColController: return tr("Controller");
        case ColMenu: return tr("Menu");
        default: break;
        }
    }
    if (role == Qt::SizeHintRole && (section == ColName || section == ColStatus))
        return styleHooks().tableCellSizeForTextOfLength(32);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant OverviewModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const Entry &entry = *m_entries[std::size_t(index.row())];
    const DeviceSyncer *syncer = entry.syncer;
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == ColName)
            return syncer->displayName();
        if (column == ColStatus)
            return syncStateText(syncer);
        return QVariant();
    case Qt::ForegroundRole:
        return column == ColStatus ? statusColour(syncer->definitionState()) : QVariant();
    case KindRole:
        switch (column) {
        case ColStatus: return QStringLiteral("connection");
        case ColController: return QStringLiteral("button");
        case ColMenu: return QStringLiteral("menu");
        default: return QVariant();
        }
    case ActionsRole:
        if (column == ColController)
            return QVariant::fromValue(entry.actions[ActToggleController].get());
        if (column == ColMenu)
            return QVariant::fromValue(QList<QAction *>{entry.actions[ActShowDetailedStatus].get(),
                                                        entry.actions[ActCloneForEditing].get(),
                                                        entry.actions[ActSaveToFile].get(), m_separator,
                                                        entry.actions[ActErase].get()});
        return QStringList();
    case BusyRole:
        return syncer->isBusy();
    default:
        return QVariant();
    }
}

Qt::ItemFlags OverviewModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return f;
    DeviceSyncer *syncer = m_entries[std::size_t(index.row())]->syncer;
    if (!isColumnEnabledForCusCon(Column(index.column()), syncer))
        f &= ~Qt::ItemIsEnabled;
    if (index.column() == ColStatus)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace Qel::Cus
