#include "qel/scenario/scenariovalues.h"

#include "qel/listeners/listenerfields.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemfields.h"
#include "qel/store/scenariofields.h"
#include "qel/store/scenarioschema.h"
#include "zan/common/exception.h"
#include "zan/sql/sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <map>
#include <optional>
#include <vector>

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

// The relations no file the program writes holds: a connection from a device into itself, and more
// connections than inputs. Each is a statement that answers the first row found, with its words.
struct Relation
{
    const char *statement;
    const char *meaning;
};
constexpr Relation Relations[] = {
    {"SELECT id FROM routing WHERE out_device_id = in_device_id LIMIT 1;", "routing row %1 leads from a device into itself"},
    // Every input takes one connection, and no device comes near 256 inputs.
    {"SELECT n FROM (SELECT count(*) AS n FROM routing) WHERE n > 256 * (SELECT count(*) FROM device);",
     "%1 connections are more than the devices have inputs"},
};

// A device group that contains itself, through its members, theirs and so on: its members' positions would
// follow each other without end. Walked once over every link (a query that follows the links would grow with
// the square of a chain's length); answers a group on the loop, or none.
std::optional<qint64> groupContainingItself(QSqlQuery &query)
{
    if (!query.exec(QStringLiteral("SELECT group_id, member_id FROM device_group_devices ORDER BY group_id, member_id;")))
        throw Zan::DbSelectFailed(QStringLiteral("device_group_devices -> ") + query.lastError().text());
    std::map<qint64, std::vector<qint64>> members;
    while (query.next())
        members[query.value(0).toLongLong()].push_back(query.value(1).toLongLong());
    query.finish();
    enum Mark { Unseen, OnPath, Done };
    std::map<qint64, Mark> marks;
    for (const auto &group : members) {
        if (marks[group.first] != Unseen)
            continue;
        // The path from the group down, each with the next member to follow.
        std::vector<std::pair<qint64, std::size_t>> path{{group.first, 0}};
        marks[group.first] = OnPath;
        while (!path.empty()) {
            auto &[node, next] = path.back();
            const auto found = members.find(node);
            if (found == members.end() || next == found->second.size()) {
                marks[node] = Done;
                path.pop_back();
                continue;
            }
            const qint64 member = found->second[next++];
            Mark &mark = marks[member];
            if (mark == OnPath)
                return member;
            if (mark == Unseen) {
                mark = OnPath;
                path.emplace_back(member, 0);
            }
        }
    }
    return std::nullopt;
}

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
    const auto run = [&query](const QString &statement) { Zan::Sql::execOrThrow(query, statement); };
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
    if (const std::optional<qint64> group = groupContainingItself(query))
        return QStringLiteral("device group %1 contains itself").arg(*group);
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
