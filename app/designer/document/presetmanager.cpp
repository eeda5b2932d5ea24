#include "app/designer/document/presetmanager.h"

#include "app/designer/document/devicetypechanger.h"
#include "app/designer/document/presetexports.h"
#include "app/designer/document/projectstore.h"
#include "app/designer/document/vendorprefixes.h"
#include "app/designer/document/workingpresetkeeper.h"
#include "app/logging.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/devrepair.h"
#include "qel/project/dbmanager.h"
#include "qel/project/demodevicesingletontable.h"
#include "qel/project/measurementlistmodel.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "zan/devices/device.h"
#include "zan/preset/dpreset.h"
#include "zan/sql/sqlsingeltontable.h"

PresetManager::PresetManager(Qel::DCRUniversal *repo, Qel::DbManager *db, int flashSizeMBit, QObject *parent)
    : QObject(parent),
      m_deviceConfigRepo(repo),
      m_dbManager(db),
      m_presetListModel(db->presetListModel()),
      m_working(std::make_unique<WorkingPresetKeeper>(this)),
      m_deviceType(std::make_unique<DeviceTypeChanger>(this)),
      m_project(std::make_unique<ProjectStore>(this)),
      m_exports(std::make_unique<PresetExports>(this, flashSizeMBit))
{
    qCDebug(lcApp) << "Flash size" << flashSizeMBit << "MBit";
    // For queued connections and spies of the signals.
    qRegisterMetaType<Zan::DeviceTypeId>("Zan::DeviceTypeId");
    qRegisterMetaType<Address>("QPair<Zan::Device*,int>");

    connect(db->measurementListModel(), &QAbstractItemModel::dataChanged, this, &PresetManager::projectSmudged);
    if (db->projectSettings())
        connect(db->projectSettings(), &Zan::SqlSingeltonTable::somethingChanged, this,
                &PresetManager::onProjectSettingsChanged);
    if (db->demoDeviceTable())
        connect(db->demoDeviceTable(), &Zan::SqlSingeltonTable::somethingChanged, this,
                &PresetManager::projectSmudged);

    if (m_presetListModel->rowCount() == 0) {
        Zan::DPreset *preset = m_working->workingPreset();
        Qel::Dev::repairPreset(preset, preset->errorReports());
        m_working->generateUnnamedPreset();
        m_dbManager->reloadModels();
        m_working->markClean();
        emit projectLoaded();
        emit projectStateChanged();
    }
}

PresetManager::~PresetManager() = default;

Zan::DPreset *PresetManager::workingPreset() const
{
    return m_working->workingPreset();
}

Qel::SignalFlowSim *PresetManager::signalFlowSim() const
{
    return m_working->signalFlowSim();
}

Qel::DefaultFlatMeasurementListModel *PresetManager::measurementListModel() const
{
    return m_dbManager->measurementListModel();
}

const Zan::AmplifierCharacteristic *PresetManager::amplifierCharacteristic() const
{
    return m_dbManager->amplifierCharacteristic();
}

std::unique_ptr<Zan::DPreset> PresetManager::presetFromRow(int row, bool withName) const
{
    return m_presetListModel->preset(row, withName);
}

int PresetManager::nPresets() const
{
    return m_presetListModel->rowCount();
}

bool PresetManager::allPresetsOkay() const
{
    return m_presetListModel->allPresetsOkay();
}

Zan::DeviceTypeId PresetManager::currentDeviceTypeId() const
{
    const Qel::ProjectSettings *settings = m_dbManager->projectSettings();
    return settings ? settings->deviceTypeId() : Zan::DeviceTypeId(0);
}

int PresetManager::currentPresetTypeId() const
{
    return Qel::DCRUniversal::developerPresetIdByDeviceId(currentDeviceTypeId());
}

QString PresetManager::currentVendorPrefix() const
{
    const Qel::ProjectSettings *settings = m_dbManager->projectSettings();
    const int vendorId = settings && settings->hasVendorColumns() ? int(settings->vendorId()) : 255;
    return vendorPrefix(vendorId);
}

void PresetManager::onProjectSettingsChanged(const QString &key)
{
    emit projectSmudged();
    if (key == QLatin1String("vendor_id"))
        emit currentVendoIdChanged();
}
