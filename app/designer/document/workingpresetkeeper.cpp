/*
 * Keeps one editable preset in step with its row in the project database and with the simulation
 * that reads it. A change signal from the preset marks it dirty, starts a short timer for an
 * interim store and has the row rechecked. Operations that need the database current are queued as
 * continuations; the write runs at once if the simulation's FIRs are complete, else when
 * allFirsCompleted arrives, and the queue is then run or failed. The preset object stays the same
 * for the keeper's whole life, with new content copied into it, since the simulation and the
 * signal connections are tied to it.
 */
#include "app/designer/document/workingpresetkeeper.h"

#include "app/designer/document/projectidentity.h"
#include "app/logging.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/defaultpresetrepo.h"
#include "qel/preset/devrepair.h"
#include "qel/project/dbmanager.h"
#include "qel/project/measurementlistmodel.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/signalflow/curveid.h"
#include "qel/signalflow/signalflowsim.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QTimer>

namespace {

// The placeholder content until a row is loaded.
constexpr Zan::DeviceTypeId PlaceholderDeviceType{141};
constexpr int PlaceholderOutputs = 2;

// Input type "Off": the output is not fed, its stored FIR stays.
constexpr int InputTypeOff = 16;
// FIR not valid: designed anew from the simulation; 3 marks it as designed by the current algorithm.
constexpr int FirAlgorithmNotValid = 0;
constexpr int FirAlgorithmCurrent = 3;

// A change to one of these tags makes onWorkingPresetEdited store the row at once and recheck all
// cached presets, not just the working row.
bool isMetaDataTag(const QString &tag)
{
    return tag == Zan::SpeakerComponentIdTag || tag == Zan::ProductLineIdTag || tag == Zan::PresetIdTag;
}

} // namespace

// The initialisers follow the order of the member declarations, and that order matters: the repo
// must exist before it supplies the preset, and the preset before the simulation gets a pointer to
// it.
WorkingPresetKeeper::WorkingPresetKeeper(Qel::DCRUniversal *repository, Qel::DbManager *db)
    : m_db(db),
      m_defaultPresetRepo(std::make_unique<Qel::DefaultPresetRepo>(db->presetContext(), repository)),
      m_workingPreset(m_defaultPresetRepo->defaultPresetForDevice(PlaceholderDeviceType, PlaceholderOutputs)->clone()),
      m_keepSafeTimer(new QTimer(this))
{
    m_keepSafeTimer->setSingleShot(true);
    m_keepSafeTimer->setInterval(KeepSafeDelayMs);
    connect(m_keepSafeTimer, &QTimer::timeout, this, &WorkingPresetKeeper::keepEditsSafe);
    connect(m_workingPreset.get(), &Zan::DPreset::valueChanged, this, [this](const Zan::TIAddr &addr) {
        // An empty address names no tag, so it counts as an ordinary edit and last() is not called
        // on it.
        onWorkingPresetEdited(!addr.isEmpty() && isMetaDataTag(addr.last().first));
    });
    connect(m_workingPreset.get(), &Zan::DPreset::structureChanged, this,
            &WorkingPresetKeeper::onWorkingPresetStructureChanged);
    m_signalFlowSim = new Qel::SignalFlowSim(m_workingPreset.get(), db->measurementListModel(), this);
    connect(m_signalFlowSim, &Qel::SignalFlowSim::allFirsCompleted, this, &WorkingPresetKeeper::onFirsCompleted);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &WorkingPresetKeeper::onAboutToQuit);
}

// Stops nothing and writes nothing: the continuations go first, then the simulation, the preset, the repo.
WorkingPresetKeeper::~WorkingPresetKeeper()
{
    m_afterWriteContinuations.clear();
    // The simulation is a QObject child, which the QObject destructor would delete only after the
    // members are gone. Deleting it here lets it go while the preset still exists.
    delete m_signalFlowSim; // it reads the working preset
    m_signalFlowSim = nullptr;
    m_workingPreset.reset();
    m_defaultPresetRepo.reset();
}

Qel::PresetListSqlModel *WorkingPresetKeeper::presets() const
{
    return m_db->presetListModel();
}

