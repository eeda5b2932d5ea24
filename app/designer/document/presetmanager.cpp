#include "app/designer/document/presetmanager.h"

#include "app/designer/document/vendorprefixes.h"
#include "app/logging.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/defaultpresetrepo.h"
#include "qel/preset/devrepair.h"
#include "qel/project/dbmanager.h"
#include "qel/project/demodevicesingletontable.h"
#include "qel/project/measurementlistmodel.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "qel/signalflow/curveid.h"
#include "qel/signalflow/signalflowsim.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/devices/device.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/sql/sqlsingeltontable.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The placeholder content until a row is loaded.
constexpr Zan::DeviceTypeId PlaceholderDeviceType = 141;
constexpr int PlaceholderOutputs = 2;

// Input type "Off": the output is not fed, its stored FIR stays.
constexpr int InputTypeOff = 16;
// FIR not valid: designed anew from the simulation; 3 marks it as designed by the current algorithm.
constexpr int FirAlgorithmNotValid = 0;
constexpr int FirAlgorithmCurrent = 3;

bool isMetaDataTag(const QString &tag)
{
    return tag == QLatin1String("speaker-component-id") || tag == QLatin1String("product-line-id")
           || tag == QLatin1String("preset-id");
}

} // namespace

PresetManager::PresetManager(Qel::DCRUniversal *repo, Qel::DbManager *db, int flashSizeMBit, QObject *parent)
    : QObject(parent),
      m_deviceConfigRepo(repo),
      m_dbManager(db),
      m_presetListModel(db->presetListModel()),
      m_defaultPresetRepo(std::make_unique<Qel::DefaultPresetRepo>(db->presetContext(), repo)),
      m_workingPreset(m_defaultPresetRepo->defaultPresetForDevice(PlaceholderDeviceType, PlaceholderOutputs)->clone()),
      m_tempDir(std::make_unique<QTemporaryDir>()),
      m_flashSizeMBit(flashSizeMBit),
      m_keepSafeTimer(new QTimer(this)),
      m_flashTools(FlashTools::standard())
{
    m_keepSafeTimer->setSingleShot(true);
    m_keepSafeTimer->setInterval(KeepSafeDelayMs);
    connect(m_keepSafeTimer, &QTimer::timeout, this, &PresetManager::keepEditsSafe);
    qCDebug(lcApp) << "Flash size" << flashSizeMBit << "MBit";
    // For queued connections and spies of the signals.
    qRegisterMetaType<Zan::DeviceTypeId>("Zan::DeviceTypeId");
    qRegisterMetaType<Address>("QPair<Zan::Device*,int>");

    connect(m_workingPreset.get(), &Zan::DPreset::valueChanged, this, [this](const Zan::TIAddr &addr) {
        onWorkingPresetEdited(!addr.isEmpty() && isMetaDataTag(addr.last().first));
    });
    connect(m_workingPreset.get(), &Zan::DPreset::structureChanged, this,
            &PresetManager::onWorkingPresetStructureChanged);
    m_signalFlowSim = new Qel::SignalFlowSim(m_workingPreset.get(), db->measurementListModel(), this);
    connect(db->measurementListModel(), &QAbstractItemModel::dataChanged, this, &PresetManager::projectSmudged);
    if (db->projectSettings())
        connect(db->projectSettings(), &Zan::SqlSingeltonTable::somethingChanged, this,
                &PresetManager::onProjectSettingsChanged);
    if (db->demoDeviceTable())
        connect(db->demoDeviceTable(), &Zan::SqlSingeltonTable::somethingChanged, this,
                &PresetManager::projectSmudged);
    connect(m_signalFlowSim, &Qel::SignalFlowSim::allFirsCompleted, this, &PresetManager::onFirsCompleted);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &PresetManager::onAboutToQuit);

    if (m_presetListModel->rowCount() == 0) {
        Qel::Dev::repairPreset(m_workingPreset.get(), m_workingPreset->errorReports());
        generateUnnamedPreset();
        m_dbManager->reloadModels();
        m_workingPresetDirty = false;
        emit projectLoaded();
        emit projectStateChanged();
    }
}

// Stops nothing and writes nothing: the continuations go first, then the folder, the preset, the repo.
PresetManager::~PresetManager()
{
    m_afterWriteContinuations.clear();
    m_tempDir.reset();
    delete m_signalFlowSim; // it reads the working preset
    m_signalFlowSim = nullptr;
    m_workingPreset.reset();
    m_defaultPresetRepo.reset();
}

Qel::DefaultFlatMeasurementListModel *PresetManager::measurementListModel() const
{
    return m_dbManager->measurementListModel();
}

const Zan::AmplifierCharacteristic *PresetManager::amplifierCharacteristic() const
{
    return m_dbManager->amplifierCharacteristic();
}

