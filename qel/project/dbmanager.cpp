#include "qel/project/dbmanager.h"
#include "qel/project/dbmanager_p.h"

#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/binarypresetlistsqlmodel.h"
#include "qel/project/demodevicesingletontable.h"
#include "qel/project/measurementlistmodel.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectdefaults.h"
#include "qel/project/projectdbcontext.h"
#include "qel/project/projectschema.h"
#include "qel/project/projectsettings.h"
#include "qel/project/projectsignature.h"
#include "zan/binary/binaryconverter.h"
#include "zan/common/exception.h"
#include "zan/common/filehelpers.h"
#include "zan/common/savefile.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/sql/databasecheck.h"
#include "zan/sql/databasefile.h"
#include "zan/sql/transaction.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QVector>

#include <algorithm>
#include <limits>
#include <optional>

namespace Qel {

bool DbManagerDetail::execOrWarn(QSqlQuery &query, const QString &statement)
{
    if (query.exec(statement))
        return true;
    qCWarning(lcProject) << "Project database statement failed:" << statement << "->" << query.lastError().text();
    return false;
}

using DbManagerDetail::execOrWarn;
using DbManagerDetail::OwnConnection;
using DbManagerDetail::writeWithoutJournal;

namespace {

const QString AttachedSchema = QStringLiteral("loadme");

// The first column of the first row; nothing when the statement fails or gives no row.
std::optional<QVariant> selectValue(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(statement) || !query.next())
        return std::nullopt;
    return query.value(0);
}


// The states that the tables and the version decide, in the database schema of db.
DbManager::FileState structuralState(const QSqlDatabase &db, const QString &schema)
{
    const QStringList tables = tablesIn(db, schema);
    for (const ProjectTable &table : projectTables()) {
        if (!tables.contains(table.name)) {
            if (table.required)
                return DbManager::NotReadable;
            continue;
        }
        if (table.singleton) {
            const auto rows = selectValue(db, QStringLiteral("SELECT count(*) FROM %1.%2;").arg(schema, table.name));
            if (!rows || rows->toLongLong() > 1)
                return DbManager::NotReadable;
        }
    }
    if (!columnsOf(db, schema, QStringLiteral("project_settings")).contains(QStringLiteral("file_version")))
        return DbManager::OldOrDemoVersion;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT file_version FROM %1.project_settings ORDER BY rowid LIMIT 1;").arg(schema)))
        return DbManager::NotReadable;
    if (!query.next() || query.value(0).isNull())
        return DbManager::OldOrDemoVersion;
    bool isNumber = false;
    const qint64 version = query.value(0).toLongLong(&isNumber);
    if (!isNumber || version < 1)
        return DbManager::OldOrDemoVersion;
    return version > ProjectFileVersion ? DbManager::NewerVersion : DbManager::Okay;
}

// Tables and columns of an attached file that a read does not copy, one warning each: data of a newer
// program that this one drops.
void logLeftOut(const QSqlDatabase &db, const QStringList &attachedTables, const QString &path)
{
    for (const QString &table : attachedTables) {
        if (table.startsWith(QLatin1String("sqlite_")))
            continue; // SQLite's own, such as the AUTOINCREMENT counters
        const auto known = std::find_if(projectTables().begin(), projectTables().end(),
                                        [&](const ProjectTable &t) { return t.name == table; });
        if (known == projectTables().end()) {
            qCWarning(lcProject) << "Reading" << path << "leaves out table" << table;
            continue;
        }
        for (const QString &column : columnsOf(db, AttachedSchema, table)) {
            const bool copied = std::any_of(known->columns.begin(), known->columns.end(),
                                            [&](const ProjectColumn &c) { return c.name == column; });
            if (!copied)
                qCWarning(lcProject) << "Reading" << path << "leaves out column" << table << "." << column;
        }
    }
}

// The presets' part of the file state, from the list that has just built every stored preset (so
// that opening a file builds each preset once).
DbManager::FileState presetState(const PresetListSqlModel *presets)
{
    if (!presets || presets->lastError().isValid())
        return DbManager::NotReadable;
    for (int row = 0; row < presets->rowCount(); ++row) {
        if (!presets->presetLoads(row))
            return DbManager::InvalidPresets;
    }
    return DbManager::Okay;
}

// The project's rows, listed as sqlite_master lists them.
QStringList schemaOf(const QSqlDatabase &db, const QString &schema)
{
    QStringList entries;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("SELECT type, name, tbl_name, sql FROM %1.sqlite_master ORDER BY type, name;").arg(schema))) {
        while (query.next())
            entries << QStringLiteral("%1|%2|%3|%4").arg(query.value(0).toString(), query.value(1).toString(),
                                                         query.value(2).toString(), query.value(3).toString());
    }
    return entries;
}