QString WorkingPresetKeeper::workingPresetName() const
{
    return presets()->presetName(m_workingPresetAddr.second);
}

void WorkingPresetKeeper::setWorkingPresetAddr(const Address &addr, bool omitLoading)
{
    qCDebug(lcApp) << "setWorkingPresetAddr(" << addr << "): dirty" << m_workingPresetDirty << ", omit loading"
                   << omitLoading << ", old addr:" << m_workingPresetAddr;
    if (addr == m_workingPresetAddr)
        return;
    // The address changes only inside the continuation, because the write-back stores into the row
    // that the old address names. If the write fails, the continuation is dropped and the old row
    // stays the working one.
    writeWorkingPresetChangesToDbIfNeeded([this, addr, omitLoading] {
        m_workingPresetAddr = addr;
        emit workingPresetAddrChanged(addr);
        if (!omitLoading) {
            m_workingPresetDirty = false;
            reloadWorkingPreset();
        }
    });
}

void WorkingPresetKeeper::takeRow(int row)
{
    // Unlike setWorkingPresetAddr, this writes nothing back, so unsaved edits are overwritten. The
    // content is loaded even when the address is unchanged, since the same row number may now
    // belong to another project.
    const Address addr{nullptr, row};
    if (m_workingPresetAddr != addr) {
        m_workingPresetAddr = addr;
        emit workingPresetAddrChanged(addr);
    }
    reloadWorkingPreset();
}

void WorkingPresetKeeper::forgetRow(int row)
{
    // With row 3 as the working row, removing row 1 makes it 2, removing row 5 changes nothing,
    // and removing row 3 gives -1, which turns off write-backs until another row is taken.
    if (row == m_workingPresetAddr.second)
        m_workingPresetAddr.second = -1;
    else if (row < m_workingPresetAddr.second)
        --m_workingPresetAddr.second;
}

void WorkingPresetKeeper::reloadWorkingPreset()
{
    qCDebug(lcApp) << "Loading working preset from" << m_workingPresetAddr;
    const int row = m_workingPresetAddr.second;
    Qel::PresetListSqlModel *list = presets();
    if (row < 0 || row >= list->rowCount())
        return; // an empty list leaves the content as it is
    m_workingPreset->copyStateFrom(list->presetRef(row), false);
}

bool WorkingPresetKeeper::writeBackNeeded() const
{
    const int row = m_workingPresetAddr.second;
    if (row < 0 || !m_workingPresetDirty)
        return false;
    const Qel::PresetListSqlModel *list = presets();
    // A new row that is still pending stands last and is not written from here: with 4 rows and
    // one pending, row 3 needs no write-back, while a dirty row 2 does.
    return !(list->hasPendingNewRow() && row == list->rowCount() - 1);
}

void WorkingPresetKeeper::writeWorkingPresetChangesToDbIfNeeded(std::function<void()> then)
{
    writeBackThen({std::move(then), {}, false});
}

void WorkingPresetKeeper::writeBackThen(Continuation continuation)
{
    if (!writeBackNeeded()) {
        continuation.then();
        return;
    }
    // Queued before the write is started, since that call may finish the write and run the queue
    // before it returns.
    m_afterWriteContinuations.append(std::move(continuation));
    writeWorkingPresetChangesToDb();
}

void WorkingPresetKeeper::writeWorkingPresetChangesToDb()
{
    if (m_signalFlowSim->allFirsComplete()) {
        actuallyWriteWorkingPresetChangesToDb();
        return;
    }
    const QString name = m_workingPreset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}).toString();
    qCDebug(lcApp) << "Scheduling preset" << name << "write to db.";
    // From here the write waits for onFirsCompleted. Edits made and operations queued in the
    // meantime are covered by that same write, which stores the preset as it is by then.
    m_writePending = true;
    emit savingPreset(name);
}

void WorkingPresetKeeper::onFirsCompleted()
{
    // The simulation also completes its FIRs when no write is waiting for them.
    if (!m_writePending)
        return;
    m_writePending = false;
    actuallyWriteWorkingPresetChangesToDb();
}

