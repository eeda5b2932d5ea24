// The document's project: saving it to a file, opening one in two steps, clearing it, moving and deleting
// preset rows, importing presets with their measurements, and the measurements no preset uses.

#include "app/designer/document/presetmanager.h"

#include "app/logging.h"

#include "qel/preset/devrepair.h"

#include "qel/project/dbmanager.h"
#include "qel/project/measurementlistmodel.h"
#include "qel/project/presetlistsqlmodel.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

Zan::TIBAddr allOutputs()
{
    return Zan::TIBAddr::fromString(QStringLiteral("/device/output[*]"));
}

// The "measurement-id" of every output of the preset.
QList<Zan::TreeItem *> measurementItems(const Zan::DPreset *preset)
{
    // The items belong to the preset, so the list must not be used after the preset is gone.
    // Changing an item's data changes the preset. An output without the child adds nothing.
    QList<Zan::TreeItem *> items;
    for (Zan::TreeItem *output : preset->itemsForAddress(allOutputs())) {
        if (Zan::TreeItem *id = output->childOrNull(Zan::MeasurementIdTag, 0))
            items.append(id);
    }
    return items;
}

} // namespace

// The working preset is written back before the file is written, so that the file contains the
// latest edits. Success or failure is reported through the callbacks, since the write-back takes
// the rest of the work as a continuation.
void PresetManager::saveProject(const QString &path, std::function<void()> onSuccess, std::function<void()> onFailure)
{
    qCDebug(lcApp) << "Saving project as" << path << "...";
    Continuation continuation;
    continuation.then = [this, path, onSuccess, onFailure] {
        if (m_dbManager->writeProject(path))
            onSuccess();
        else
            onFailure();
    };
    // The working database refused the preset: the file gets the database plus the edits.
    continuation.onWriteFailed = [this, path, onSuccess, onFailure] {
        // The order matters: the second step updates a row that must already be in the file, and
        // it is skipped if the file could not be written.
        if (m_dbManager->writeProject(path) && saveWorkingPresetIntoFile(path))
            onSuccess();
        else
            onFailure();
    };
    continuation.savesTheEdits = true;
    writeBackThen(std::move(continuation));
}

