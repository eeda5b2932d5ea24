/*
 * Keeps the combo box's row and the document's device type in step in both directions. init()
 * fills the rows, settles the first selection and only then connects the signals; it has to run
 * before anything that reaches the document. Document signals select a row with m_syncing set,
 * while a user's choice goes through the project management if there are presets and straight to
 * the preset manager otherwise. m_syncing keeps one direction from triggering the other, and
 * m_lastIndex is the row to return to after a refusal.
 */
#include "app/designer/widgets/devicetypeselector.h"

#include "app/designer/document/devicetypechanger.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/document/projectmanagementui.h"
#include "app/designer/document/projectstore.h"
#include "app/logging.h"

#include "qel/preset/dcruniversal.h"

#include <QScopedValueRollback>

namespace {

// The device types in the order offered; 0 separates the groups.
constexpr int Order[] = {140, 146, 141, 147, 142, 148, 143, 149, 128, 150, 144, 151, 145, 152, 155, 129, 156, 157, 130,
                         131, 132, 133, 0,   138, 139, 153, 136, 137, 0,   154, 176, 0,   135, 0,   134, 0,   64,  65};

// For the log: 140 becomes 0x8c.
QString hexType(int id)
{
    return QStringLiteral("0x%1").arg(id, 0, 16);
}

} // namespace

DeviceTypeSelector::DeviceTypeSelector(QWidget *parent) : QComboBox(parent) {}

void DeviceTypeSelector::init(PresetManager *presetManager, ProjectManagementUI *projectManagement)
{
    m_presetManager = presetManager;
    m_projectManagement = projectManagement;
    {
        // The first item added becomes current by itself; with signals blocked, neither that nor
        // the selection below is announced.
        const QSignalBlocker blocker(this);
        clear();
        for (const int id : Order) {
            if (id == 0) {
                // A separator needs a row before it, so a leading 0 would add nothing.
                if (count() > 0)
                    insertSeparator(count());
                continue;
            }
            // The id is stored as user data, which the lookups use; the name is display only.
            addItem(QIcon(), presetManager->deviceConfigRepo()->deviceNameByTypeId(Zan::DeviceTypeId(id)), id);
        }
        const Zan::DeviceTypeId current = presetManager->currentDeviceTypeId();
        if (idxByDeviceTypeId(current) >= 0) {
            syncFromPresetManager();
        } else if (current == Zan::DeviceTypeId() && count() > 0) {
            // A document still on the default id takes the first row's type, and its project is
            // cleared to match. An unlisted id other than that changes nothing in the document.
            setCurrentIndex(0);
            qCDebug(lcApp) << "No dti set so far... starting with" << currentDeviceType();
            syncToPresetManager();
            presetManager->project()->clearProject();
        }
    }
    // Must be set before the handler is connected, as a refused choice falls back to it.
    m_lastIndex = currentIndex();
    connect(presetManager, &PresetManager::projectLoaded, this, &DeviceTypeSelector::syncFromPresetManager);
    // An unlisted id gives row -1 here and clears the selection, whereas syncFromPresetManager()
    // logs it and keeps the row.
    connect(presetManager, &PresetManager::deviceTypeChanged, this,
            [this](Zan::DeviceTypeId id) { selectRowSyncing(idxByDeviceTypeId(id)); });
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, &DeviceTypeSelector::onCurrentIndexChanged);
    if (idxByDeviceTypeId(presetManager->currentDeviceTypeId()) >= 0)
        syncFromPresetManager();
}

int DeviceTypeSelector::currentDeviceType() const
{
    // Gives 0 when no row is current, since an empty variant converts to 0.
    return currentData(Qt::UserRole).toInt();
}

int DeviceTypeSelector::idxByDeviceTypeId(Zan::DeviceTypeId id) const
{
    // Gives -1 for a type that is not offered.
    return findData(int(id.value()), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

const Zan::PresetDescription *DeviceTypeSelector::presetDescriptionForRow(int row) const
{
    return m_presetManager->deviceConfigRepo()->defaultDescriptionByDeviceId(
        Zan::DeviceTypeId(itemData(row, Qt::UserRole).toInt()));
}

// The selector's own changes of the row only move the last index.
void DeviceTypeSelector::selectRowSyncing(int row)
{
    // The rollback restores the earlier value, so a call nested in onCurrentIndexChanged() leaves
    // the flag set until that one ends.
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    setCurrentIndex(row);
    m_lastIndex = currentIndex();
}

void DeviceTypeSelector::syncFromPresetManager()
{
    // While a user's choice is being carried out, onCurrentIndexChanged() settles the row itself.
    if (m_syncing)
        return;
    const Zan::DeviceTypeId type = m_presetManager->currentDeviceTypeId();
    qCDebug(lcApp).noquote() << "syncing from pm:" << currentDeviceType() << "->" << hexType(type.value());
    const int row = idxByDeviceTypeId(type);
    if (row < 0) {
        qCCritical(lcApp).noquote() << "Device type" << hexType(type.value()) << "not supported";
        return;
    }
    selectRowSyncing(row);
}

void DeviceTypeSelector::onCurrentIndexChanged()
{
    if (m_syncing) {
        m_lastIndex = currentIndex();
        return;
    }
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    const int type = currentDeviceType();
    if (Zan::DeviceTypeId(type) != m_presetManager->currentDeviceTypeId() && m_presetManager->nPresets() > 0) {
        // m_syncing is still set when the row is put back, so the return is not taken for a new
        // choice.
        if (m_projectManagement->trySwitchDeviceId(Zan::DeviceTypeId(type)))
            m_lastIndex = currentIndex();
        else
            setCurrentIndex(m_lastIndex);
        return;
    }
    m_lastIndex = currentIndex();
    syncToPresetManager();
}

void DeviceTypeSelector::syncToPresetManager()
{
    qCDebug(lcApp) << "syncing to pm:" << m_presetManager->currentDeviceTypeId().value() << "->" << currentDeviceType();
    m_presetManager->deviceType()->setCurrentDeviceTypeId(Zan::DeviceTypeId(currentDeviceType()));
}