// A failed write keeps the edits in memory (still dirty) and drops what waited for it, after giving
// each waiting operation its own failure path; without one the failure is reported once.
void WorkingPresetKeeper::actuallyWriteWorkingPresetChangesToDb()
{
    // The designed coefficients go into the tree before it is stored, and so also before a failure
    // callback reads the preset to put it into a file.
    updatePresetFirsFromSimulation();
    qCDebug(lcApp) << "Writing working preset changes to db...";
    // The queue is copied and emptied first, so an operation that queues another one neither
    // changes the list being walked nor is run twice.
    const QList<Continuation> continuations = m_afterWriteContinuations;
    m_afterWriteContinuations.clear();
    Qel::PresetListSqlModel *list = presets();
    if (!list->savePresetToRow(m_workingPresetAddr.second, m_workingPreset.get())) {
        const QString error = list->lastError().text();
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
    // Cleared before the continuations run, so that one of them calling writeBackThen goes
    // straight on instead of writing again.
    m_workingPresetDirty = false;
    for (const Continuation &continuation : continuations)
        continuation.then();
    emit finishedSavingPreset();
}

// The const covers the keeper's own members only; the preset they point to is changed.
void WorkingPresetKeeper::updatePresetFirsFromSimulation() const
{
    const int outputs = Zan::TreeItemAddressHelper::nOutputs(m_workingPreset.get());
    for (int i = 0; i < outputs; ++i) {
        Zan::TreeItem *output = m_workingPreset->itemForAddressOrNull(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, i});
        if (!output)
            continue;
        if (const Zan::TreeItem *inputType = output->childOrNull(Zan::InputTypeTag, 0);
            inputType && inputType->data().toInt() == InputTypeOff)
            continue;
        Zan::TreeItem *crossover = output->childOrNull(Zan::CrossoverFirTag, 0);
        Zan::TreeItem *algorithm = crossover ? crossover->childOrNull(Zan::AlgorithmIdTag, 0) : nullptr;
        // Only a FIR marked 0 is replaced; another value, 3 included, keeps its stored taps. The
        // mark becomes 3 once the taps are set, so a second pass skips this output.
        if (!algorithm || algorithm->data().toInt() != FirAlgorithmNotValid)
            continue;
        // The taps sit in the crossover item, or beside it in the output (the controller's presets).
        Zan::TreeItem *fir = crossover->childOrNull(Zan::FirTag, 0);
        if (!fir)
            fir = output->childOrNull(Zan::FirTag, 0);
        const auto filter = m_signalFlowSim->getFirFilter(Qel::FullCurveId(Qel::Fir, Qel::OutputSide, i));
        if (!fir || !filter)
            continue; // nothing designed yet: the item keeps what it has
        Zan::setItemCoeffsFromFirFilter(filter.get(), fir);
        algorithm->setData(FirAlgorithmCurrent);
    }
}

void WorkingPresetKeeper::onWorkingPresetEdited(bool metaDataChanged)
{
    if (m_adaptingPresets)
        return;
    markDirty();
    const int row = m_workingPresetAddr.second;
    if (metaDataChanged) {
        Qel::PresetListSqlModel *list = presets();
        // The row gets the new metadata before the recheck, so that the check of the cached
        // presets can take it into account.
        if (row >= 0)
            list->savePresetToRow(row, m_workingPreset.get()); // stored again on the next write-back
        list->recheckCachedPresets();
        emit presetChecksChanged();
        return;
    }
    recheckWorkingRow();
}

void WorkingPresetKeeper::onWorkingPresetStructureChanged()
{
    if (m_adaptingPresets)
        return;
    markDirty();
    recheckWorkingRow();
}

// With edits at 0, 200 and 400 ms the timer fires at 500 ms; a further edit at 600 ms starts it
// again, to fire at 1100 ms.
void WorkingPresetKeeper::markDirty()
{
    // Not restarted by further edits: a long drag is stored along the way.
    if (!m_keepSafeTimer->isActive())
        m_keepSafeTimer->start();
    // The signal marks only the step from clean to dirty, whereas the timer above is started for
    // later edits as well.
    if (m_workingPresetDirty)
        return;
    m_workingPresetDirty = true;
    emit workingPresetSmudged();
}