// Opens the saved file over a connection of its own and replaces the XML of the working preset's
// row there. The working database is not touched.
bool PresetManager::saveWorkingPresetIntoFile(const QString &path) const
{
    // Qt keeps connections by name for the whole process, and adding a name again replaces the
    // earlier connection. The counter gives each call its own name: preset_into_file_0, then
    // preset_into_file_1.
    static QAtomicInt counter;
    const QString connection = QStringLiteral("preset_into_file_%1").arg(counter.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        // The database handle and the query live in this inner block because removeDatabase below
        // must not run while either still exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.prepare(QStringLiteral("UPDATE presets SET xml = ? WHERE id = ?"));
            query.addBindValue(QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(m_workingPreset.get())));
            query.addBindValue(m_presetListModel->presetId(m_workingPresetAddr.second));
            // An UPDATE that matches no row still counts as executed, so the affected rows are
            // checked too: a file without this preset id is a failure.
            ok = ok && query.exec() && query.numRowsAffected() == 1;
            if (!ok)
                qCWarning(lcApp) << "Failed to store the working preset into" << path << ":" << query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// First step of opening. The models are reloaded and a changed device type is announced even if
// reading failed, so that both follow what the database now holds. endOpenProject is the second
// step, for a project that was read.
bool PresetManager::beginOpenProject(const QString &path)
{
    const Zan::DeviceTypeId before = currentDeviceTypeId();
    const bool read = m_dbManager->readProject(path);
    m_dbManager->reloadModels();
    const Zan::DeviceTypeId after = currentDeviceTypeId();
    if (after != before)
        emit deviceTypeChanged(after);
    return read;
}

// Returns whether presets were repaired, so that the user can be told.
bool PresetManager::endOpenProject()
{
    if (m_presetListModel->rowCount() == 0) {
        // Every project has at least one preset: an empty one gets the unnamed row first.
        loadDefaultPreset();
        generateUnnamedPreset();
        m_dbManager->reloadModels();
    }
    // The rows are repaired before the working preset is reloaded at the end, so the editor gets
    // the repaired state.
    const bool repaired = tryRepairPresets();
    m_workingPresetDirty = false;
    emit projectLoaded();
    emit projectStateChanged();
    const Address first{nullptr, 0};
    if (m_workingPresetAddr != first) {
        // The address is set before the signal, so receivers that ask for it get the new one. The
        // reload below is not tied to this condition: row 0 of the new project is another preset
        // even if the address is the same.
        m_workingPresetAddr = first;
        emit workingPresetAddrChanged(first);
    }
    reloadWorkingPreset();
    return repaired;
}

void PresetManager::clearProject()
{
    qCDebug(lcApp) << "Clearing project...";
    m_dbManager->clearDb();
    const std::unique_ptr<Zan::DPreset> fresh = defaultPresetForCurrentDevice();
    // The state is copied into the existing object instead of replacing it, so pointers handed out
    // by workingPreset() stay valid.
    m_workingPreset->copyStateFrom(fresh.get(), false);
    patchProjectSettingsForCurrentDti();
    generateUnnamedPreset();
    m_dbManager->reloadModels();
    m_workingPresetDirty = false;
    emit projectLoaded();
    emit projectStateChanged();
}

// Keeps the working address on the same preset after the rows move up. With working row 3,
// deleting row 1 makes it 2, deleting row 5 leaves it at 3, and deleting row 3 itself makes it -1,
// meaning no row.
void PresetManager::deletePreset(int row)
{
    m_presetListModel->removeRows(row, 1);
    m_presetListModel->select();
    if (row == m_workingPresetAddr.second)
        m_workingPresetAddr.second = -1;
    else if (row < m_workingPresetAddr.second)
        --m_workingPresetAddr.second;
}

// The edits are written back first, because the working preset is tied to its row by number: after
// the swap that number would stand for the other preset.
void PresetManager::swapPresets(int rowA, int rowB)
{
    writeWorkingPresetChangesToDbIfNeeded([this, rowA, rowB] {
        m_presetListModel->swapPresets(rowA, rowB);
        m_presetListModel->select();
    });
}

// Ids the source cannot deliver are skipped. The list of names holds plain pointers, and the
// presets behind them are kept alive by copies until they are saved.
void PresetManager::copyAndConvertPresets(const Qel::PresetListSqlModel *source, const QSet<int> &presetIds,
                                          const QMap<int, int> &measurementIdMap)
{
    std::vector<std::unique_ptr<Zan::DPreset>> copies;
    QVector<QPair<QString, const Zan::DPreset *>> named;
    for (const int id : presetIds) {
        std::unique_ptr<Zan::DPreset> copy = source->presetById(id, false);
        if (!copy)
            continue;
        for (Zan::TreeItem *item : measurementItems(copy.get())) {
            // Ids are translated from the source project to this one. With a map of 7 to 12, an
            // output using 7 gets 12, one using 9, which was not imported, gets 0, and 0 stays 0.
            const int sourceId = item->data().toInt();
            if (sourceId != 0)
                item->setData(measurementIdMap.value(sourceId, 0));
        }
        // Repaired for this project before it is stored: stored as it came, each preset was written,
        // built, repaired, written and built again.
        copy->setContext(m_dbManager->presetContext());
        const QList<Zan::PresetErrorReport> reports = copy->errorReports();
        if (!reports.isEmpty())
            Qel::Dev::repairPreset(copy.get(), reports);
        named.append({source->presetName(source->rowById(id)), copy.get()});
        copies.push_back(std::move(copy));
    }
    // One commit and one read of the list for the whole import: a save each read the grown list again.
    if (!named.isEmpty() && !m_presetListModel->savePresetsToNewRows(named))
        qCCritical(lcApp) << "Importing" << named.size() << "presets failed:" << m_presetListModel->lastError().text();
}

// Measurements are imported before the presets, because the copies need the ids those measurements
// get here. Only measurements used by the chosen presets are taken, each once, even if several
// presets share it.
void PresetManager::importPresetsFromDb(const Qel::DbManager *source, const QSet<int> &presetIds)
{
    const Qel::PresetListSqlModel *sourceList = source->presetListModel();
    QSet<int> used;
    for (const int id : presetIds) {
        const int row = sourceList->rowById(id);
        if (row < 0)
            continue;
        for (const Zan::TreeItem *item : measurementItems(sourceList->presetRef(row))) {
            // An id of 0 stands for no measurement and is not imported.
            if (const int measurement = item->data().toInt())
                used.insert(measurement);
        }
    }
    qCDebug(lcApp) << "Pulling in measurements" << used;
    QMap<int, int> idMap;
    Qel::DefaultFlatMeasurementListModel *measurements = m_dbManager->measurementListModel();
    for (const int id : qAsConst(used)) {
        const int row = measurements->importMeasurementFromDb(source->database(), id, source->getFileVersion());
        // A measurement that fails is left out of the map and the import goes on; outputs that
        // used it end up with 0.
        if (row < 0) {
            qCCritical(lcApp) << "Measurement id" << id << "could not be imported.";
            continue;
        }
        idMap.insert(id, measurements->index(row, 0).data().toInt());
    }
    // The context knows the imported measurements before the copies are checked against it; the save
    // reads the list again, so the models are current after it.
    m_dbManager->reloadModels();
    copyAndConvertPresets(sourceList, presetIds, idMap);
    tryRepairPresets();
    emit finishedImportingPresets();
}

// Edits are written back first, so that a measurement just chosen in the editor counts as used.
// The result arrives through the callback.
void PresetManager::findUnusedMeasurements(std::function<void(const QList<int> &)> onResult)
{
    writeWorkingPresetChangesToDbIfNeeded([this, onResult] {
        QSet<int> used;
        for (int row = 0; row < m_presetListModel->rowCount(); ++row) {
            const std::unique_ptr<Zan::DPreset> preset = m_presetListModel->preset(row, false);
            if (!preset)
                continue;
            for (const Zan::TreeItem *item : measurementItems(preset.get()))
                used.insert(item->data().toInt());
        }
        QList<int> unused;
        const Qel::DefaultFlatMeasurementListModel *measurements = m_dbManager->measurementListModel();
        // Counting starts at 1, so the model's first row is never reported as unused.
        for (int row = 1; row < measurements->rowCount(); ++row) {
            const int id = measurements->index(row, 0).data().toInt();
            if (!used.contains(id))
                unused.append(id);
        }
        onResult(unused);
    });
}
