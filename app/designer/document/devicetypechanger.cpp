/*
 * Switches the project's device type or configuration and brings the presets in line with it. Both
 * changes are written to the database object first and then run through adaptPresetsToContext(),
 * which repairs the working preset and then the listed ones. Repair applies only to presets whose
 * type id matches the one derived from the project's device type; others are logged and left as
 * they are.
 */
#include "app/designer/document/devicetypechanger.h"

#include "app/designer/document/projectidentity.h"
#include "app/designer/document/workingpresetkeeper.h"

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
#include "zan/preset/treetags.h"

#include <QScopeGuard>

namespace {

// Bit 8 of "required_hw_features": the module's hardware version, the only bit a switch may keep.
constexpr quint64 HwVersionFeature = 0x100;
// The amplifier type whose projects carry neither a standalone flag nor a demo device.
constexpr Zan::DeviceTypeId DemoDeviceType = Qel::Dti::KrelAmp;

// Lower-case hex without padding: an id of 255 gives "0xff".
QString hexTypeId(Zan::DeviceTypeId id)
{
    return QStringLiteral("0x%1").arg(id.value(), 0, 16);
}

} // namespace

void DeviceTypeChanger::setCurrentDeviceTypeId(Zan::DeviceTypeId id)
{
    // Setting the current type again has no effect: no repair, no dirty mark, no signal.
    if (id == projectDeviceTypeId(*m_db))
        return;
    qCDebug(lcApp) << "Switching device type id to" << id.value();
    // Has to precede the adaptation, which reads the expected preset type back from the project.
    m_db->setDeviceTypeId(id);
    adaptPresetsToContext();
    if (Qel::ProjectSettings *settings = m_db->projectSettings()) {
        // With required features 0x105, a type that has hardware versions keeps 0x100 and any
        // other keeps 0. The mask can only clear bits, never set one.
        const quint64 kept = Qel::DCRUniversal::hasHwVersions(id) ? HwVersionFeature : 0;
        settings->setRequiredHwFeatures(settings->requiredHwFeatures() & kept);
    }
    if (!m_working->isAdapting()) {
        m_working->markDirty();
        m_working->recheckWorkingRow();
    }
    // Emitted last, so that receivers find presets and settings already adapted.
    emit deviceTypeChanged(id);
}

bool DeviceTypeChanger::canConvertTo(Zan::DeviceTypeId id) const
{
    return isConversionSupported(projectDeviceTypeId(*m_db), id);
}

bool DeviceTypeChanger::isConversionSupported(Zan::DeviceTypeId from, Zan::DeviceTypeId to) const
{
    return m_repository->isConversionPossible(from, to);
}

void DeviceTypeChanger::setDeviceConfiguration(const QJsonObject &config)
{
    m_db->setDeviceConfiguration(config);
    adaptPresetsToContext();
}

// The working preset is handled first and on its own, so it may be repaired even where the listed
// presets are not. For those it is all or nothing: the repair runs only if every preset that loads
// has the expected type.
void DeviceTypeChanger::adaptPresetsToContext()
{
    m_working->setAdapting(true);
    // Clears the flag on the early return from the loop too.
    const auto cleared = qScopeGuard([this] { m_working->setAdapting(false); });
    switchWorkingPresetToCurrentType();
    Qel::PresetListSqlModel *list = m_db->presetListModel();
    const Zan::PresetTypeId expected = Qel::DCRUniversal::developerPresetIdByDeviceId(projectDeviceTypeId(*m_db));
    for (int row = 0; row < list->rowCount(); ++row) {
        const std::unique_ptr<Zan::DPreset> preset = list->preset(row, false);
        // A row that yields no preset is passed over and does not prevent the repair of the rest.
        if (!preset || preset->presetTypeId() == expected)
            continue;
        qCDebug(lcApp).noquote() << "Current DTI" << hexTypeId(projectDeviceTypeId(*m_db)) << "doesn't match PTI"
                                 << Zan::printPresetTypeId(preset->presetTypeId()) << "of preset"
                                 << preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}).toString()
                                 << ": omitting repair";
        // The first mismatch ends the whole adaptation, before any listed preset is rechecked or
        // repaired.
        return;
    }
    list->recheckCachedPresets();
    tryRepairPresets();
}

void DeviceTypeChanger::switchWorkingPresetToCurrentType()
{
    const Zan::PresetTypeId expected = Qel::DCRUniversal::developerPresetIdByDeviceId(projectDeviceTypeId(*m_db));
    Zan::DPreset *preset = m_working->workingPreset();
    // Only a preset already of the expected type is touched, repaired in place from its own error
    // reports; no conversion takes place here.
    if (preset->presetTypeId() == expected) {
        Qel::Dev::repairPreset(preset, preset->errorReports());
        return;
    }
    qCDebug(lcApp).noquote() << "Current DTI" << hexTypeId(projectDeviceTypeId(*m_db)) << "doesn't match PTI"
                             << Zan::printPresetTypeId(expected) << ": omitting repair";
}

bool DeviceTypeChanger::tryRepairPresets()
{
    Qel::PresetListSqlModel *list = m_db->presetListModel();
    // Keyed by preset id, not by row, hence rowById() below; one preset may have several reports,
    // each logged on its own line.
    const QMultiMap<int, Zan::PresetErrorReport> repaired = list->tryRepairListedPresetErrors();
    for (auto it = repaired.cbegin(); it != repaired.cend(); ++it) {
        QString addresses;
        for (const Zan::TIAddr &address : it.value().addresses)
            addresses += QStringLiteral(": ") + address.toString();
        qCDebug(lcApp).noquote() << "Fixing:" << list->presetName(list->rowById(it.key()))
                                 << addresses << "(" << it.value().kind << ")";
    }
    return !repaired.isEmpty();
}

// Changes only projects of DemoDeviceType: the revision is written back as it was with the
// standalone flag off, and the demo device's entry, where there is a table, is reset to "-" with
// its flags false.
void DeviceTypeChanger::patchProjectSettingsForCurrentDti()
{
    Qel::ProjectSettings *settings = m_db->projectSettings();
    if (!settings || settings->deviceTypeId() != DemoDeviceType)
        return;
    settings->setRevisionAndStandalone(settings->revision(), false);
    if (Qel::DemoDeviceSingletonTable *demo = m_db->demoDeviceTable())
        demo->setAll(QStringLiteral("-"), false, false, false);
}
