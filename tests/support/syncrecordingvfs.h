#pragma once

#include <QHash>
#include <QString>

#include <sqlite3.h>

#include <cstring>

// SQLite's default file layer with a record of what reached the disk: per file, how often it was
// synced and whether a write or truncation came after its last sync. Told to, it refuses every write
// and truncation of the files by one name, as the system refuses them for a file it may no longer change
// (an immutable file): the whole file, not one statement; its journals are other files. It is the
// default while it lives, so it sees the connections opened after it was made (a connection keeps the
// layer it opened with).
class SyncRecordingVfs
{
public:
    struct Record
    {
        int syncs = 0;
        bool unsyncedChange = false;
    };

    SyncRecordingVfs()
    {
        m_real = sqlite3_vfs_find(nullptr);
        m_vfs = *m_real;
        m_vfs.zName = "sync_recording";
        m_vfs.szOsFile = int(sizeof(File)) + m_real->szOsFile;
        m_vfs.pAppData = this;
        m_vfs.xOpen = &open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~SyncRecordingVfs()
    {
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(m_real, 1);
    }
    SyncRecordingVfs(const SyncRecordingVfs &) = delete;
    SyncRecordingVfs &operator=(const SyncRecordingVfs &) = delete;

    // The record of the file, by the path SQLite opened it by; empty when it was never written.
    Record record(const QString &path) const { return m_records.value(path); }
    void clear() { m_records.clear(); }
    // fileName: the last part of the path, such as "working.db"; empty refuses nothing.
    void refuseWritesTo(const QString &fileName) { m_refused = fileName; }

private:
    struct File
    {
        sqlite3_file base;
        SyncRecordingVfs *owner;
        QString *path;
        sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
    };

    static File *asFile(sqlite3_file *file) { return reinterpret_cast<File *>(file); }
    static sqlite3_file *real(sqlite3_file *file) { return asFile(file)->real(); }
    static Record &recordOf(sqlite3_file *file) { return asFile(file)->owner->m_records[*asFile(file)->path]; }
    static bool refused(sqlite3_file *file)
    {
        const QString &refused = asFile(file)->owner->m_refused;
        return !refused.isEmpty() && asFile(file)->path->endsWith(QLatin1Char('/') + refused);
    }

    static int open(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
    {
        auto *self = static_cast<SyncRecordingVfs *>(vfs->pAppData);
        File *shim = asFile(file);
        std::memset(shim, 0, sizeof(File));
        const int rc = self->m_real->xOpen(self->m_real, name, shim->real(), flags, outFlags);
        if (rc != SQLITE_OK || !shim->real()->pMethods) {
            shim->base.pMethods = nullptr;
            return rc;
        }
        shim->owner = self;
        shim->path = new QString(name ? QString::fromUtf8(name) : QString());
        shim->base.pMethods = &m_methods;
        return rc;
    }
    // The real file's methods for every call this layer does not record.
    static const sqlite3_io_methods *realMethods(sqlite3_file *file) { return real(file)->pMethods; }

    static int close(sqlite3_file *file)
    {
        const int rc = realMethods(file)->xClose(real(file));
        delete asFile(file)->path;
        return rc;
    }
    static int write(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
    {
        if (refused(file))
            return SQLITE_IOERR_WRITE;
        recordOf(file).unsyncedChange = true;
        return realMethods(file)->xWrite(real(file), data, amount, offset);
    }
    static int truncate(sqlite3_file *file, sqlite3_int64 size)
    {
        if (refused(file))
            return SQLITE_IOERR_TRUNCATE;
        recordOf(file).unsyncedChange = true;
        return realMethods(file)->xTruncate(real(file), size);
    }
    static int sync(sqlite3_file *file, int flags)
    {
        const int rc = realMethods(file)->xSync(real(file), flags);
        if (rc == SQLITE_OK) {
            Record &record = recordOf(file);
            ++record.syncs;
            record.unsyncedChange = false;
        }
        return rc;
    }

    sqlite3_vfs *m_real = nullptr;
    sqlite3_vfs m_vfs{};
    // Every call goes to the real file; writes, truncations and syncs are recorded on the way.
    static inline const sqlite3_io_methods m_methods = {
        3,
        &close,
        [](sqlite3_file *f, void *data, int amount, sqlite3_int64 offset) {
            return realMethods(f)->xRead(real(f), data, amount, offset);
        },
        &write,
        &truncate,
        &sync,
        [](sqlite3_file *f, sqlite3_int64 *size) { return realMethods(f)->xFileSize(real(f), size); },
        [](sqlite3_file *f, int lock) { return realMethods(f)->xLock(real(f), lock); },
        [](sqlite3_file *f, int lock) { return realMethods(f)->xUnlock(real(f), lock); },
        [](sqlite3_file *f, int *out) { return realMethods(f)->xCheckReservedLock(real(f), out); },
        [](sqlite3_file *f, int op, void *arg) { return realMethods(f)->xFileControl(real(f), op, arg); },
        [](sqlite3_file *f) { return realMethods(f)->xSectorSize(real(f)); },
        [](sqlite3_file *f) { return realMethods(f)->xDeviceCharacteristics(real(f)); },
        [](sqlite3_file *f, int region, int size, int extend, void volatile **out) {
            return realMethods(f)->xShmMap(real(f), region, size, extend, out);
        },
        [](sqlite3_file *f, int offset, int n, int flags) { return realMethods(f)->xShmLock(real(f), offset, n, flags); },
        [](sqlite3_file *f) { realMethods(f)->xShmBarrier(real(f)); },
        [](sqlite3_file *f, int deleteFlag) { return realMethods(f)->xShmUnmap(real(f), deleteFlag); },
        [](sqlite3_file *f, sqlite3_int64 offset, int amount, void **out) {
            return realMethods(f)->xFetch(real(f), offset, amount, out);
        },
        [](sqlite3_file *f, sqlite3_int64 offset, void *p) { return realMethods(f)->xUnfetch(real(f), offset, p); },
    };
    QHash<QString, Record> m_records;
    QString m_refused;
};
