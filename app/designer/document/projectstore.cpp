/*
 * Carries out the designer document's project-level operations through three collaborators: the
 * database manager, the keeper of the working preset and the device type changer. Saving, swapping
 * and the search for unused measurements first pass through the keeper's write-back, so their real
 * work sits in callbacks that may run at once or after the simulation has finished its FIRs.
 * Opening takes two calls: beginOpenProject reads the file and announces a changed device type,
 * then endOpenProject makes sure a preset exists, repairs and loads row 0. Importing brings in
 * measurements before presets, because the preset copies need the new measurement ids.
 */
#include "app/designer/document/projectstore.h"

#include "app/designer/document/devicetypechanger.h"
#include "app/designer/document/projectidentity.h"
#include "app/designer/document/workingpresetkeeper.h"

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
    return Zan::TIBAddr{Zan::DeviceTag, Zan::OutputTag, Zan::TIBAddr::Wildcard{}};
}

// The "measurement-id" of every output of the preset.
QList<Zan::TreeItem *> measurementItems(const Zan::DPreset *preset)
{
    // The pointers lead into the preset's own tree, so they are valid only while the preset lives.
    // Outputs without the item are left out.
    QList<Zan::TreeItem *> items;
    for (Zan::TreeItem *output : preset->itemsForAddress(allOutputs())) {
        if (Zan::TreeItem *id = output->childOrNull(Zan::MeasurementIdTag, 0))
            items.append(id);
    }
    return items;
}

} // namespace

void ProjectStore::saveProject(const QString &path, std::function<void()> onSuccess, std::function<void()> onFailure)
{
    qCDebug(lcApp) << "Saving project as" << path << "...";
    WorkingPresetKeeper::Continuation continuation;
    // With no write-back needed this runs before saveProject returns, otherwise after the write,
    // which may wait for the simulation. The captures are by value for that reason.
    continuation.then = [this, path, onSuccess, onFailure] {
        if (m_db->writeProject(path))
            onSuccess();
        else
            onFailure();
    };
    // The working database refused the preset: the file gets the database plus the edits.
    continuation.onWriteFailed = [this, path, onSuccess, onFailure] {
        // The order matters: writeProject puts the database's content into the file, and only then
        // is there a row whose xml the UPDATE can replace.
        if (m_db->writeProject(path) && saveWorkingPresetIntoFile(path))
            onSuccess();
        else
            onFailure();
    };
    continuation.savesTheEdits = true;
    m_working->writeBackThen(std::move(continuation));
}

