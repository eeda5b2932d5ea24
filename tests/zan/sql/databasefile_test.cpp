/*
 * Exercises saving a live SQLite connection to a file, copying a database file, replacing the file
 * under an open connection, and removing copies that a killed save left. The tests share a fixture
 * with a source database of known rows, and judge results by reopening the written file or by
 * comparing the target's bytes with what was there before. The save goes through a sibling named
 * after the target with "~new", so most tests also look for such siblings afterwards. Failures are
 * provoked with real system limits: a read-only folder, a file size limit, a directory in the
 * target's place.
 */
#include "zan/sql/databasefile.h"

#include "support/filesizelimit.h"
#include "support/logcapture.h"
#include "support/sqltestconnection.h"

#include <QDir>
#include <QElapsedTimer>
#include <cerrno>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// More than the 255 rows that QSqlQueryModel fetches at first from SQLite, so a model over the
// table still has rows to fetch, and enough data to overrun the size limit used below.
constexpr int sourceRows = 300;

// Takes from the calling thread, while it lives, root's right to write where permissions forbid it.
class WithoutPermissionOverride
{
public:
    // If either system call fails, m_reduced stays false and the destructor leaves the
    // capabilities alone.
    WithoutPermissionOverride()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // Version 3 of the interface splits the capability sets over two structures, and capset
        // reads both, so both are carried over.
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // Only the effective bit is cleared. The capability stays in the permitted set, without
        // which the destructor could not raise it again.
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        m_reduced = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutPermissionOverride()
    {
        if (m_reduced)
            syscall(SYS_capset, &m_header, m_saved);
    }
    // A copy would restore the capabilities when it died, while the original still counts on them
    // being reduced.
    WithoutPermissionOverride(const WithoutPermissionOverride &) = delete;
    WithoutPermissionOverride &operator=(const WithoutPermissionOverride &) = delete;

private:
    // A process id of 0 means the calling thread.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_reduced = false;
};

QByteArray contentOf(const QString &fileName)
{
    // A file that cannot be opened reads as empty, so comparisons with it need non-empty expected
    // content to mean anything.
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &fileName, const QByteArray &content)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Sibling copies left in a folder.
QStringList leftovers(const QString &folder)
{
    // The pattern is wider than the save's naming rule and also finds journals. Hidden and System
    // make entries count that a plain listing would pass over.
    return QDir(folder).entryList({QStringLiteral("*~new*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Gives a test its own temporary folder with a filled source database in it, and the two checks
// that most tests end with: a complete copy, or an untouched target.
class WriteDatabaseToFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(source.exec(QStringLiteral("CREATE TABLE data (id INTEGER PRIMARY KEY, text TEXT)")));
        // The recursive query counts from 1 to sourceRows, and printf pads each number with zeros
        // to 200 characters, so the ids run without gaps and the table spans many pages.
        ASSERT_TRUE(source.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                               "WHERE i < %1) INSERT INTO data SELECT i, printf('%0200d', i) FROM n")
                                    .arg(sourceRows)));
    }

    // The file holds the source's rows, and SQLite's own tool finds it sound.
    void expectCompleteCopy(const QString &fileName)
    {
        {
            // This connection is closed at the end of the block, before the command-line tool
            // opens the same file.
            SqlTestConnection copy(fileName, QStringLiteral("QSQLITE_OPEN_READONLY"));
            EXPECT_EQ(copy.value(QStringLiteral("SELECT count(*) FROM data")).toInt(), sourceRows)
                << fileName.toStdString();
        }
        // GTEST_SKIP returns from this helper only. The calling test goes on after it and is
        // reported as skipped unless something fails.
        const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (sqlite3.isEmpty())
            GTEST_SKIP() << "the sqlite3 command-line tool is not installed: the written file's integrity is not "
                            "checked";
        QProcess tool;
        // For a sound database integrity_check prints the single line "ok"; otherwise it lists the
        // problems.
        tool.start(sqlite3, {fileName, QStringLiteral("PRAGMA integrity_check")});
        ASSERT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.readAllStandardOutput().trimmed(), QByteArray("ok"))
            << tool.readAllStandardError().toStdString();
    }

    // A failed write leaves the target as it was and no copy beside it.
    void expectUntouched(const QString &target, const QByteArray &before)
    {
        EXPECT_EQ(contentOf(target), before);
        const QStringList left = leftovers(QFileInfo(target).path());
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }

    // The order matters: source takes its path from dir, and members are destroyed in reverse, so
    // the connection closes before the folder is deleted.
    QTemporaryDir dir;
    SqlTestConnection source{dir.filePath(QStringLiteral("source.db"))};
};