// Whether copying the attached file page for page gives what copying its rows gives: the same tables,
// columns and indexes, the current version and the single rows where the reads put them.
bool isCopyOfTheSameKind(const QSqlDatabase &db)
{
    if (schemaOf(db, AttachedSchema) != schemaOf(db, QStringLiteral("main")))
        return false;
    const auto version = selectValue(db, QStringLiteral("SELECT file_version FROM loadme.project_settings ORDER BY rowid "
                                                        "LIMIT 1;"));
    if (!version || version->toLongLong() != ProjectFileVersion)
        return false;
    for (const ProjectTable &table : projectTables()) {
        if (!table.singleton)
            continue;
        const auto misplaced = selectValue(db, QStringLiteral("SELECT count(*) FROM loadme.%1 WHERE rowid <> 1;").arg(table.name));
        if (!misplaced || misplaced->toLongLong() != 0)
            return false;
    }
    return true;
}

// The working project's next content: the file at path copied whole into a new file beside
// workingFile. Copying every row again cost most of a read, and copying the pages into the working
// file itself journalled and synced all of its old pages; the copy is put in place by a rename. The numbers AUTOINCREMENT gives next stay
// above those given before, as a copy of the rows leaves them. The copy is synced when this returns;
// its name, or empty with nothing left behind when it cannot be made.
QString wholeCopyOf(const QSqlDatabase &db, const QString &path, const QString &workingFile)
{
    QVector<QPair<QString, qint64>> sequences;
    if (tablesIn(db, QStringLiteral("main")).contains(QStringLiteral("sqlite_sequence"))) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT name, seq FROM main.sqlite_sequence;")))
            return {};
        while (query.next())
            sequences.append({query.value(0).toString(), query.value(1).toLongLong()});
    }
    const QString copy = Zan::firstFreeFileName(workingFile, QStringLiteral("~new"), QStringLiteral("~new%1"));
    QString error = Zan::copyDatabaseFile(path, copy);
    bool ok = false;
    if (error.isEmpty()) {
        OwnConnection connection(copy);
        QSqlDatabase target = connection.db();
        // The copy is synced; raising the counters changes a page (and syncs it) only when one was
        // given beyond the file's.
        error = connection.isOpen() ? QString() : target.lastError().text();
        if (error.isEmpty())
            error = writeWithoutJournal(target) ? QString() : target.lastError().text();
        ok = error.isEmpty() && Zan::inTransaction(target, [&] {
            QSqlQuery query(target);
            for (const auto &sequence : sequences) {
                query.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ? AND seq < ?;"));
                query.addBindValue(sequence.second);
                query.addBindValue(sequence.first);
                query.addBindValue(sequence.second);
                if (!query.exec())
                    return false;
                query.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? WHERE NOT EXISTS "
                                             "(SELECT 1 FROM sqlite_sequence WHERE name = ?);"));
                query.addBindValue(sequence.first);
                query.addBindValue(sequence.second);
                query.addBindValue(sequence.first);
                if (!query.exec())
                    return false;
            }
            return seedMeasurementIds(target, QStringLiteral("main"));
        });
    }
    if (!ok) {
        qCWarning(lcProject) << "Cannot copy" << path << "whole, copying its rows:"
                             << (error.isEmpty() ? QStringLiteral("cannot raise its id counters") : error);
        Zan::removeDatabaseFile(copy);
        return {};
    }
    return copy;
}

bool attachForReading(QSqlDatabase &db, const QString &path)
{
    QSqlQuery attach(db);
    if (attach.prepare(QStringLiteral("ATTACH DATABASE ? AS loadme;"))) {
        attach.addBindValue(path);
        if (attach.exec())
            return true;
    }
    qCWarning(lcProject) << "Cannot read project" << path << ":" << attach.lastError().text();
    return false;
}

void detachAfterReading(QSqlDatabase &db, const QString &path)
{
    // Fails while a statement on the attached file is still active; every one is finished before.
    QSqlQuery detach(db);
    if (!detach.exec(QStringLiteral("DETACH DATABASE loadme;")))
        qCWarning(lcProject) << "Cannot detach" << path << ":" << detach.lastError().text();
}

int readonlyConnectionNumber()
{
    static int n = 0;
    return ++n;
}

