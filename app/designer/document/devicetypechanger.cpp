#include "app/designer/document/devicetypechanger.h"

#include "app/designer/document/presetmanager.h"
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
#include "zan/preset/treeaddresses.h"

#include <QScopeGuard>

namespace {

// Bit 8 of "required_hw_features": the module's hardware version, the only bit a switch may keep.
constexpr quint64 HwVersionFeature = 0x100;
// The amplifier type whose projects carry neither a standalone flag nor a demo device.
constexpr Zan::DeviceTypeId DemoDeviceType = Qel::Dti::KrelAmp;

QString hexTypeId(Zan::DeviceTypeId id)
{
    return QStringLiteral("0x%1").arg(id.value(), 0, 16);
}

} // namespace

void DeviceTypeChanger::setCurrentDeviceTypeId(Zan::DeviceTypeId id)
{
    if (id == m_document->currentDeviceTypeId())
        return;
    qCDebug(lcApp) << "Switching device type id to" << id.value();
    m_document->dbManager()->setDeviceTypeId(id);
    adaptPresetsToContext();
    if (Qel::ProjectSettings *settings = m_document->dbManager()->projectSettings()) {
        const quint64 kept = Qel::DCRUniversal::hasHwVersions(id) ? HwVersionFeature : 0;
        settings->setRequiredHwFeatures(settings->requiredHwFeatures() & kept);
    }
    if (WorkingPresetKeeper *working = m_document->working(); !working->isAdapting()) {
        working->markDirty();
        working->recheckWorkingRow();
    }
    emit m_document->deviceTypeChanged(id);
}

bool DeviceTypeChanger::canConvertTo(Zan::DeviceTypeId id) const
{
    return isConversionSupported(m_document->currentDeviceTypeId(), id);
}

bool DeviceTypeChanger::isConversionSupported(Zan::DeviceTypeId from, Zan::DeviceTypeId to) const
{
    return m_document->deviceConfigRepo()->isConversionPossible(from, to);
}

void DeviceTypeChanger::setDeviceConfiguration(const QJsonObject &config)
{
    m_document->dbManager()->setDeviceConfiguration(config);
    adaptPresetsToContext();
}

void DeviceTypeChanger::adaptPresetsToContext()
{
    WorkingPresetKeeper *working = m_document->working();
    working->setAdapting(true);
    const auto cleared = qScopeGuard([working] { working->setAdapting(false); });
    switchWorkingPresetToCurrentType();
    Qel::PresetListSqlModel *list = m_document->presetListModel();
    const Zan::PresetTypeId expected = Qel::DCRUniversal::developerPresetIdByDeviceId(m_document->currentDeviceTypeId());
    for (int row = 0; row < list->rowCount(); ++row) {
        const std::unique_ptr<Zan::DPreset> preset = list->preset(row, false);
        if (!preset || preset->presetTypeId() == expected)
            continue;
        qCDebug(lcApp).noquote() << "Current DTI" << hexTypeId(m_document->currentDeviceTypeId()) << "doesn't match PTI"
                                 << Zan::printPresetTypeId(preset->presetTypeId()) << "of preset"
                                 << preset->readValue(Zan::deviceNameAddress()).toString()
                                 << ": omitting repair";
        return;
    }
    list->recheckCachedPresets();
    tryRepairPresets();
}

void DeviceTypeChanger::switchWorkingPresetToCurrentType()
{
    const Zan::PresetTypeId expected = Qel::DCRUniversal::developerPresetIdByDeviceId(m_document->currentDeviceTypeId());
    Zan::DPreset *preset = m_document->workingPreset();
    if (preset->presetTypeId() == expected) {
        Qel::Dev::repairPreset(preset, preset->errorReports());
        return;
    }
    qCDebug(lcApp).noquote() << "Current DTI" << hexTypeId(m_document->currentDeviceTypeId()) << "doesn't match PTI"
                             << Zan::printPresetTypeId(expected) << ": omitting repair";
}

bool DeviceTypeChanger::tryRepairPresets()
{
    Qel::PresetListSqlModel *list = m_document->presetListModel();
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

void DeviceTypeChanger::patchProjectSettingsForCurrentDti()
{
    Qel::ProjectSettings *settings = m_document->dbManager()->projectSettings();
    if (!settings || settings->deviceTypeId() != DemoDeviceType)
        return;
    settings->setRevisionAndStandalone(settings->revision(), false);
    if (Qel::DemoDeviceSingletonTable *demo = m_document->dbManager()->demoDeviceTable())
        demo->setAll(QStringLiteral("-"), false, false, false);
}
