/*
 * Checks two SQL helpers: the emptiness test runs against tables in a temporary database file, the
 * identifier check over a list of sample strings.
 */
#include "support/sqltestconnection.h"

#include "zan/common/exception.h"
#include "zan/sql/sql.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SqlIsTableEmpty, CountsRowsAndLeavesNoStatementActive)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SqlTestConnection connection(dir.filePath(QStringLiteral("tables.db")));
    for (const char *statement : {"CREATE TABLE empty_table (x)", "CREATE TABLE full_table (x)",
                                  "INSERT INTO full_table VALUES (1), (2)"})
        ASSERT_TRUE(connection.exec(QString::fromLatin1(statement))) << statement;

    // One query object serves all three calls, so a statement left active by one of them would
    // show in the check that follows it.
    QSqlQuery query(connection.db());
    EXPECT_TRUE(Zan::Sql::isTableEmpty(query, QStringLiteral("empty_table")));
    EXPECT_FALSE(query.isActive());
    EXPECT_FALSE(Zan::Sql::isTableEmpty(query, QStringLiteral("full_table")));
    EXPECT_FALSE(query.isActive());
    EXPECT_THROW(Zan::Sql::isTableEmpty(query, QStringLiteral("missing_table")), Zan::DbSelectFailed);
}

TEST(SqlIsPlainIdentifier, AcceptsOnlyLowerCaseWordsNotStartingWithADigit)
{
    // The entry with a final line break catches a pattern whose end anchor also matches just
    // before such a break; the quote and semicolon entries would end a quoted name or a statement.
    const struct {
        const char *identifier;
        bool plain;
    } cases[] = {
        {"project_settings", true}, {"_x1", true},    {"a", true},          {"", false},
        {"Project", false},          {"1abc", false}, {"a b", false},       {"a;drop", false},
        {"a\"b", false},             {"x\n", false},  {"spl_range_lo", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Zan::Sql::isPlainIdentifier(QString::fromLatin1(c.identifier)), c.plain) << c.identifier;
}