// "project" while no other working project holds it, else a name of its own: a second connection of
// the same name would take the first one's place, and every query of the first project would fail.
QString projectConnectionName()
{
    const QString first = QStringLiteral("project");
    if (!QSqlDatabase::contains(first))
        return first;
    static int n = 1;
    QString name;
    do
        name = QStringLiteral("project_%1").arg(++n);
    while (QSqlDatabase::contains(name));
    return name;
}

} // namespace

Zan::DeviceSpecMini DbManager::VerifyResult::toDeviceSpecMini() const
{
    return {vendorId, deviceTypeId, {modelId}};
}

DbManager::DbManager(const DCRUniversal *repository, QString connectionName, QString fileName)
    : m_repository(repository), m_connectionName(std::move(connectionName)), m_fileName(std::move(fileName))
{
}

DbManager::~DbManager()
{
    // Every holder of the connection goes before the connection.
    delete m_settings;
    delete m_demoDevice;
    delete m_presets;
    delete m_measurements;
    delete m_extraMeasurements;
    database().close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<DbManager> DbManager::makeProjectDbManager(const DCRUniversal *repository, const QString &fileName)
{
    std::unique_ptr<DbManager> manager(new DbManager(repository, projectConnectionName(), fileName));
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    manager->openAndCheck(false);
    return manager;
}

std::unique_ptr<DbManager> DbManager::makeReadonlyDbManager(const DCRUniversal *repository, const QString &fileName)
{
    std::unique_ptr<DbManager> manager(
        new DbManager(repository, QStringLiteral("readonly_project_%1").arg(readonlyConnectionNumber()), fileName));
    manager->openAndCheck(true);
    return manager;
}

QString DbManager::standardProjectFnam()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("project"));
}

void DbManager::openAndCheck(bool readOnly)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(m_fileName);
    // Without it a missing file would be created, and reported as unreadable instead of unopenable.
    if (readOnly)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        qCWarning(lcProject) << "Cannot open project database" << m_fileName << ":" << db.lastError().text();
        m_fileState = CannotBeOpened;
        return;
    }
    // Before anything is read or written: a damaged file's rows may read without an error, and a damaged
    // working database would carry the damage into every save.
    if (const Zan::DatabaseFindings findings = Zan::quickCheck(db); !findings.isSound()) {
        qCWarning(lcProject) << "Project database" << m_fileName << "fails its check:" << findings.text;
        m_context = std::make_shared<ProjectDbContext>(nullptr, nullptr);
        m_fileState = NotReadable;
        return;
    }
    bool migrated = true;
    if (!readOnly) {
        const auto tableCount = selectValue(db, QStringLiteral("SELECT count(*) FROM sqlite_master;"));
        const bool fresh = tableCount && tableCount->toLongLong() == 0;
        if ((fresh || structuralState(db, QStringLiteral("main")) == Okay) && !createOrMigrateProjectSchema(db)) {
            qCWarning(lcProject) << "Cannot create or update project database" << m_fileName;
            migrated = false;
        }
    }
    // A migration that rolled back leaves an older schema, which later queries would fail on.
    const FileState structural = migrated ? structuralState(db, QStringLiteral("main")) : NotReadable;
    createTableObjects(readOnly);
    m_fileState = structural == Okay && m_repository ? presetState(m_presets) : structural;
}

void DbManager::createTableObjects(bool readOnly)
{
    const QStringList tables = tablesIn(database(), QStringLiteral("main"));
    if (tables.contains(QStringLiteral("project_settings")))
        m_settings = new ProjectSettings(database(), this);
    if (tables.contains(QStringLiteral("demo_device")))
        m_demoDevice = new DemoDeviceSingletonTable(database(), this);
    if (tables.contains(QStringLiteral("measurements")))
        m_measurements = new DefaultFlatMeasurementListModel(database(), this);
    if (tables.contains(QStringLiteral("extra_measurements")))
        m_extraMeasurements = new MeasurementListModel(database(), QStringLiteral("extra_measurements"), this);
    m_context = std::make_shared<ProjectDbContext>(m_settings, m_measurements);
    if (tables.contains(QStringLiteral("presets")))
        // A file only read is mostly opened for its catalogue and its state, which need no trees.
        m_presets = new PresetListSqlModel(database(), m_repository, m_context, this,
                                           readOnly ? PresetListSqlModel::Trees::OnDemand
                                                    : PresetListSqlModel::Trees::Kept);
}