TEST_F(WriteDatabaseToFileTest, WritesAnAbsentTarget)
{
    const QString target = dir.filePath(QStringLiteral("project.jovp"));
    EXPECT_TRUE(Zan::writeDatabaseToFile(source.db(), target));
    EXPECT_TRUE(leftovers(dir.path()).isEmpty());
    expectCompleteCopy(target);
}

// Siblings by the save's own names are what saves killed midway left (a later save is the first to see
// them): they go, and the target is replaced.
TEST_F(WriteDatabaseToFileTest, ReplacesAPresentTargetAndRemovesWhatKilledSavesLeft)
{
    const QString target = dir.filePath(QStringLiteral("project.jovp"));
    ASSERT_TRUE(writeFile(target, "old project"));
    for (const char *left : {"~new", "~new2", "~new2-journal"})
        ASSERT_TRUE(writeFile(target + QLatin1String(left), "cut off"));

    EXPECT_TRUE(Zan::writeDatabaseToFile(source.db(), target));
    EXPECT_TRUE(leftovers(dir.path()).isEmpty()) << leftovers(dir.path()).join(' ').toStdString();
    expectCompleteCopy(target);
}

TEST_F(WriteDatabaseToFileTest, WritesToAPathWithDoubleQuotes)
{
    // A path placed between double quotes in an SQL statement would end at its first inner quote,
    // so both the folder and the file name carry some.
    const QString folder = dir.filePath(QStringLiteral("a \"quoted\" folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/say \"hi\".jovp");
    ASSERT_TRUE(writeFile(target, "old project"));

    EXPECT_TRUE(Zan::writeDatabaseToFile(source.db(), target));
    EXPECT_TRUE(leftovers(folder).isEmpty());
    expectCompleteCopy(target);
}

TEST_F(WriteDatabaseToFileTest, WritesWhileAQueryModelIsStillFetching)
{
    QSqlQueryModel model;
    model.setQuery(QStringLiteral("SELECT * FROM data"), source.db());
    ASSERT_TRUE(model.canFetchMore()); // its statement stays active on the connection

    const QString target = dir.filePath(QStringLiteral("project.jovp"));
    EXPECT_TRUE(Zan::writeDatabaseToFile(source.db(), target));

    // The save must not reset the model's statement: the remaining rows still have to arrive, up
    // to all 300.
    while (model.canFetchMore())
        model.fetchMore();
    EXPECT_EQ(model.rowCount(), sourceRows);
    expectCompleteCopy(target);
}

// A statement left unfinished on a connection that holds its file for itself (the program's working
// scenario) kept every other connection out: the copy waited out the busy timeout and failed. It is
// written at once, and the unfinished reader goes on where it stood.
TEST_F(WriteDatabaseToFileTest, WritesAtOnceWhileAStatementIsUnfinished)
{
    // Normal locking has to come first, because the exclusive mode stays on the connection once it
    // is set.
    for (const bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive ? "exclusive locking" : "normal locking");
        if (exclusive) {
            ASSERT_TRUE(source.exec(QStringLiteral("PRAGMA main.locking_mode=EXCLUSIVE")));
            ASSERT_TRUE(source.exec(QStringLiteral("UPDATE data SET text = text WHERE id = 1")));
        }
        QSqlQuery reader(source.db());
        // Forward-only keeps the query from caching rows, so they come from the open statement as
        // it is stepped.
        reader.setForwardOnly(true);
        ASSERT_TRUE(reader.exec(QStringLiteral("SELECT id FROM data ORDER BY id")));
        ASSERT_TRUE(reader.next());
        ASSERT_TRUE(reader.next());

        const QString target = dir.filePath(exclusive ? QStringLiteral("exclusive.jovp") : QStringLiteral("normal.jovp"));
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(Zan::writeDatabaseToFile(source.db(), target));
        // Qt's SQLite driver waits 5 s for a lock by default; a save that sat out such a wait
        // would miss this limit.
        EXPECT_LT(clock.elapsed(), 2000);
        expectCompleteCopy(target);

        // Two rows were read before the save, so the next id is 3. Ending at 301 shows that no row
        // was skipped or repeated and that the reader did not stop early.
        int next = 3;
        while (reader.next())
            EXPECT_EQ(reader.value(0).toInt(), next++);
        EXPECT_EQ(next, sourceRows + 1);
    }
}

