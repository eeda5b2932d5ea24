/*
 * Mirrors a preset library into list rows, each with its own QActions. The library signals after a
 * change is done, so the model works from cached names and types and refreshes them as it reports
 * the change; until then nPresets() gives the old count. A triggered action comes back through
 * onActionTriggered(), which takes the preset from the action's data and hands it to the
 * subclass's carryOutAction(). Edits go the other way, to the library or the manager, and reach
 * the rows only through the library's signals.
 */
#include "zangui/presetlibrary/abstractlocalpresetlistmodel.h"

#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeaddresses.h"
#include "zangui/logging.h"
#include "zangui/presetlibrary/abstractpresetlibrary.h"
#include "zangui/presetlibrary/abstractpresetmanager.h"
#include "zangui/presetlibrary/nameexists.h"

#include <QAction>

// Lets the preset pointer travel in a QVariant as an action's data. It has to stand outside the
// namespaces and ahead of its use below.
Q_DECLARE_METATYPE(const Zan::DPreset *)

namespace ZanGui {

namespace {

const char TypeProperty[] = "type";

} // namespace

AbstractLocalPresetListModel::AbstractLocalPresetListModel(AbstractPresetLibrary *library,
                                                           AbstractPresetManager *manager)
    : AbstractPresetListModel(manager), m_library(library), m_manager(manager)
{
    Q_ASSERT(library);
    // Only the caches are filled here: building actions calls the pure virtual buildActions(),
    // which a subclass cannot answer while this constructor runs.
    updateInternalData();
    connect(library, &AbstractPresetLibrary::libraryResetted, this, &AbstractLocalPresetListModel::reload);
    connect(library, &AbstractPresetLibrary::presetAdded, this, &AbstractLocalPresetListModel::onPresetAdded);
    connect(library, &AbstractPresetLibrary::presetDeleted, this, &AbstractLocalPresetListModel::onPresetDeleted);
    connect(library, &AbstractPresetLibrary::presetChanged, this, &AbstractLocalPresetListModel::onPresetChanged);
    connect(library, &AbstractPresetLibrary::presetsMoved, this, &AbstractLocalPresetListModel::onPresetsMoved);
}

AbstractLocalPresetListModel::~AbstractLocalPresetListModel() = default;

QList<QAction *> AbstractLocalPresetListModel::actionList(int row) const
{
    // The placeholder row lies one past the last preset; value() gives it an empty list where at()
    // would read out of range. The name and type getters rely on the same.
    return m_actions.value(row);
}

int AbstractLocalPresetListModel::nPresets() const
{
    return m_names.size();
}

QString AbstractLocalPresetListModel::presetName(int row) const
{
    return m_names.value(row);
}

void AbstractLocalPresetListModel::newPreset(const QString &name)
{
    m_manager->createPreset(name);
}

bool AbstractLocalPresetListModel::renamePresetIfValid(int row, const QString &name)
{
    try {
        // The row is refreshed by the library's presetChanged, not here. Only a taken name is
        // handled; other exceptions go on to setData(), which deals with them.
        m_library->renamePreset(row, name);
        return true;
    } catch (const NameExists &e) {
        qCDebug(lcPresetLibrary) << "Attempt to rename failed." << e.message();
        return false;
    }
}

QString AbstractLocalPresetListModel::infoText(int row) const
{
    return m_types.value(row);
}

void AbstractLocalPresetListModel::updateInternalData()
{
    m_names = m_library->presetNames();
    m_types = m_library->presetTypes();
}

// Inserts a list and replaces none: later rows shift down by one. A row being renewed must
// therefore lose its old list first, and a full build must go upwards from row 0.
void AbstractLocalPresetListModel::createActionsForRow(int row)
{
    const Zan::DPreset *preset = m_library->preset(row);
    QList<QAction *> actions = buildActions(preset);
    for (QAction *action : qAsConst(actions)) {
        // Done before the separator check, so that separators belong to the model too; they only
        // miss the connection and the data.
        action->setParent(this);
        if (action->isSeparator())
            continue;
        connect(action, &QAction::triggered, this, &AbstractLocalPresetListModel::onActionTriggered);
        action->setData(QVariant::fromValue(preset));
    }
    m_actions.insert(row, actions);
}

void AbstractLocalPresetListModel::deleteActionsForRow(int row)
{
    if (row < 0 || row >= m_actions.size())
        return;
    // The action may be the very one whose triggered() led here, when carrying it out removes or
    // changes its preset. Deferred deletion lets that emission finish first.
    for (QAction *action : m_actions.takeAt(row))
        action->deleteLater();
}

void AbstractLocalPresetListModel::rebuildActions()
{
    qCDebug(lcPresetLibrary) << "Rebuilding actions (" << m_actions.size() << m_library->nPresets() << ")";
    while (!m_actions.isEmpty())
        deleteActionsForRow(m_actions.size() - 1);
    for (int i = 0; i < m_library->nPresets(); ++i)
        createActionsForRow(i);
    updateActionsState();
}

// Goes over all rows, because the rule may depend on the row: once row 0 is removed, the former
// row 1 is the first.
void AbstractLocalPresetListModel::updateActionsState()
{
    for (int row = 0; row < m_actions.size(); ++row)
        for (QAction *action : qAsConst(m_actions[row]))
            action->setEnabled(isActionEnabled(action, row));
}

// Each library change first drops the placeholder row, reported on its own, then reports itself:
// the two changes never nest. Rows and actions change together inside the report, so a view that
// reads a row while the change ends finds its own actions.

void AbstractLocalPresetListModel::reload()
{
    endInsertion();
    beginResetModel();
    updateInternalData();
    rebuildActions();
    endResetModel();
}

void AbstractLocalPresetListModel::onPresetAdded(int row)
{
    // Has to come before the names are refreshed. With 3 cached names and a library that already
    // holds 4, the placeholder is still row 3 and is removed as such; then the new preset is
    // inserted as row 3.
    endInsertion();
    beginInsertRows(QModelIndex(), row, row);
    updateInternalData();
    createActionsForRow(row);
    endInsertRows();
    updateActionsState();
}

void AbstractLocalPresetListModel::onPresetChanged(int row)
{
    endInsertion();
    updateInternalData();
    deleteActionsForRow(row);
    createActionsForRow(row);
    // The row's new actions start enabled; they follow the rule like every other row's.
    updateActionsState();
    emit dataChanged(index(row, 0), index(row, 1));
}

void AbstractLocalPresetListModel::onPresetDeleted(int row)
{
    endInsertion();
    beginRemoveRows(QModelIndex(), row, row);
    updateInternalData();
    deleteActionsForRow(row);
    endRemoveRows();
    updateActionsState();
}

void AbstractLocalPresetListModel::onPresetsMoved(int fromRowBegin, int fromRowEnd, int toRow)
{
    endInsertion();
    // Qt refuses a destination from fromRowBegin to fromRowEnd + 1: row 0 to 1 is no move, row 0
    // to 2 puts it behind row 1. After a refusal no move is open, so endMoveRows() must not be
    // reached.
    if (!beginMoveRows(QModelIndex(), fromRowBegin, fromRowEnd, QModelIndex(), toRow)) {
        // Not a move a model can report (onto itself): the rows are read again as a whole.
        reload();
        return;
    }
    updateInternalData();
    rebuildActions();
    endMoveRows();
}

void AbstractLocalPresetListModel::onActionTriggered()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QVariant type = action->property(TypeProperty);
    if (!type.isValid()) {
        qCWarning(lcPresetLibrary) << "Action has no type property, ignoring.";
        return;
    }
    const auto *preset = action->data().value<const Zan::DPreset *>();
    // Looked up now and not kept in the action: removing another preset shifts the position while
    // this action lives on.
    const int position = m_library->positionOf(preset);
    qCDebug(lcPresetLibrary) << "Carrying out" << type.toInt() << "on"
                             << preset->readValue(Zan::deviceNameAddress()).toString() << "...";
    carryOutAction(type.toInt(), preset, position);
}

} // namespace ZanGui