bool ProjectStore::saveWorkingPresetIntoFile(const QString &path) const
{
    // Each call gets its own connection name (preset_into_file_0, then preset_into_file_1), since
    // addDatabase replaces a connection that already has the name.
    static QAtomicInt counter;
    const QString connection = QStringLiteral("preset_into_file_%1").arg(counter.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        // The inner block ends the life of db and query before removeDatabase, which Qt wants
        // called with no object still using the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.prepare(QStringLiteral("UPDATE presets SET xml = ? WHERE id = ?"));
            query.addBindValue(QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(m_working->workingPreset())));
            query.addBindValue(m_db->presetListModel()->presetId(m_working->workingPresetAddr().second));
            // exec is skipped when prepare failed. An UPDATE that matches no row is no SQL error,
            // so only the count of one row shows that the preset reached the file.
            ok = ok && query.exec() && query.numRowsAffected() == 1;
            if (!ok)
                qCWarning(lcApp) << "Failed to store the working preset into" << path << ":" << query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

bool ProjectStore::beginOpenProject(const QString &path)
{
    // Taken before readProject can replace the database content, and compared with the id read
    // after the models are reloaded. The signal depends on that difference alone, not on whether
    // the read succeeded.
    const Zan::DeviceTypeId before = projectDeviceTypeId(*m_db);
    const bool read = m_db->readProject(path);
    m_db->reloadModels();
    const Zan::DeviceTypeId after = projectDeviceTypeId(*m_db);
    if (after != before)
        emit deviceTypeChanged(after);
    return read;
}

bool ProjectStore::endOpenProject()
{
    if (m_db->presetListModel()->rowCount() == 0) {
        // Every project has at least one preset: an empty one gets the unnamed row first.
        m_working->loadDefaultPreset();
        m_working->generateUnnamedPreset();
        m_db->reloadModels();
    }
    const bool repaired = m_deviceType->tryRepairPresets();
    // The dirty flag may still stem from the former project. It is cleared before projectLoaded,
    // so that a listener that changes the working row cannot cause those edits to be written into
    // the new project.
    m_working->markClean();
    emit projectLoaded();
    m_working->takeRow(0);
    return repaired;
}

void ProjectStore::clearProject()
{
    qCDebug(lcApp) << "Clearing project...";
    m_db->clearDb();
    const std::unique_ptr<Zan::DPreset> fresh = m_working->defaultPresetForCurrentDevice();
    // The state is copied into the existing object rather than the object being exchanged, because
    // the simulation and the keeper's signal connections hold on to that one.
    m_working->workingPreset()->copyStateFrom(fresh.get(), false);
    m_deviceType->patchProjectSettingsForCurrentDti();
    m_working->generateUnnamedPreset();
    m_db->reloadModels();
    m_working->markClean();
    emit projectLoaded();
}

void ProjectStore::deletePreset(int row)
{
    Qel::PresetListSqlModel *list = m_db->presetListModel();
    list->removeRows(row, 1);
    list->select();
    // The keeper adjusts its row index to the shorter list, else later edits could be stored into
    // a neighbouring preset.
    m_working->forgetRow(row);
}

void ProjectStore::swapPresets(int rowA, int rowB)
{
    // Unsaved edits go into their row first, because the keeper writes by row index and would
    // later store them over whichever preset then stands there. If that write fails, the swap is
    // dropped.
    m_working->writeWorkingPresetChangesToDbIfNeeded([this, rowA, rowB] {
        Qel::PresetListSqlModel *list = m_db->presetListModel();
        list->swapPresets(rowA, rowB);
        list->select();
    });
}

void ProjectStore::copyAndConvertPresets(const Qel::PresetListSqlModel *source, const QSet<int> &presetIds,
                                          const QMap<int, int> &measurementIdMap)
{
    std::vector<std::unique_ptr<Zan::DPreset>> copies;
    QVector<QPair<QString, const Zan::DPreset *>> named;
    for (const int id : presetIds) {
        std::unique_ptr<Zan::DPreset> copy = source->presetById(id, false);
        if (!copy)
            continue;
        for (Zan::TreeItem *item : measurementItems(copy.get())) {
            const int sourceId = item->data().toInt();
            // An id of 0 stands for no measurement and stays 0. Others are translated: with a map
            // of 7 to 12, 7 becomes 12, and an id missing from the map because its import failed
            // becomes 0.
            if (sourceId != 0)
                item->setData(measurementIdMap.value(sourceId, 0));
        }
        // Repaired for this project before it is stored: stored as it came, each preset was written,
        // built, repaired, written and built again.
        copy->setContext(m_db->presetContext());
        const QList<Zan::PresetErrorReport> reports = copy->errorReports();
        if (!reports.isEmpty())
            Qel::Dev::repairPreset(copy.get(), reports);
        // The list holds raw pointers while copies owns the presets. Moving a unique_ptr leaves
        // the preset at its address, so the pointers stay good until the save below.
        named.append({source->presetName(source->rowById(id)), copy.get()});
        copies.push_back(std::move(copy));
    }
    // One commit and one read of the list for the whole import: a save each read the grown list again.
    Qel::PresetListSqlModel *list = m_db->presetListModel();
    if (!named.isEmpty() && !list->savePresetsToNewRows(named))
        qCCritical(lcApp) << "Importing" << named.size() << "presets failed:" << list->lastError().text();
}

void ProjectStore::importPresetsFromDb(const Qel::DbManager *source, const QSet<int> &presetIds)
{
    const Qel::PresetListSqlModel *sourceList = source->presetListModel();
    // A set, so a measurement shared by several outputs or presets is imported once.
    QSet<int> used;
    for (const int id : presetIds) {
        const int row = sourceList->rowById(id);
        if (row < 0)
            continue;
        for (const Zan::TreeItem *item : measurementItems(sourceList->presetRef(row))) {
            if (const int measurement = item->data().toInt())
                used.insert(measurement);
        }
    }
    qCDebug(lcApp) << "Pulling in measurements" << used;
    QMap<int, int> idMap;
    Qel::DefaultFlatMeasurementListModel *measurements = m_db->measurementListModel();
    for (const int id : qAsConst(used)) {
        const int row = measurements->importMeasurementFromDb(source->database(), id, source->getFileVersion());
        if (row < 0) {
            qCCritical(lcApp) << "Measurement id" << id << "could not be imported.";
            continue;
        }
        // The measurement's id in this project can differ from its id in the source, so the pair
        // is kept for rewriting the preset copies.
        idMap.insert(id, measurements->index(row, 0).data().toInt());
    }
    // The context knows the imported measurements before the copies are checked against it; the save
    // reads the list again, so the models are current after it.
    m_db->reloadModels();
    copyAndConvertPresets(sourceList, presetIds, idMap);
    m_deviceType->tryRepairPresets();
    emit presetsImported();
}

void ProjectStore::findUnusedMeasurements(std::function<void(const QList<int> &)> onResult)
{
    m_working->writeWorkingPresetChangesToDbIfNeeded([this, onResult] {
        const Qel::PresetListSqlModel *list = m_db->presetListModel();
        QSet<int> used;
        for (int row = 0; row < list->rowCount(); ++row) {
            const std::unique_ptr<Zan::DPreset> preset = list->preset(row, false);
            if (!preset)
                continue;
            for (const Zan::TreeItem *item : measurementItems(preset.get()))
                used.insert(item->data().toInt());
        }
        QList<int> unused;
        const Qel::DefaultFlatMeasurementListModel *measurements = m_db->measurementListModel();
        // Counting starts at 1, so the entry in row 0 is never reported. With ids 0, 4 and 9 in
        // the rows and only 4 in use, the result holds 9.
        for (int row = 1; row < measurements->rowCount(); ++row) {
            const int id = measurements->index(row, 0).data().toInt();
            if (!used.contains(id))
                unused.append(id);
        }
        onResult(unused);
    });
}
