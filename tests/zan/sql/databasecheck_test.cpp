/*
 * Runs the quick check on sound SQLite files, on damaged ones and on a file that is no database,
 * and compares the kind of finding. A file is first opened as the main database, then attached as
 * "loadme" to a sound work database, which shows that the check looks at the schema it is asked
 * about. A second test passes schema names that contain SQL or quotes; they must be reported as
 * not sound and must not run as statements.
 */
#include "zan/sql/databasecheck.h"

#include "support/sqltestconnection.h"
#include "support/testdata.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Kind = Zan::DatabaseFindings::Kind;

// Files that read without an error as far as their tables go, and that the check finds damaged; a file
// that is no database; sound files. Each checked as the main database of its connection and attached to
// a sound one, as the readers attach what they read.
TEST(DatabaseCheck, FindsDamageThatAPlainReadPassesOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = dir.filePath(QStringLiteral("text.cvp"));
    {
        // The block closes the file, and so flushes it, before SQLite opens it.
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'x'));
    }
    struct Case
    {
        const char *name;
        QString file;
        Kind kind;
    };
    const Case cases[] = {
        {"sound scenario", TestData::path(QStringLiteral("scenario/v17.cvp")), Kind::None},
        {"sound scenario of 60 rectangles", TestData::path(QStringLiteral("scenario/rect60.cvp")), Kind::None},
        {"sound designer project", TestData::path(QStringLiteral("project/signed.ddd")), Kind::None},
        {"byte 1016 of a scenario", TestData::path(QStringLiteral("fuzz/scenariofile/v17-1016.cvp")), Kind::Damage},
        {"byte 995 of a scenario", TestData::path(QStringLiteral("fuzz/scenariofile/v17-995.cvp")), Kind::Damage},
        {"a record header on page 2", TestData::path(QStringLiteral("scenario/rect60-8168.cvp")), Kind::Damage},
        {"a cell of a designer project", TestData::path(QStringLiteral("project/signed-16328.ddd")), Kind::Damage},
        {"no database", text, Kind::NoDatabase},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Opened read-only, so the check cannot change the shared test data.
            SqlTestConnection db(c.file, QStringLiteral("QSQLITE_OPEN_READONLY"));
            const Zan::DatabaseFindings found = Zan::quickCheck(db.db());
            EXPECT_EQ(found.kind, c.kind) << found.text.toStdString();
            // Findings carry a text exactly when something was found.
            EXPECT_EQ(found.text.isEmpty(), c.kind == Kind::None) << found.text.toStdString();
        }
        SqlTestConnection work(dir.filePath(QStringLiteral("work")));
        // The rounds share one work file, so from the second round on the table is already there.
        ASSERT_TRUE(work.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t (x)")));
        QSqlQuery attach(work.db());
        ASSERT_TRUE(attach.prepare(QStringLiteral("ATTACH DATABASE ? AS loadme")));
        attach.addBindValue(c.file);
        if (!attach.exec()) {
            // SQLite may refuse a file that is no database at once.
            EXPECT_EQ(c.kind, Kind::NoDatabase);
            continue;
        }
        EXPECT_EQ(Zan::quickCheck(work.db(), QStringLiteral("loadme")).kind, c.kind);
        // Without a schema name the work database itself is checked, and damage in the attached
        // file must not count against it.
        EXPECT_TRUE(Zan::quickCheck(work.db()).isSound());
        ASSERT_TRUE(work.exec(QStringLiteral("DETACH DATABASE loadme")));
    }
}

TEST(DatabaseCheck, SchemaNamesAreNotSpliced)
{
    QTemporaryDir dir;
    SqlTestConnection work(dir.filePath(QStringLiteral("work")));
    ASSERT_TRUE(work.exec(QStringLiteral("CREATE TABLE t (x)")));
    for (const char *name : {"main; DROP TABLE t", "main.quick_check; --", "\"main\"", "nothere"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Zan::quickCheck(work.db(), QString::fromUtf8(name)).isSound());
    }
    // Had the DROP TABLE in the first name run, this query would fail and give an invalid value.
    EXPECT_TRUE(work.value(QStringLiteral("SELECT count(*) FROM t")).isValid());
}

} // namespace