TEST_F(WriteDatabaseToFileTest, WritesAConnectionThatHoldsItsFileForItself)
{
    ASSERT_TRUE(source.exec(QStringLiteral("PRAGMA main.locking_mode=EXCLUSIVE")));
    // The lock is taken by the first write and kept from then on.
    ASSERT_TRUE(source.exec(QStringLiteral("UPDATE data SET text = 'locked' WHERE id = 1")));

    const QString target = dir.filePath(QStringLiteral("project.jovp"));
    EXPECT_TRUE(Zan::writeDatabaseToFile(source.db(), target));
    expectCompleteCopy(target);
}

TEST_F(WriteDatabaseToFileTest, WritesAnInMemoryDatabase)
{
    // An in-memory database has no file to copy and is visible to its own connection only, so its
    // content has to come through the connection that is passed in.
    SqlTestConnection memory(QStringLiteral(":memory:"));
    ASSERT_TRUE(memory.exec(QStringLiteral("CREATE TABLE data (id INTEGER PRIMARY KEY, text TEXT)")));
    ASSERT_TRUE(memory.exec(QStringLiteral("INSERT INTO data VALUES (1, 'a')")));

    const QString target = dir.filePath(QStringLiteral("memory.jovp"));
    EXPECT_TRUE(Zan::writeDatabaseToFile(memory.db(), target));
    SqlTestConnection copy(target, QStringLiteral("QSQLITE_OPEN_READONLY"));
    EXPECT_EQ(copy.value(QStringLiteral("SELECT count(*) FROM data")).toInt(), 1);
}

TEST_F(WriteDatabaseToFileTest, UnwritableFolderLeavesTheOldFile)
{
    const QString folder = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/project.jovp");
    ASSERT_TRUE(writeFile(target, "old project"));
    // Kept so that they can be put back: QTemporaryDir cannot empty a folder that is still
    // read-only.
    const auto unlocked = QFile::permissions(folder);
    // The folder can be listed and its files opened, but no entry can be created, renamed or
    // removed in it. The old target itself would still be writable.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    bool written = false;
    bool folderWritable = false;
    LogCapture log;
    {
        WithoutPermissionOverride unprivileged;
        QFile probe(folder + QStringLiteral("/probe"));
        // Creating a file shows whether the folder is really closed to this process. If it is not,
        // the save would succeed and the test would say nothing, so it is skipped.
        folderWritable = probe.open(QIODevice::WriteOnly);
        if (!folderWritable)
            written = Zan::writeDatabaseToFile(source.db(), target);
        else
            probe.remove();
    }
    // Restored before the first statement that can leave the test, so the folder can be cleaned up
    // on every path.
    QFile::setPermissions(folder, unlocked);
    if (folderWritable)
        GTEST_SKIP() << "this process may write into read-only folders, so none is unwritable to it";
    EXPECT_FALSE(written);
    expectUntouched(target, "old project");
    // The warning has to name the system's reason, here the text for EACCES.
    EXPECT_TRUE(log.has(QtWarningMsg, {"Failed saving db:", qPrintable(qt_error_string(EACCES))}))
        << log.text().toStdString();
}

TEST_F(WriteDatabaseToFileTest, CopyFailingMidwayLeavesNoPartialFile)
{
    const QString target = dir.filePath(QStringLiteral("project.jovp"));
    ASSERT_TRUE(writeFile(target, "old project"));
    bool written = true;
    LogCapture log;
    {
        // The limit lives only in this block, so the checks after it run without one. At 16 KiB
        // the copy breaks off after about a fifth of the data.
        const FileSizeLimit diskFull(16 * 1024); // the source holds about 80 KiB
        // Without a working limit the save would go through, and the test would fail for the wrong
        // reason.
        ASSERT_TRUE(diskFull.isActive());
        written = Zan::writeDatabaseToFile(source.db(), target);
    }
    EXPECT_FALSE(written);
    expectUntouched(target, "old project");
    // The system's reason, not only SQLite's "disk I/O error".
    EXPECT_TRUE(log.has(QtWarningMsg, {"Failed saving db:", qPrintable(qt_error_string(EFBIG))}))
        << log.text().toStdString();
}