DbManager::VerifyResult DbManager::verifyFile(const DCRUniversal *repository, const QString &fileName)
{
    VerifyResult result;
    try {
        const auto manager = makeReadonlyDbManager(repository, fileName);
        result.fileState = manager->fileState();
        const ProjectSettings *settings = manager->projectSettings();
        if (result.fileState == CannotBeOpened || result.fileState == NotReadable || !settings)
            return result;
        result.vendorId = settings->vendorId();
        result.deviceTypeId = settings->deviceTypeId();
        result.modelId = settings->modelId();
        result.fileVersion = manager->getFileVersion();
        result.deviceName = projectDeviceName(settings, false);
        result.presetCount = selectValue(manager->database(), QStringLiteral("SELECT count(*) FROM presets;"))
                                 .value_or(QVariant(0))
                                 .toInt();
    } catch (const std::exception &e) {
        qCWarning(lcProject) << "Cannot verify" << fileName << ":" << e.what();
        result.fileState = NotReadable;
    }
    return result;
}

QString DbManager::statusAsText(FileState state)
{
    switch (state) {
    case Okay:
        return tr("Okay");
    case OldOrDemoVersion:
        return tr("Project from very old or demo version");
    case NotReadable:
        return tr("Not readable");
    case InvalidPresets:
        return tr("Contains invalid presets");
    case CannotBeOpened:
        return tr("Cannot be opened");
    case NewerVersion:
        return tr("Project from newer application version");
    }
    return {};
}

int DbManager::getFileVersion() const
{
    if (!m_settings)
        return 0;
    // toInt() would give 0 or a wrapped number for a version beyond int's range.
    const qint64 version = m_settings->fileVersion();
    return int(qBound<qint64>(std::numeric_limits<int>::min(), version, std::numeric_limits<int>::max()));
}

QSqlDatabase DbManager::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool DbManager::hasBinaryPresets() const
{
    return selectValue(database(), QStringLiteral("SELECT EXISTS (SELECT 1 FROM binary_presets);"))
        .value_or(QVariant(false))
        .toBool();
}

std::unique_ptr<BinaryPresetListSqlModel> DbManager::buildBinaryPresetModel() const
{
    return hasBinaryPresets() ? std::make_unique<BinaryPresetListSqlModel>(database()) : nullptr;
}

bool DbManager::verifyDddSignature() const
{
    if (!m_settings)
        return false;
    const QByteArray stored = m_settings->dddSignature();
    if (stored.isEmpty())
        return false;
    const std::optional<QByteArray> computed = computeProjectSignature(database(), projectSignatureKey());
    return computed && signaturesEqual(*computed, stored);
}

const Zan::PresetDescription *DbManager::kepPresetDescription() const
{
    return m_repository && m_settings ? m_repository->kepDescriptionByDeviceId(m_settings->deviceTypeId()) : nullptr;
}

std::shared_ptr<Zan::PresetContext> DbManager::presetContext() const
{
    return m_context;
}

const Zan::AmplifierCharacteristic *DbManager::amplifierCharacteristic() const
{
    return m_context->amplifierCharacteristic();
}

void DbManager::reloadModels()
{
    if (m_settings)
        m_settings->clearCache();
    if (m_demoDevice)
        m_demoDevice->clearCache();
    m_context->reload();
    reloadTableModels();
}

void DbManager::reloadTableModels()
{
    if (m_measurements)
        m_measurements->reload();
    if (m_extraMeasurements)
        m_extraMeasurements->reload();
    // The presets' reports read the measurements through the context: they come last.
    if (m_presets)
        m_presets->select();
}