QString PresetManager::workingPresetName() const
{
    return m_presetListModel->presetName(m_workingPresetAddr.second);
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

void PresetManager::setWorkingPresetAddr(const Address &addr, bool omitLoading)
{
    qCDebug(lcApp) << "setWorkingPresetAddr(" << addr << "): dirty" << m_workingPresetDirty << ", omit loading"
                   << omitLoading << ", old addr:" << m_workingPresetAddr;
    if (addr == m_workingPresetAddr)
        return;
    writeWorkingPresetChangesToDbIfNeeded([this, addr, omitLoading] {
        m_workingPresetAddr = addr;
        emit workingPresetAddrChanged(addr);
        if (!omitLoading) {
            m_workingPresetDirty = false;
            reloadWorkingPreset();
        }
    });
}

void PresetManager::reloadWorkingPreset()
{
    qCDebug(lcApp) << "Loading working preset from" << m_workingPresetAddr;
    const int row = m_workingPresetAddr.second;
    if (row < 0 || row >= m_presetListModel->rowCount())
        return; // an empty list leaves the content as it is
    m_workingPreset->copyStateFrom(m_presetListModel->presetRef(row), false);
}

bool PresetManager::writeBackNeeded() const
{
    const int row = m_workingPresetAddr.second;
    if (row < 0 || !m_workingPresetDirty)
        return false;
    return !(m_presetListModel->hasPendingNewRow() && row == m_presetListModel->rowCount() - 1);
}

void PresetManager::writeWorkingPresetChangesToDbIfNeeded(std::function<void()> then)
{
    writeBackThen({std::move(then), {}, false});
}

void PresetManager::writeBackThen(Continuation continuation)
{
    if (!writeBackNeeded()) {
        continuation.then();
        return;
    }
    m_afterWriteContinuations.append(std::move(continuation));
    writeWorkingPresetChangesToDb();
}

void PresetManager::writeWorkingPresetChangesToDb()
{
    if (m_signalFlowSim->allFirsComplete()) {
        actuallyWriteWorkingPresetChangesToDb();
        return;
    }
    const QString name = m_workingPreset->readValue(Zan::TIAddr::fromString(QStringLiteral("/device/name"))).toString();
    qCDebug(lcApp) << "Scheduling preset" << name << "write to db.";
    m_writePending = true;
    emit savingPreset(name);
}

void PresetManager::onFirsCompleted()
{
    if (!m_writePending)
        return;
    m_writePending = false;
    actuallyWriteWorkingPresetChangesToDb();
}

// A failed write keeps the edits in memory (still dirty) and drops what waited for it, after giving
// each waiting operation its own failure path; without one the failure is reported once.
void PresetManager::actuallyWriteWorkingPresetChangesToDb()
{
    updatePresetFirsFromSimulation();
    qCDebug(lcApp) << "Writing working preset changes to db...";
    const QList<Continuation> continuations = m_afterWriteContinuations;
    m_afterWriteContinuations.clear();
    if (!m_presetListModel->savePresetToRow(m_workingPresetAddr.second, m_workingPreset.get())) {
        const QString error = m_presetListModel->lastError().text();
        qCCritical(lcApp) << "Writing to database failed:" << error;
        bool saved = false;
        for (const Continuation &continuation : continuations) {
            if (continuation.onWriteFailed)
                continuation.onWriteFailed();
            saved = saved || continuation.savesTheEdits;
        }
        if (!saved)
            emit workingPresetWriteFailed(error);
        emit finishedSavingPreset();
        return;
    }
    m_workingPresetDirty = false;
    for (const Continuation &continuation : continuations)
        continuation.then();
    emit finishedSavingPreset();
}

void PresetManager::updatePresetFirsFromSimulation() const
{
    const int outputs = Zan::TreeItemAddressHelper::nOutputs(m_workingPreset.get());
    for (int i = 0; i < outputs; ++i) {
        Zan::TreeItem *output = m_workingPreset->itemForAddressOrNull(Zan::TIAddr{"device", "output", i});
        if (!output)
            continue;
        if (const Zan::TreeItem *inputType = output->childOrNull(QStringLiteral("inputtype"), 0);
            inputType && inputType->data().toInt() == InputTypeOff)
            continue;
        Zan::TreeItem *crossover = output->childOrNull(QStringLiteral("crossover-fir"), 0);
        Zan::TreeItem *algorithm = crossover ? crossover->childOrNull(QStringLiteral("algorithm-id"), 0) : nullptr;
        if (!algorithm || algorithm->data().toInt() != FirAlgorithmNotValid)
            continue;
        // The taps sit in the crossover item, or beside it in the output (the controller's presets).
        Zan::TreeItem *fir = crossover->childOrNull(QStringLiteral("fir"), 0);
        if (!fir)
            fir = output->childOrNull(QStringLiteral("fir"), 0);
        const auto filter = m_signalFlowSim->getFirFilter(Qel::FullCurveId(Qel::Fir, Qel::OutputSide, i));
        if (!fir || !filter)
            continue; // nothing designed yet: the item keeps what it has
        Zan::setItemCoeffsFromFirFilter(filter.get(), fir);
        algorithm->setData(FirAlgorithmCurrent);
    }
}

void PresetManager::onWorkingPresetEdited(bool metaDataChanged)
{
    if (m_adaptingPresets)
        return;
    markDirty();
    const int row = m_workingPresetAddr.second;
    if (metaDataChanged) {
        if (row >= 0)
            m_presetListModel->savePresetToRow(row, m_workingPreset.get()); // stored again on the next write-back
        m_presetListModel->recheckCachedPresets();
        emit projectStateChanged();
        return;
    }
    recheckWorkingRow();
}

void PresetManager::onWorkingPresetStructureChanged()
{
    if (m_adaptingPresets)
        return;
    markDirty();
    recheckWorkingRow();
}

void PresetManager::markDirty()
{
    // Not restarted by further edits: a long drag is stored along the way.
    if (!m_keepSafeTimer->isActive())
        m_keepSafeTimer->start();
    if (m_workingPresetDirty)
        return;
    m_workingPresetDirty = true;
    emit projectSmudged();
}

// The preset as it stands, FIRs included as they are (those still to be designed are designed again after a
// restart). The dirty state stays: the write-back proper still stores the designed FIRs before the
// operations that need them, and the list is not read again, so the views keep their selection.
void PresetManager::keepEditsSafe()
{
    const int row = m_workingPresetAddr.second;
    if (!writeBackNeeded() || m_writePending || m_adaptingPresets)
        return;
    if (m_presetListModel->storePresetOnDisk(row, m_workingPreset.get())) {
        m_keepSafeFailed = false;
        return;
    }
    if (!m_keepSafeFailed)
        qCWarning(lcApp) << "Keeping the edits in the working database failed:" << m_presetListModel->lastError().text();
    m_keepSafeFailed = true;
}

void PresetManager::recheckWorkingRow()
{
    const int row = m_workingPresetAddr.second;
    if (row >= 0 && m_presetListModel->checkPresetForRow(m_workingPreset.get(), row))
        emit projectStateChanged();
}

void PresetManager::onProjectSettingsChanged(const QString &key)
{
    emit projectSmudged();
    if (key == QLatin1String("vendor_id"))
        emit currentVendoIdChanged();
}

// Stores the working preset into the database that persists between runs; quitting goes on regardless.
void PresetManager::onAboutToQuit()
{
    qCDebug(lcApp) << "Prepare for quitting application... workingPresetDirty:" << m_workingPresetDirty;
    if (m_workingPresetAddr.second < 0 || !m_workingPresetDirty)
        return;
    if (m_signalFlowSim->allFirsComplete())
        updatePresetFirsFromSimulation();
    if (!m_presetListModel->savePresetToRow(m_workingPresetAddr.second, m_workingPreset.get()))
        qCCritical(lcApp) << "Writing to database failed:" << m_presetListModel->lastError().text();
}

std::unique_ptr<Zan::DPreset> PresetManager::defaultPresetForCurrentDevice() const
{
    const Zan::AmplifierCharacteristic *characteristic = amplifierCharacteristic();
    const int outputs = characteristic ? characteristic->nOutputs() : PlaceholderOutputs;
    std::unique_ptr<Zan::DPreset> preset(
        m_defaultPresetRepo->defaultPresetForDevice(currentDeviceTypeId(), outputs)->clone());
    const Zan::TIAddr productLine = Zan::TIAddr::fromString(QStringLiteral("/device/speaker-meta/product-line-id"));
    if (preset->itemForAddressOrNull(productLine)) {
        const QString line = preset->readValue(productLine).toString();
        if (line.startsWith(QLatin1Char('.')))
            preset->writeValue(productLine, currentVendorPrefix() + line, false);
    }
    Qel::Dev::repairPreset(preset.get(), preset->errorReports());
    return preset;
}

void PresetManager::loadDefaultPreset()
{
    const std::unique_ptr<Zan::DPreset> preset = defaultPresetForCurrentDevice();
    m_workingPreset->copyStateFrom(preset.get(), false);
}

void PresetManager::generateUnnamedPreset()
{
    m_presetListModel->addNewRow();
    m_presetListModel->savePresetToNewRow(tr("<Unnamed Preset>"), m_workingPreset.get());
}

void PresetManager::triggerUpdateApplicationState()
{
    m_dbManager->reloadModels();
    m_workingPresetDirty = false;
    emit projectLoaded();
    emit projectStateChanged();
}