// The preset as it stands, FIRs included as they are (those still to be designed are designed again after a
// restart). The dirty state stays: the write-back proper still stores the designed FIRs before the
// operations that need them, and the list is not read again, so the views keep their selection.
void WorkingPresetKeeper::keepEditsSafe()
{
    const int row = m_workingPresetAddr.second;
    // With a write pending, the row is due to be stored anyway once the FIRs are complete.
    if (!writeBackNeeded() || m_writePending || m_adaptingPresets)
        return;
    Qel::PresetListSqlModel *list = presets();
    if (list->storePresetOnDisk(row, m_workingPreset.get())) {
        m_keepSafeFailed = false;
        return;
    }
    if (!m_keepSafeFailed)
        qCWarning(lcApp) << "Keeping the edits in the working database failed:" << list->lastError().text();
    // Stays set until a store succeeds, so a new failure after a success is logged again.
    m_keepSafeFailed = true;
}

void WorkingPresetKeeper::recheckWorkingRow()
{
    const int row = m_workingPresetAddr.second;
    if (row >= 0 && presets()->checkPresetForRow(m_workingPreset.get(), row))
        emit presetChecksChanged();
}

// Stores the working preset into the database that persists between runs; quitting goes on regardless.
void WorkingPresetKeeper::onAboutToQuit()
{
    qCDebug(lcApp) << "Prepare for quitting application... workingPresetDirty:" << m_workingPresetDirty;
    if (m_workingPresetAddr.second < 0 || !m_workingPresetDirty)
        return;
    // Quitting does not wait for the simulation. If it is unfinished, the preset is stored with
    // the FIRs it has, and those still marked 0 remain to be designed after the next start.
    if (m_signalFlowSim->allFirsComplete())
        updatePresetFirsFromSimulation();
    Qel::PresetListSqlModel *list = presets();
    if (!list->savePresetToRow(m_workingPresetAddr.second, m_workingPreset.get()))
        qCCritical(lcApp) << "Writing to database failed:" << list->lastError().text();
}

std::unique_ptr<Zan::DPreset> WorkingPresetKeeper::defaultPresetForCurrentDevice() const
{
    const Zan::AmplifierCharacteristic *characteristic = m_db->amplifierCharacteristic();
    // Without a characteristic the preset is built for 2 outputs, as the placeholder is.
    const int outputs = characteristic ? characteristic->nOutputs() : PlaceholderOutputs;
    std::unique_ptr<Zan::DPreset> preset(
        m_defaultPresetRepo->defaultPresetForDevice(projectDeviceTypeId(*m_db), outputs)->clone());
    const Zan::TIAddr productLine = Zan::TIAddr{Zan::DeviceTag, Zan::SpeakerMetaTag, Zan::ProductLineIdTag};
    if (preset->itemForAddressOrNull(productLine)) {
        const QString line = preset->readValue(productLine).toString();
        // A leading point means the vendor's part is still to be put in front: ".abc" with the
        // prefix "arvena" becomes "arvena.abc". A line that starts otherwise is kept.
        if (line.startsWith(QLatin1Char('.')))
            preset->writeValue(productLine, projectVendorPrefix(*m_db) + line, false);
    }
    // Comes after the prefix is added, so that the error reports are made for the final product
    // line.
    Qel::Dev::repairPreset(preset.get(), preset->errorReports());
    return preset;
}

void WorkingPresetKeeper::loadDefaultPreset()
{
    const std::unique_ptr<Zan::DPreset> preset = defaultPresetForCurrentDevice();
    m_workingPreset->copyStateFrom(preset.get(), false);
}

void WorkingPresetKeeper::generateUnnamedPreset()
{
    Qel::PresetListSqlModel *list = presets();
    // The two calls belong together: the first opens a new row, the second fills it. It is filled
    // with the working preset as it stands, so a caller that wants default content has to load
    // that first.
    list->addNewRow();
    list->savePresetToNewRow(tr("<Unnamed Preset>"), m_workingPreset.get());
}