// Copies that a killed save left behind go when the file is opened again; only names the save itself
// would have chosen, with their journals.
TEST_F(WriteDatabaseToFileTest, StaleCopiesOfAFileAreRemovedByTheirNamingRule)
{
    // As a wildcard, [j] would stand for the letter j and match "project.jovp" instead of this
    // file. The name has to be taken literally.
    const QString target = dir.filePath(QStringLiteral("pro[j]ect.jovp"));
    ASSERT_TRUE(writeFile(target, "project"));
    // The rule: the target's name, "~new", an optional number, and an optional SQLite suffix such
    // as "-journal" or "-wal".
    const QStringList stale = {QStringLiteral("pro[j]ect.jovp~new"), QStringLiteral("pro[j]ect.jovp~new3"),
                               QStringLiteral("pro[j]ect.jovp~new3-journal"), QStringLiteral("pro[j]ect.jovp~new12-wal")};
    // Near misses that must stay: the target itself, a longer word, the number 0, a foreign
    // suffix, another file's copy, and a name that merely ends like a stale copy.
    const QStringList kept = {QStringLiteral("pro[j]ect.jovp"),      QStringLiteral("pro[j]ect.jovp~newer"),
                              QStringLiteral("pro[j]ect.jovp~new0"), QStringLiteral("pro[j]ect.jovp~new3.bak"),
                              QStringLiteral("other.jovp~new"),      QStringLiteral("xpro[j]ect.jovp~new")};
    // The first kept name is the target, which already exists with its own content and is not
    // written again.
    for (const QString &name : stale + kept)
        ASSERT_TRUE(name == kept.first() || writeFile(dir.filePath(name), "x")) << name.toStdString();
    // The return value is the number of files removed, here 4.
    EXPECT_EQ(Zan::removeStaleCopies(target), stale.size());
    QStringList left = QDir(dir.path()).entryList({QStringLiteral("*.jovp*")}, QDir::Files);
    QStringList expected = kept;
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
}

TEST_F(WriteDatabaseToFileTest, TargetThatCannotBeReplacedStaysAndTheCopyGoes)
{
    // rename(2) does not put a file in a directory's place.
    const QString target = dir.filePath(QStringLiteral("project.jovp"));
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inside")));

    // The folder is writable, so nothing bars making the copy; what fails is putting it in place,
    // and the copy still has to go.
    EXPECT_FALSE(Zan::writeDatabaseToFile(source.db(), target));
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/inside")).isDir());
    EXPECT_TRUE(leftovers(dir.path()).isEmpty()) << leftovers(dir.path()).join(' ').toStdString();
}

// A file copy holds what is committed, also what a WAL file holds only in its log, and nothing of a
// write still open on another connection.
TEST_F(WriteDatabaseToFileTest, FileCopyHoldsTheCommittedRowsInEitherJournalMode)
{
    struct Case
    {
        const char *name;
        QString mode;
    };
    const Case cases[] = {{"rollback journal", QStringLiteral("delete")}, {"WAL, rows in the log only", QStringLiteral("wal")}};
    int round = 0;
    for (const Case &c : cases) {
        ASSERT_EQ(source.value(QStringLiteral("PRAGMA journal_mode = %1").arg(c.mode)).toString(), c.mode) << c.name;
        // Without automatic checkpoints the committed rows stay in the WAL file, where a copy of
        // the main file alone would miss them.
        ASSERT_TRUE(source.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
        // The round number in the text tells this round's commit from the one before: "committed
        // 0", then "committed 1".
        ASSERT_TRUE(source.exec(QStringLiteral("UPDATE data SET text = 'committed %1'").arg(round)));
        SqlTestConnection writer(dir.filePath(QStringLiteral("source.db")));
        // BEGIN IMMEDIATE takes the write lock at once but still lets others read, so the copy
        // runs beside an open write.
        ASSERT_TRUE(writer.exec(QStringLiteral("BEGIN IMMEDIATE")));
        ASSERT_TRUE(writer.exec(QStringLiteral("UPDATE data SET text = 'open'")));

        const QString copy = dir.filePath(QStringLiteral("copy%1.db").arg(round));
        // An empty string means success; otherwise the string is not empty.
        EXPECT_EQ(Zan::copyDatabaseFile(dir.filePath(QStringLiteral("source.db")), copy), QString()) << c.name;
        ASSERT_TRUE(writer.exec(QStringLiteral("ROLLBACK")));
        {
            SqlTestConnection copied(copy);
            // Finding all 300 rows with the committed text rules out both older rows and the
            // writer's open ones.
            EXPECT_EQ(copied.value(QStringLiteral("SELECT count(*) FROM data WHERE text = 'committed %1'").arg(round)).toInt(),
                      sourceRows)
                << c.name;
            EXPECT_EQ(copied.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok")) << c.name;
        }
        ++round;
    }
    EXPECT_FALSE(Zan::copyDatabaseFile(dir.filePath(QStringLiteral("absent.db")), dir.filePath(QStringLiteral("x.db"))).isEmpty());
    // The copy is made as a new file, never over one.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("taken.db")), "taken"));
    EXPECT_FALSE(Zan::copyDatabaseFile(dir.filePath(QStringLiteral("source.db")), dir.filePath(QStringLiteral("taken.db"))).isEmpty());
    EXPECT_EQ(contentOf(dir.filePath(QStringLiteral("taken.db"))), QByteArray("taken"));
}

// Closing a descriptor of a file drops every lock this process holds on it: the copy must leave the
// lock of another connection of the process in place, which another process sees.
TEST_F(WriteDatabaseToFileTest, FileCopyLeavesTheLocksOfOtherConnectionsInPlace)
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty())
        GTEST_SKIP() << "the sqlite3 command-line tool is not installed: no other process can probe the lock";
    const QString file = dir.filePath(QStringLiteral("source.db"));
    SqlTestConnection writer(file);
    // The write lock is taken before the copy, so that the copy opens and closes the file while
    // this process holds it.
    ASSERT_TRUE(writer.exec(QStringLiteral("BEGIN IMMEDIATE")));
    ASSERT_EQ(Zan::copyDatabaseFile(file, dir.filePath(QStringLiteral("copy.db"))), QString());

    QProcess other;
    // The probe has to be another process, because POSIX file locks never conflict within the
    // process that owns them. BEGIN IMMEDIATE asks for the same write lock and must be turned
    // away.
    other.start(sqlite3, {file, QStringLiteral("BEGIN IMMEDIATE; COMMIT;")});
    ASSERT_TRUE(other.waitForFinished(30000));
    EXPECT_NE(other.exitCode(), 0) << "another process could write while the lock was held";
    EXPECT_TRUE(other.readAllStandardError().contains("locked"));
    ASSERT_TRUE(writer.exec(QStringLiteral("ROLLBACK")));
}

