/*
 * Acts as the front of the designer document: it creates the objects that do the work, passes
 * calls on to them and re-emits their signals as its own. The working preset is handled by one
 * shared WorkingPresetKeeper, which the type changer, the project store and the exports all use.
 * Preset rows, measurements and project settings are read from the database manager on demand. A
 * database without presets is given a first one during construction.
 */
#include "app/designer/document/presetmanager.h"

#include "app/designer/document/devicetypechanger.h"
#include "app/designer/document/presetexports.h"
#include "app/designer/document/projectidentity.h"
#include "app/designer/document/projectstore.h"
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

// The later helpers receive raw pointers to the earlier ones. Members are initialised in the order
// of their declaration, so m_working has to be declared before the three that take it, and
// m_deviceType before m_project.
PresetManager::PresetManager(Qel::DCRUniversal *repo, Qel::DbManager *db, int flashSizeMBit, QObject *parent)
    : QObject(parent),
      m_deviceConfigRepo(repo),
      m_dbManager(db),
      m_presetListModel(db->presetListModel()),
      m_working(std::make_unique<WorkingPresetKeeper>(repo, db)),
      m_deviceType(std::make_unique<DeviceTypeChanger>(repo, db, m_working.get())),
      m_project(std::make_unique<ProjectStore>(db, m_working.get(), m_deviceType.get())),
      m_exports(std::make_unique<PresetExports>(repo, db, m_working.get(), flashSizeMBit))
{
    qCDebug(lcApp) << "Flash size" << flashSizeMBit << "MBit";
    // For queued connections and spies of the signals.
    qRegisterMetaType<Zan::DeviceTypeId>("Zan::DeviceTypeId");
    // Registered under the spelled-out type, because queued connections look parameter types up by
    // name.
    qRegisterMetaType<Address>("QPair<Zan::Device*,int>");

    // What the jobs did, as the document's own news.
    connect(m_working.get(), &WorkingPresetKeeper::workingPresetAddrChanged, this, &PresetManager::workingPresetAddrChanged);
    connect(m_working.get(), &WorkingPresetKeeper::workingPresetSmudged, this, &PresetManager::projectSmudged);
    connect(m_working.get(), &WorkingPresetKeeper::presetChecksChanged, this, &PresetManager::projectStateChanged);
    connect(m_deviceType.get(), &DeviceTypeChanger::deviceTypeChanged, this, &PresetManager::deviceTypeChanged);
    connect(m_project.get(), &ProjectStore::deviceTypeChanged, this, &PresetManager::deviceTypeChanged);
    // Slots run in the order of their connection, so listeners hear projectLoaded before
    // projectStateChanged. The block for an empty database below emits them in the same order.
    connect(m_project.get(), &ProjectStore::projectLoaded, this, &PresetManager::projectLoaded);
    connect(m_project.get(), &ProjectStore::projectLoaded, this, &PresetManager::projectStateChanged);
    connect(m_project.get(), &ProjectStore::presetsImported, this, &PresetManager::finishedImportingPresets);

    // Edits made directly in the database's models bypass the working preset, so they have to mark
    // the project as changed here.
    connect(db->measurementListModel(), &QAbstractItemModel::dataChanged, this, &PresetManager::projectSmudged);
    if (db->projectSettings())
        connect(db->projectSettings(), &Zan::SqlSingeltonTable::somethingChanged, this,
                &PresetManager::onProjectSettingsChanged);
    if (db->demoDeviceTable())
        connect(db->demoDeviceTable(), &Zan::SqlSingeltonTable::somethingChanged, this,
                &PresetManager::projectSmudged);

    // All connections stand by now, so signals raised by these steps are already passed on. The
    // preset is repaired before a row is generated, the models are reloaded to show that row, and
    // markClean follows the steps that change the preset.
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

// Defined here, where the helper types are complete, as their unique_ptrs need that to delete
// them.
PresetManager::~PresetManager() = default;

Zan::DPreset *PresetManager::workingPreset() const
{
    return m_working->workingPreset();
}

Qel::SignalFlowSim *PresetManager::signalFlowSim() const
{
    return m_working->signalFlowSim();
}

PresetManager::Address PresetManager::workingPresetAddr() const
{
    return m_working->workingPresetAddr();
}

QString PresetManager::workingPresetName() const
{
    return m_working->workingPresetName();
}

void PresetManager::setWorkingPresetAddr(const Address &addr, bool omitLoading)
{
    m_working->setWorkingPresetAddr(addr, omitLoading);
}

void PresetManager::writeWorkingPresetChangesToDbIfNeeded(std::function<void()> then)
{
    // Work that depends on the stored preset belongs in then, not behind this call.
    m_working->writeWorkingPresetChangesToDbIfNeeded(std::move(then));
}

void PresetManager::loadDefaultPreset()
{
    m_working->loadDefaultPreset();
}

void PresetManager::withViewsAdapting(const std::function<void()> &build)
{
    m_working->withViewsAdapting(build);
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
    // The caller owns the returned preset.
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
    // Read from the database on each call and not cached, so a change of type is seen at once.
    return projectDeviceTypeId(*m_dbManager);
}

int PresetManager::currentPresetTypeId() const
{
    // Derived from the device type, so the two cannot disagree.
    return Qel::DCRUniversal::developerPresetIdByDeviceId(currentDeviceTypeId());
}

QString PresetManager::currentVendorPrefix() const
{
    return projectVendorPrefix(*m_dbManager);
}

void PresetManager::onProjectSettingsChanged(const QString &key)
{
    // Any changed key marks the project as changed; the key vendor_id also emits the second
    // signal, after the first.
    emit projectSmudged();
    if (key == QLatin1String("vendor_id"))
        emit currentVendoIdChanged();
}
