#include "zan/sql/databasefile.h"

#include "zan/common/filehelpers.h"
#include "zan/common/logging.h"
#include "zan/common/savefile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Zan {

namespace {

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// The file behind the connection's main database; empty for an in-memory one. Asked of SQLite itself:
// a query would be parsed at every save.
QString mainDatabaseFile(const QSqlDatabase &db)
{
    sqlite3 *connection = handleOf(db);
    const char *file = connection ? sqlite3_db_filename(connection, "main") : nullptr;
    return file ? QString::fromUtf8(file) : QString();
}

// Whether name is what firstFreeFileName gives for base below, "~new", "~new1", "~new2" ..., or one of
// SQLite's journals beside such a copy. Compared by hand: a regular expression made and compiled at
// every save cost more than the directory listing.
bool isCopyName(const QString &name, const QString &base)
{
    const QString prefix = base + QStringLiteral("~new");
    if (!name.startsWith(prefix))
        return false;
    QStringView rest = QStringView(name).mid(prefix.size());
    for (const QLatin1String journal : {QLatin1String("-journal"), QLatin1String("-wal"), QLatin1String("-shm")}) {
        if (rest.endsWith(journal)) {
            rest.chop(journal.size());
            break;
        }
    }
    if (rest.isEmpty())
        return true;
    if (rest.front() == QLatin1Char('0'))
        return false;
    return std::all_of(rest.begin(), rest.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The system's error number behind the connection's last failed file operation; 0 when there is none.
int systemErrorOf(const QSqlDatabase &db)
{
    sqlite3 *connection = handleOf(db);
    return connection ? sqlite3_system_errno(connection) : 0;
}

// True when VACUUM may run on the connection: no transaction open, no statement in progress.
bool isIdle(const QSqlDatabase &db)
{
    sqlite3 *connection = handleOf(db);
    if (!connection || !sqlite3_get_autocommit(connection))
        return false;
    for (sqlite3_stmt *statement = sqlite3_next_stmt(connection, nullptr); statement;
         statement = sqlite3_next_stmt(connection, statement)) {
        if (sqlite3_stmt_busy(statement))
            return false;
    }
    return true;
}

// Empty on success, else the error. VACUUM INTO syncs the copy as the connection syncs its commits;
// without sync, not at all.
QString vacuumInto(const QSqlDatabase &db, const QString &fileName, bool sync = true)
{
    if (!sync) {
        QSqlQuery setting(db);
        setting.setForwardOnly(true);
        if (setting.exec(QStringLiteral("PRAGMA main.synchronous;")) && setting.next()) {
            const int level = setting.value(0).toInt();
            setting.finish();
            if (setting.exec(QStringLiteral("PRAGMA main.synchronous = OFF;"))) {
                const QString error = vacuumInto(db, fileName);
                if (!setting.exec(QStringLiteral("PRAGMA main.synchronous = %1;").arg(level)))
                    qCWarning(lcSql) << "Cannot restore the connection's sync level" << level;
                return error;
            }
        }
    }
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("VACUUM INTO ?;")))
        return query.lastError().text();
    query.addBindValue(fileName);
    if (query.exec())
        return {};
    // SQLite's text says what failed ("disk I/O error"); the system's error number says why.
    const int systemError = systemErrorOf(db);
    const QString text = query.lastError().text();
    return systemError == 0 ? text : QStringLiteral("%1 (%2)").arg(text, qt_error_string(systemError));
}

// Makes a rename in the folder of fileName last: on POSIX systems a renamed entry reaches the disk
// with its folder. 0 when it is synced (or nothing is to be done), else the system's error number.
int syncFolderOf(const QString &fileName)
{
#ifdef Q_OS_UNIX
    const int folder = ::open(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return errno;
    const int error = ::fsync(folder) == 0 ? 0 : errno;
    ::close(folder);
    return error;
#else
    Q_UNUSED(fileName);
    return 0;
#endif
}

// Copies every page of source's main database into target's in one step: one transaction on the
// target, committed (and synced as target commits) once. Empty on success, else the error.
QString backupPages(sqlite3 *target, sqlite3 *source)
{
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup)
        return QString::fromUtf8(sqlite3_errmsg(target));
    int rc = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        rc = finished;
    return rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errstr(rc));
}

// Every page of source's main database into the empty file copy, which exists already; synced when
// sync is set. Empty on success, else the error.
QString backupIntoMadeFile(sqlite3 *source, const QString &copy, bool sync)
{
    sqlite3 *target = nullptr;
    QString error;
    const char *setup = sync ? "PRAGMA journal_mode = OFF; PRAGMA synchronous = FULL;"
                             : "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;";
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &target, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(target, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
        error = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QStringLiteral("out of memory");
    else
        error = backupPages(target, source);
    sqlite3_close(target);
    return error;
}

} // namespace