// A replaced file is what the connection reads and writes from then on, also through a query made
// before; a refused replacement leaves the connection on its file.
TEST_F(WriteDatabaseToFileTest, ReplacedFileIsWhereTheConnectionGoesOn)
{
    const QString file = dir.filePath(QStringLiteral("source.db"));
    QSqlQuery kept(source.db());
    ASSERT_TRUE(kept.exec(QStringLiteral("SELECT count(*) FROM data")));
    // Finishing resets the statement but keeps the query object. Left active, it would make the
    // connection busy, and the replacement further down would be refused.
    kept.finish();
    const QString copy = dir.filePath(QStringLiteral("source.db~new"));
    ASSERT_EQ(Zan::copyDatabaseFile(file, copy), QString());
    {
        // The changed text tells the two files apart later. The block closes this connection
        // before the copy is moved.
        SqlTestConnection edit(copy);
        ASSERT_TRUE(edit.exec(QStringLiteral("UPDATE data SET text = 'replaced'")));
    }

    {
        // Busy: a model still fetching.
        QSqlQueryModel model;
        model.setQuery(QStringLiteral("SELECT * FROM data"), source.db());
        ASSERT_TRUE(model.canFetchMore());
        // A refusal returns a non-empty string and must leave the copy where it is, as it is used
        // again below.
        EXPECT_FALSE(Zan::replaceDatabaseFileBy(source.db(), copy).isEmpty());
        EXPECT_TRUE(QFile::exists(copy));
    }
    EXPECT_FALSE(Zan::replaceDatabaseFileBy(source.db(), dir.filePath(QStringLiteral("absent.db"))).isEmpty());
    // No replaced rows yet: after both refusals the connection still reads its old file.
    EXPECT_EQ(source.value(QStringLiteral("SELECT count(*) FROM data WHERE text = 'replaced'")).toInt(), 0);

    ASSERT_EQ(Zan::replaceDatabaseFileBy(source.db(), copy), QString());
    // The copy is moved into place, not duplicated, so its own name is gone.
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(source.value(QStringLiteral("SELECT count(*) FROM data WHERE text = 'replaced'")).toInt(), sourceRows);
    // The query object from before the replacement must write to the new file too.
    ASSERT_TRUE(kept.exec(QStringLiteral("INSERT INTO data (text) VALUES ('after')")));
    // A fresh connection opens the file by its path. It would not see the inserted row if the
    // first connection still wrote to the old file, which has lost its name.
    SqlTestConnection observer(file);
    EXPECT_EQ(observer.value(QStringLiteral("SELECT count(*) FROM data WHERE text = 'after'")).toInt(), 1);
    EXPECT_EQ(observer.value(QStringLiteral("SELECT count(*) FROM data WHERE text = 'replaced'")).toInt(), sourceRows);
}

} // namespace
