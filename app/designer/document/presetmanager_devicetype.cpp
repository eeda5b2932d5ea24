// The document's device type: switching it, which types a project converts to, and repairing presets
// against the current context.

#include "app/designer/document/presetmanager.h"

#include "app/logging.h"

#include "qel/devicetypeids.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/devrepair.h"
#include "qel/project/dbmanager.h"
#include "qel/project/demodevicesingletontable.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/printpresettypeid.h"
#include "zan/preset/tiaddr.h"

#include <QScopeGuard>

namespace {

// Bit 8 of "required_hw_features": the module's hardware version, the only bit a switch may keep.
constexpr quint64 HwVersionFeature = 0x100;
// The amplifier type whose projects carry neither a standalone flag nor a demo device.
constexpr Zan::DeviceTypeId DemoDeviceType = Qel::Dti::KrelAmp;

// The number is written in base 16 without padding, so 26 becomes "0x1a".
QString hexTypeId(Zan::DeviceTypeId id)
{
    return QStringLiteral("0x%1").arg(id, 0, 16);
}

} // namespace

// The new type goes into the database first, because adaptPresetsToContext reads it back through
// currentDeviceTypeId to decide what fits. The signal comes last, so its receivers find presets
// and settings already adapted. Setting the type that is already current does nothing and emits
// nothing.
void PresetManager::setCurrentDeviceTypeId(Zan::DeviceTypeId id)
{
    if (id == currentDeviceTypeId())
        return;
    qCDebug(lcApp) << "Switching device type id to" << id;
    m_dbManager->setDeviceTypeId(id);
    adaptPresetsToContext();
    if (Qel::ProjectSettings *settings = m_dbManager->projectSettings()) {
        // With stored features of 0x103, a type that has hardware versions keeps 0x100 and any
        // other type ends up with 0.
        const quint64 kept = Qel::DCRUniversal::hasHwVersions(id) ? HwVersionFeature : 0;
        settings->setRequiredHwFeatures(settings->requiredHwFeatures() & kept);
    }
    if (!m_adaptingPresets) {
        markDirty();
        recheckWorkingRow();
    }
    emit deviceTypeChanged(id);
}

bool PresetManager::canConvertTo(Zan::DeviceTypeId id) const
{
    return isConversionSupported(currentDeviceTypeId(), id);
}

bool PresetManager::isConversionSupported(Zan::DeviceTypeId from, Zan::DeviceTypeId to) const
{
    return m_deviceConfigRepo->isConversionPossible(from, to);
}

// A new configuration can make presets invalid just as a new type can, so it is followed by the
// same adaptation. The type stays, and no deviceTypeChanged is emitted here.
void PresetManager::setDeviceConfiguration(const QJsonObject &config)
{
    m_dbManager->setDeviceConfiguration(config);
    adaptPresetsToContext();
}

// Repairing the list is all or nothing: one preset of a foreign type ends the method before any
// row is repaired. If the third of three rows is foreign, the first two stay unrepaired as well.
// Rows that yield no preset are passed over and don't block the repair. The working preset is
// handled before this check, on its own type.
void PresetManager::adaptPresetsToContext()
{
    m_adaptingPresets = true;
    // The guard also resets the flag on the early return inside the loop.
    const auto cleared = qScopeGuard([this] { m_adaptingPresets = false; });
    switchWorkingPresetToCurrentType();
    const Zan::PresetTypeId expected = Qel::DCRUniversal::developerPresetIdByDeviceId(currentDeviceTypeId());
    for (int row = 0; row < m_presetListModel->rowCount(); ++row) {
        const std::unique_ptr<Zan::DPreset> preset = m_presetListModel->preset(row, false);
        if (!preset || preset->presetTypeId() == expected)
            continue;
        qCDebug(lcApp).noquote() << "Current DTI" << hexTypeId(currentDeviceTypeId()) << "doesn't match PTI"
                                 << Zan::printPresetTypeId(preset->presetTypeId()) << "of preset"
                                 << preset->readValue(Zan::TIAddr::fromString(QStringLiteral("/device/name"))).toString()
                                 << ": omitting repair";
        return;
    }
    // The recheck comes before the repair, which works on the errors the list has on record.
    m_presetListModel->recheckCachedPresets();
    tryRepairPresets();
}

// Repairs the working preset only if its type belongs to the current device type; otherwise it is
// left as it is and the mismatch is logged.
void PresetManager::switchWorkingPresetToCurrentType()
{
    const Zan::PresetTypeId expected = Qel::DCRUniversal::developerPresetIdByDeviceId(currentDeviceTypeId());
    if (m_workingPreset->presetTypeId() == expected) {
        Qel::Dev::repairPreset(m_workingPreset.get(), m_workingPreset->errorReports());
        return;
    }
    qCDebug(lcApp).noquote() << "Current DTI" << hexTypeId(currentDeviceTypeId()) << "doesn't match PTI"
                             << Zan::printPresetTypeId(expected) << ": omitting repair";
}

// Returns true if at least one error was repaired; endOpenProject hands this on to its caller. The
// result is keyed by preset id, not by row, and one preset can appear several times, once for each
// report.
bool PresetManager::tryRepairPresets()
{
    const QMultiMap<int, Zan::PresetErrorReport> repaired = m_presetListModel->tryRepairListedPresetErrors();
    for (auto it = repaired.cbegin(); it != repaired.cend(); ++it) {
        QString addresses;
        for (const Zan::TIAddr &address : it.value().addresses)
            addresses += QStringLiteral(": ") + address.toString();
        qCDebug(lcApp).noquote() << "Fixing:" << m_presetListModel->presetName(m_presetListModel->rowById(it.key()))
                                 << addresses << "(" << it.value().kind << ")";
    }
    return !repaired.isEmpty();
}

// Does nothing for other device types or without settings. The revision is written back unchanged,
// because the setter takes it together with the standalone flag.
void PresetManager::patchProjectSettingsForCurrentDti()
{
    Qel::ProjectSettings *settings = m_dbManager->projectSettings();
    if (!settings || settings->deviceTypeId() != DemoDeviceType)
        return;
    settings->setRevisionAndStandalone(settings->revision(), false);
    if (Qel::DemoDeviceSingletonTable *demo = m_dbManager->demoDeviceTable())
        demo->setAll(QStringLiteral("-"), false, false, false);
}