int removeStaleCopies(const QString &fileName)
{
    const QFileInfo file(fileName);
    const QDir folder = file.absoluteDir();
    int removed = 0;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isCopyName(name, file.fileName()))
            continue;
        if (QFile::remove(folder.filePath(name))) {
            ++removed;
            qCInfo(lcSql) << "Removed" << name << "left by an interrupted save";
        } else {
            qCWarning(lcSql) << "Cannot remove" << name << "left by an interrupted save";
        }
    }
    return removed;
}

void removeDatabaseFile(const QString &fileName)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(fileName + QLatin1String(suffix));
}

namespace {

QString copyInto(const QSqlDatabase &db, const QString &fileName, bool sync)
{
    // SQLite copies into an empty file as well. Made here, a file that cannot be made says why: SQLite,
    // which retries read-only, would report that it does not exist.
    {
        QFile target(fileName);
        if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return target.errorString();
    }
    // The connection itself copies when it can: one that holds its file locked for itself (exclusive
    // locking mode) lets no other connection read it. VACUUM fails while any statement of its
    // connection is active (a query model still fetching, say) or a transaction is open, so then a file
    // database is copied through a connection of its own. An in-memory one has no other.
    if (isIdle(db) || mainDatabaseFile(db).isEmpty())
        return vacuumInto(db, fileName, sync);
    // Statements still reading, no transaction: the connection copies its pages itself. Another
    // connection would wait out the busy timeout on a connection that holds its file for itself, and
    // fail; finishing the statements would cut off whoever still reads them.
    if (sqlite3 *connection = handleOf(db); connection && sqlite3_get_autocommit(connection))
        return backupIntoMadeFile(connection, fileName, sync);
    const QString name = QStringLiteral("vacuum_%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QString error;
    {
        QSqlDatabase own = QSqlDatabase::cloneDatabase(db, name);
        error = own.open() ? vacuumInto(own, fileName, sync) : own.lastError().text();
        own.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

} // namespace

QString copyDatabaseInto(const QSqlDatabase &db, const QString &fileName)
{
    return copyInto(db, fileName, true);
}

QString copyDatabaseIntoUnsynced(const QSqlDatabase &db, const QString &fileName)
{
    return copyInto(db, fileName, false);
}

bool isIdleConnection(const QSqlDatabase &db)
{
    return isIdle(db);
}

namespace {

// The file opened read-only by SQLite; null, with the error, when it cannot be.
sqlite3 *openReadOnly(const QString &fileName, QString *error)
{
    sqlite3 *connection = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &connection, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        return connection;
    *error = connection ? QString::fromUtf8(sqlite3_errmsg(connection)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(connection);
    return nullptr;
}

// Copies the whole of from into the new file copy and syncs it, both through SQLite's file layer: a
// descriptor of our own would do, but closing it would drop the locks that SQLite holds on the file
// for every connection of this process. Empty on success, else the error.
QString copyAndSync(sqlite3_file *from, const QString &copy)
{
    sqlite3_int64 size = 0;
    if (from->pMethods->xFileSize(from, &size) != SQLITE_OK)
        return QStringLiteral("cannot read the file's size");
    sqlite3_vfs *layer = sqlite3_vfs_find(nullptr);
    // The layer keeps the name while the file is open; made as SQLite makes a database's name.
    const QByteArray path = QFile::encodeName(copy);
    const char *name = sqlite3_create_filename(path.constData(), "", "", 0, nullptr);
    std::vector<char> storage(size_t(layer->szOsFile));
    auto *to = reinterpret_cast<sqlite3_file *>(storage.data());
    int rc = name ? layer->xOpen(layer, name, to,
                                 SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE,
                                 nullptr)
                  : SQLITE_NOMEM;
    // SQLite's own writes are pages: the unix layer writes below 128 KiB at a time.
    QByteArray buffer(int(std::min<sqlite3_int64>(size, 1 << 16)), Qt::Uninitialized);
    for (sqlite3_int64 done = 0; rc == SQLITE_OK && done < size;) {
        const int amount = int(std::min<sqlite3_int64>(size - done, buffer.size()));
        rc = from->pMethods->xRead(from, buffer.data(), amount, done);
        if (rc == SQLITE_OK)
            rc = to->pMethods->xWrite(to, buffer.constData(), amount, done);
        done += amount;
    }
    if (rc == SQLITE_OK)
        rc = to->pMethods->xSync(to, SQLITE_SYNC_NORMAL);
    if (to->pMethods)
        to->pMethods->xClose(to);
    sqlite3_free_filename(name);
    return rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errstr(rc));
}

// The copy of source, whose read transaction is open, into the new file copy: byte for byte with a
// rollback journal, else page for page. Empty on success, else the error.
QString copyOpenDatabase(sqlite3 *source, const QString &copy)
{
    sqlite3_stmt *mode = nullptr;
    bool wal = true;
    if (sqlite3_prepare_v2(source, "PRAGMA main.journal_mode;", -1, &mode, nullptr) == SQLITE_OK
        && sqlite3_step(mode) == SQLITE_ROW)
        wal = qstricmp(reinterpret_cast<const char *>(sqlite3_column_text(mode, 0)), "wal") == 0;
    sqlite3_finalize(mode);
    sqlite3_file *file = nullptr;
    if (!wal && sqlite3_file_control(source, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file
        && file->pMethods)
        return copyAndSync(file, copy);
    // Made here, so that an existing file is never written over.
    {
        QFile made(copy);
        if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return made.errorString();
    }
    return backupIntoMadeFile(source, copy, true);
}

} // namespace

QString copyDatabaseFile(const QString &fileName, const QString &copy)
{
    QString error;
    sqlite3 *source = openReadOnly(fileName, &error);
    if (!source)
        return error;
    // A read keeps the shared lock, and with it every writer out, until the transaction ends.
    if (sqlite3_exec(source, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(source));
        sqlite3_close(source);
        return error;
    }
    error = copyOpenDatabase(source, copy);
    sqlite3_exec(source, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(source);
    return error;
}

QString replaceDatabaseFileBy(QSqlDatabase db, const QString &copy)
{
    if (!handleOf(db))
        return QStringLiteral("not an SQLite connection");
    if (!isIdle(db))
        return QStringLiteral("the connection is busy");
    const QString file = mainDatabaseFile(db);
    if (file.isEmpty())
        return QStringLiteral("an in-memory database has no file");
    QString reason;
    if (!renameOver(copy, file, &reason))
        return reason;
    if (const int error = syncFolderOf(file))
        qCWarning(lcSql) << "Cannot sync the folder of" << file << "after replacing it:" << qt_error_string(error);
    // The connection still reads the old file, which is gone: it opens the new one by the same name,
    // with the same options. Closing finalises its statements: a query kept on it works again once
    // given its statement anew (QSqlQuery::exec with the text, or prepare).
    db.close();
    if (!db.open())
        return db.lastError().text();
    return {};
}

namespace {

// The last committed state of db's file when the connection cannot read it: a write the system refused
// (a file it may no longer change) leaves a journal that SQLite cannot roll back in place, and every
// read fails after it. The file's bytes and its journals are copied, and the copy, which may be written,
// is rolled back by SQLite on opening. Empty on success, else the error.
QString copyFileRolledBack(const QSqlDatabase &db, const QString &copy)
{
    sqlite3 *connection = handleOf(db);
    sqlite3_file *file = nullptr;
    if (!connection || sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK
        || !file || !file->pMethods)
        return QStringLiteral("the database file is not open");
    QString error = copyAndSync(file, copy);
    if (!error.isEmpty())
        return error;
    const QString source = mainDatabaseFile(db);
    for (const char *suffix : {"-journal", "-wal"}) {
        const QString journal = source + QLatin1String(suffix);
        if (QFile::exists(journal) && !QFile::copy(journal, copy + QLatin1String(suffix)))
            return QStringLiteral("cannot copy %1").arg(journal);
    }
    sqlite3 *target = nullptr;
    QByteArray check;
    const auto firstColumn = [](void *out, int, char **values, char **) {
        if (values && values[0] && static_cast<QByteArray *>(out)->isEmpty())
            *static_cast<QByteArray *>(out) = values[0];
        return 0;
    };
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &target, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(target, "PRAGMA quick_check;", firstColumn, &check, nullptr)
            != SQLITE_OK)
        error = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QStringLiteral("out of memory");
    else if (check != "ok")
        error = QStringLiteral("the copy does not check: %1").arg(QString::fromUtf8(check));
    sqlite3_close(target);
    return error;
}

} // namespace

bool writeDatabaseToFile(QSqlDatabase db, const QString &fileName)
{
    // Nothing else writes to fileName now: siblings by the save's names are what killed saves left.
    removeStaleCopies(fileName);
    const QString copy = firstFreeFileName(fileName, QStringLiteral("~new"), QStringLiteral("~new%1"));
    QString error = copyDatabaseInto(db, copy);
    // Only a source the connection cannot read is copied as a file; a target that cannot be written is
    // reported as it is.
    if (!error.isEmpty() && !mainDatabaseFile(db).isEmpty()
        && !QSqlQuery(db).exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        qCWarning(Zan::lcSql) << "Cannot read the database through its connection:" << error << "- copying its file";
        removeDatabaseFile(copy);
        error = copyFileRolledBack(db, copy);
    }
    if (!error.isEmpty()) {
        qCWarning(Zan::lcSql) << "Failed saving db:" << error;
        removeDatabaseFile(copy);
        return false;
    }
    QString reason;
    if (!renameOver(copy, fileName, &reason)) {
        qCCritical(Zan::lcSql) << "Failed renaming file to" << fileName << ":" << reason;
        return false;
    }
    return true;
}

} // namespace Zan