bool DbManager::readProject(const QString &path)
{
    // ATTACH would create a missing file.
    if (!QFileInfo(path).isFile()) {
        qCWarning(lcProject) << "Cannot read project" << path << ": no such file";
        return false;
    }
    // Copies that killed saves of this file, or reads into the working project, left beside them.
    Zan::removeStaleCopies(path);
    const bool inFile = m_fileName != QLatin1String(":memory:") && QFileInfo(m_fileName).isFile();
    if (inFile)
        Zan::removeStaleCopies(m_fileName);
    QSqlDatabase db = database();
    if (!attachForReading(db, path))
        return false;
    bool ok = false;
    const Zan::DatabaseFindings findings = Zan::quickCheck(db, AttachedSchema);
    if (!findings.isSound())
        qCWarning(lcProject) << "Refusing damaged project file" << path << ":" << findings.text;
    const FileState state = findings.isSound() ? structuralState(db, AttachedSchema) : NotReadable;
    bool attached = true;
    if (state == Okay && inFile && isCopyOfTheSameKind(db) && Zan::isIdleConnection(db)) {
        const QString copy = wholeCopyOf(db, path, m_fileName);
        if (!copy.isEmpty()) {
            // The working connection is opened again on the copy; the attached file goes with it.
            detachAfterReading(db, path);
            attached = false;
            const QString error = Zan::replaceDatabaseFileBy(db, copy);
            ok = error.isEmpty();
            if (!ok) {
                qCWarning(lcProject) << "Cannot put the copy of" << path << "in place, copying its rows:" << error;
                Zan::removeDatabaseFile(copy);
                attached = attachForReading(db, path);
            }
        }
    }
    if (state != Okay) {
        qCWarning(lcProject) << "Cannot read project" << path << ":" << statusAsText(state);
    } else if (!ok && attached && db.transaction()) {
        {
            const QStringList attachedTables = tablesIn(db, AttachedSchema);
            logLeftOut(db, attachedTables, path);
            QSqlQuery query(db);
            ok = true;
            for (const ProjectTable &table : projectTables()) {
                ok = ok && execOrWarn(query, QStringLiteral("DELETE FROM main.%1;").arg(table.name));
                if (!ok)
                    break;
                if (!attachedTables.contains(table.name)) {
                    if (table.singleton)
                        ok = execOrWarn(query, QStringLiteral("INSERT INTO main.%1 (id) VALUES (1);").arg(table.name));
                    continue;
                }
                // Columns missing on either side take their defaults; a list without an id column keeps
                // its rows' numbers (the rowid), which presets may name.
                QStringList targets, sources;
                const QStringList attachedColumns = columnsOf(db, AttachedSchema, table.name);
                for (const ProjectColumn &column : table.columns) {
                    const bool isId = column.name == QLatin1String("id");
                    if (table.singleton && isId)
                        continue;
                    if (attachedColumns.contains(column.name)) {
                        targets << column.name;
                        sources << column.name;
                    } else if (isId) {
                        targets << column.name;
                        sources << QStringLiteral("rowid");
                    }
                }
                const QString targetList = targets.join(QStringLiteral(", "));
                const QString sourceList = sources.join(QStringLiteral(", "));
                ok = table.singleton
                    ? execOrWarn(query, QStringLiteral("INSERT INTO main.%1 (id, %2) SELECT 1, %3 FROM loadme.%1 "
                                                       "ORDER BY rowid LIMIT 1;")
                                            .arg(table.name, targetList, sourceList))
                    : execOrWarn(query, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM loadme.%1 ORDER BY "
                                                       "rowid;")
                                            .arg(table.name, targetList, sourceList));
            }
            ok = ok && seedMeasurementIds(db, QStringLiteral("main"));
            ok = ok
                && execOrWarn(query,
                              QStringLiteral("UPDATE main.project_settings SET file_version = %1;").arg(ProjectFileVersion));
            query.finish();
        }
        if (!(ok && db.commit())) {
            db.rollback();
            ok = false;
        }
    }
    if (attached)
        detachAfterReading(db, path);
    reloadModels();
    if (ok) {
        // The caller learns of presets the file holds but this program cannot build.
        m_fileState = presetState(m_presets);
        if (m_fileState != Okay)
            qCWarning(lcProject) << "Read project" << path << ":" << statusAsText(m_fileState);
    }
    return ok;
}

bool DbManager::writeProject(const QString &path)
{
    return Zan::writeDatabaseToFile(database(), path);
}

bool DbManager::clearDb()
{
    QSqlDatabase db = database();
    if (!db.transaction())
        return false;
    bool ok = true;
    {
        QSqlQuery query(db);
        for (const char *table : {"presets", "binary_presets", "measurements", "extra_measurements"})
            ok = ok && execOrWarn(query, QStringLiteral("DELETE FROM %1;").arg(QLatin1String(table)));
    }
    const bool committed = ok && db.commit();
    if (!committed)
        db.rollback();
    reloadTableModels();
    if (!committed)
        return false;
    // The single rows are reset, never deleted: later writes to them would go nowhere.
    ok = m_demoDevice && m_demoDevice->setAll(QStringLiteral("-"), false, false, false);
    ok = m_settings
        && m_settings->setBatch({{QStringLiteral("model_name"), QStringLiteral("")},
                                 {QStringLiteral("model_id"), int(defaultModelIdForVendor(m_settings->vendorId()))},
                                 {QStringLiteral("revision"), 0},
                                 {QStringLiteral("is_standalone"), 1}})
        && ok;
    return ok;
}

bool DbManager::setDeviceTypeId(Zan::DeviceTypeId deviceTypeId)
{
    return m_settings && m_settings->setDeviceTypeId(deviceTypeId);
}

bool DbManager::setDeviceConfiguration(const QJsonObject &configuration)
{
    return m_settings && m_settings->setDeviceConfiguration(configuration);
}

} // namespace Qel
