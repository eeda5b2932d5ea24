#include "qel/scenario/scenariovalues.h"

#include "qel/listeners/listenerfields.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemfields.h"
#include "qel/store/scenariofields.h"
#include "qel/store/scenarioschema.h"
#include "zan/common/exception.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace Qel {

namespace {

// Columns whose values have a range narrower than their type's: what the objects reading them know.
struct ColumnRange
{
    const char *table;
    const char *column;
    qint64 lowest;
    qint64 highest;
    const char *meaning;
};
constexpr ColumnRange Ranges[] = {
    // An area has at most two vertex rows; room is left for kinds to come.
    {"listener_object_geometry", "vertex_no", 0, 63, "a vertex number"},
    {"listener_object", ListenerField::ObjectType.text, 0, 6, "a listener object type"},
};

// The flags a file holds as 0 or 1: those of the field tables, and an auto-EQ band's switch.
bool isFlag(const QString &table, const QString &column)
{
    if (table == QLatin1String("auto_eq_biquad") && column == QLatin1String("is_active"))
        return true;
    for (const FieldTable &fields : {FieldTable(LsFieldTable), FieldTable(ListenerFieldTable), FieldTable(ScenarioFieldTable)}) {
        for (const FieldSpec &field : fields) {
            if (field.type == FieldType::Bool && table == QLatin1String(field.table) && column == QLatin1String(field.column()))
                return true;
        }
    }
    return false;
}

// The relations no file the program writes holds: a device group that contains itself, at any depth (its
// members' positions would follow each other without end), and a connection from a device into itself.
// Each is a statement that answers the first row found, with its words.
struct Relation
{
    const char *statement;
    const char *meaning;
};
constexpr Relation Relations[] = {
    {"WITH RECURSIVE reach(top, member) AS (SELECT group_id, member_id FROM device_group_devices UNION "
     "SELECT reach.top, d.member_id FROM reach JOIN device_group_devices AS d ON d.group_id = reach.member) "
     "SELECT top FROM reach WHERE top = member LIMIT 1;",
     "device group %1 contains itself"},
    {"SELECT id FROM routing WHERE out_device_id = in_device_id LIMIT 1;", "routing row %1 leads from a device into itself"},
    // Every input takes one connection, and no device comes near 256 inputs.
    {"SELECT n FROM (SELECT count(*) AS n FROM routing) WHERE n > 256 * (SELECT count(*) FROM device);",
     "%1 connections are more than the devices have inputs"},
};

// Columns whose values are not what their declaration says, which stored files rely on: the kind of a
// connection is a text ("hilevel", "unknown") in a column declared INTEGER.
constexpr struct
{
    const char *table;
    const char *column;
} Undeclared[] = {{"routing", RoutingField::ConnectionType.text}};

// The condition a value of the column must meet, by its declaration: the column's SQL type is its first
// word ("INTEGER_NOT_NULL" is read as INTEGER, as SQLite does); other types are not judged.
QString conditionFor(const QString &table, const ScenarioColumn &column, QString *meaning)
{
    const QString c = column.name;
    for (const auto &undeclared : Undeclared) {
        if (table == QLatin1String(undeclared.table) && c == QLatin1String(undeclared.column))
            return QString();
    }
    const QString type = column.declaration.section(QLatin1Char(' '), 0, 0).toUpper();
    QString condition;
    if (type.startsWith(QLatin1String("INTEGER"))) {
        condition = QStringLiteral("typeof(%1) = 'integer'").arg(c);
        *meaning = QStringLiteral("no integer");
        if (isFlag(table, c)) {
            condition += QStringLiteral(" AND %1 IN (0, 1)").arg(c);
            *meaning = QStringLiteral("no flag (0 or 1)");
        }
        for (const ColumnRange &range : Ranges) {
            if (table == QLatin1String(range.table) && c == QLatin1String(range.column)) {
                condition += QStringLiteral(" AND %1 BETWEEN %2 AND %3").arg(c).arg(range.lowest).arg(range.highest);
                *meaning = QStringLiteral("not %1 (an integer from %2 to %3)")
                               .arg(QLatin1String(range.meaning))
                               .arg(range.lowest)
                               .arg(range.highest);
            }
        }
    } else if (type == QLatin1String("REAL")) {
        condition = QStringLiteral("typeof(%1) IN ('real', 'integer') AND abs(%1) <= %2").arg(c).arg(ScenarioValueBound);
        *meaning = QStringLiteral("no number within ±%1").arg(ScenarioValueBound);
    } else {
        return QString();
    }
    return QStringLiteral("(%1 IS NULL OR (%2))").arg(c, condition);
}

} // namespace

QString findMeaninglessScenarioValue(QSqlQuery &query)
{
    const auto run = [&query](const QString &statement) {
        if (!query.exec(statement))
            throw Zan::DbSelectFailed(statement + QStringLiteral(" -> ") + query.lastError().text());
    };
    for (const ScenarioTable &table : scenarioTables()) {
        for (const ScenarioColumn &column : table.columns) {
            QString meaning;
            const QString condition = conditionFor(table.name, column, &meaning);
            if (condition.isEmpty())
                continue;
            run(QStringLiteral("SELECT rowid, quote(%1) FROM %2 WHERE NOT %3 LIMIT 1;").arg(column.name, table.name, condition));
            if (query.next()) {
                const QString found = QStringLiteral("%1.%2 of row %3 holds %4, %5")
                                          .arg(table.name, column.name, query.value(0).toString(),
                                               query.value(1).toString().left(40), meaning);
                query.finish();
                return found;
            }
            query.finish();
        }
    }
    for (const Relation &relation : Relations) {
        run(QLatin1String(relation.statement));
        if (query.next()) {
            const QString found = QString::fromLatin1(relation.meaning).arg(query.value(0).toString());
            query.finish();
            return found;
        }
        query.finish();
    }
    run(QStringLiteral("SELECT count(*) FROM scenario;"));
    const qint64 rows = query.next() ? query.value(0).toLongLong() : 0;
    query.finish();
    if (rows != 1)
        return QStringLiteral("the scenario table holds %1 rows, not one").arg(rows);
    return QString();
}

} // namespace Qel
