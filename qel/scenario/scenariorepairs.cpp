/*
 * Finds numbers in the scenario tables that lie outside their field's range, works out what
 * replaces them, updates the rows and tells the user what changed. The reading functions select
 * suspect rows by SQL and collect messages and pending changes; write() then runs the updates.
 * Reading and writing stay apart because both use the caller's one QSqlQuery, and preparing an
 * update would drop a result still being read. The work takes two passes, single values first and
 * SPL scales second, since the second reads what the first has stored.
 */
#include "qel/scenario/scenariorepairs.h"

#include "qel/listeners/listenerareaannularsector.h"
#include "qel/listeners/listenerarearect.h"
#include "qel/listeners/listenerareasector.h"
#include "qel/listeners/listenerareatrapezoid.h"
#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenerfields.h"
#include "qel/listeners/listenerobjecttype.h"
#include "qel/scenario/devicefields.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemfields.h"
#include "qel/scenario/scenariovalues.h"
#include "qel/store/scenariofields.h"
#include "zan/common/exception.h"
#include "zan/sql/sql.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <utility>
#include <vector>

namespace Qel {

namespace {

// The context must be spelled as in the QT_TRANSLATE_NOOP marks below; a text looked up under
// another context is not found and comes back untranslated.
QString tr(const char *text) { return QCoreApplication::translate("Qel::ScenarioRepairs", text); }

// A listener group's member weight: no editor offers one, and only its sign and finiteness matter.
constexpr FieldSpec WeightFields[] = {
    {"weight", "listener_object_average", FieldType::Real, "", 16, NoFieldFlag, nullptr, 0, ScenarioValueBound},
};

// A table whose rows are repaired: its fields, the user's word for a row and how the row's name is read.
struct RepairedTable
{
    // The fields carry the name of their SQL table, and repairRanges queries that one, so an entry
    // needs no table name of its own.
    FieldTable fields;
    // Marked for translation but kept untranslated here; repairSelected passes it through tr()
    // when it builds the message.
    const char *what;
    // An expression over the row "t".
    const char *name;
};

// repairScenarioValues counts up to this number, so a new table needs both an entry and a higher
// count; an entry too many does not compile.
constexpr int RepairedTableCount = 6;

// The index must lie between 0 and RepairedTableCount - 1. The array is built on the first call,
// so LoudspeakerComponentObject::fields() is not run by this file's static initialisation.
const RepairedTable &repairedTable(int i)
{
    // Rows that are named by another table get their name through a subquery. If that finds no row
    // it yields NULL: the value is still repaired, and the message shows an empty name.
    static const RepairedTable tables[RepairedTableCount] = {
        {ScenarioFieldTable, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "Scenario"), "t.name"},
        {LsFieldTable, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "Loudspeaker system"),
         "(SELECT name FROM device WHERE device.id = t.device_id)"},
        {LoudspeakerComponentObject::fields(), QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "Loudspeaker system"),
         "(SELECT name FROM device WHERE device.id = t.device_id)"},
        {DeviceFieldTable, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "Device"),
         "(SELECT name FROM device WHERE device.dsp_id = t.id)"},
        {ListenerFieldTable, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "Listener object"), "t.name"},
        {WeightFields, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "Listener group"),
         "(SELECT name FROM listener_object WHERE listener_object.id = t.average_id)"},
    };
    return tables[i];
}

// The user's words for a ranged field: by its table and key.
struct FieldWords
{
    // Looked up together with the key, since a key alone need not tell a loudspeaker system's
    // position from a listener object's.
    const char *table;
    const char *key;
    const char *what;
    // Follows the number directly, so it brings its own leading space, which the degree sign does
    // without. The text is UTF-8 and must be decoded as such.
    const char *unit;
};
// An entry here is not a condition for repair: a ranged field without one is still brought into
// range, and its message shows the column name and no unit.
constexpr FieldWords Words[] = {
    {ScenarioTableName, ScenarioField::Temperature.text, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The temperature"), " °C"},
    {ScenarioTableName, ScenarioField::Humidity.text, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The humidity"), " %"},
    {ScenarioTableName, ScenarioField::CoherentThreshold.text,
     QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The complex summation limit"), " Hz"},
    {ScenarioTableName, ScenarioField::SystemInputVoltage.text,
     QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The system input voltage"), " V"},
    {ScenarioTableName, ScenarioField::ListenerColourIndex.text,
     QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The listener colour index"), ""},
    {ScenarioTableName, ScenarioField::SpectrumSplRangeLo.text,
     QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The low end of the spectrum's SPL scale"), " dB"},
    {ScenarioTableName, ScenarioField::SpectrumSplRangeHi.text,
     QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The high end of the spectrum's SPL scale"), " dB"},
    {ScenarioTableName, ScenarioField::MappingSplRangeLo.text,
     QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The low end of the mapping's SPL scale"), " dB"},
    {ScenarioTableName, ScenarioField::MappingSplRangeHi.text,
     QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The high end of the mapping's SPL scale"), " dB"},
    {LsTableName, LsField::PosX.text, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The x position"), " m"},
    {LsTableName, LsField::PosY.text, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The y position"), " m"},
    {LsTableName, LsField::PosZ.text, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The height"), " m"},
    {LsTableName, LsField::DirPhi.text, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The direction"), "°"},
    {LsTableName, LsField::Gain.text, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The gain"), " dB"},
    {"line_array_component", ComponentField::MountAngle.text,
     QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "A component's mount angle"), "°"},
    {"line_array_component", ComponentField::Gain.text, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "A component's gain"),
     " dB"},
    {DspTableName, DspField::MasterGain.text, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The master gain"), " dB"},
    {DspTableName, DspField::UserInput.text, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The user input"), ""},
    {ListenerTableName, ListenerField::PosX.text, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The x position"), " m"},
    {ListenerTableName, ListenerField::PosY.text, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The y position"), " m"},
    {ListenerTableName, ListenerField::PosZ.text, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The height"), " m"},
    {ListenerTableName, ListenerField::DirPhi.text, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The direction"), "°"},
    {"listener_object_average", WeightFields[0].key, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "A member's weight"), ""},
};

const FieldWords *wordsFor(const FieldSpec &field)
{
    for (const FieldWords &words : Words) {
        // Compared by content, because equal names may be separate literals at different
        // addresses.
        if (qstrcmp(words.table, field.table) == 0 && qstrcmp(words.key, field.key) == 0)
            return &words;
    }
    return nullptr;
}

// The listener areas by kind, with the size table each kind's sizes are checked against as a write
// through the area would check them.
using Kind = Kep::ListenerObjectType;
using SizeTable = FieldTable (*)();
// Both trapezium kinds share one size table, so the four trapezium sizes are checked once for each
// kind. With 3 sizes for the rectangle, 4 and 4 for the trapezia, 3 for the sector and 4 for the
// annular sector, repairAreaSizes runs 18 selects.
const std::pair<Kind, SizeTable> AreaKinds[] = {
    {Kind::Rectangle, &ListenerAreaRect::sizeFields},
    {Kind::Trapezium, &ListenerAreaTrapezoid::sizeFields},
    {Kind::RightTrapezium, &ListenerAreaTrapezoid::sizeFields},
    {Kind::CircularSector, &ListenerAreaSector::sizeFields},
    {Kind::AnnularSector, &ListenerAreaAnnularSector::sizeFields},
};

// A size of a size table, stored in one of the area's vertex rows, in the user's words.
struct AreaSize
{
    // Also the link to AreaKinds: a size belongs to the kinds that hold the same function pointer.
    // A new kind with a size function of its own needs entries in both arrays, or its sizes go
    // unchecked.
    SizeTable fields;
    FieldName key;
    // Row 0 holds most sizes; the back width and the outer radius stand in row 1. The select
    // filters by this number, so a wrong one would judge another size's value by this range.
    int vertexNo;
    const char *what;
    const char *unit;
};
const AreaSize AreaSizes[] = {
    {&ListenerAreaRect::sizeFields, RectField::Length, 0, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The length"), " m"},
    {&ListenerAreaRect::sizeFields, RectField::Width, 0, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The width"), " m"},
    {&ListenerAreaRect::sizeFields, RectField::Rise, 0, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The rise"), " m"},
    {&ListenerAreaTrapezoid::sizeFields, TrapeziumField::Length, 0, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The length"), " m"},
    {&ListenerAreaTrapezoid::sizeFields, TrapeziumField::FrontWidth, 0,
     QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The front width"), " m"},
    {&ListenerAreaTrapezoid::sizeFields, TrapeziumField::Rise, 0, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The rise"), " m"},
    {&ListenerAreaTrapezoid::sizeFields, TrapeziumField::BackWidth, 1,
     QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The back width"), " m"},
    {&ListenerAreaSector::sizeFields, SectorField::Radius, 0, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The radius"), " m"},
    {&ListenerAreaSector::sizeFields, SectorField::Theta, 0, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The central angle"), "°"},
    {&ListenerAreaSector::sizeFields, SectorField::Rise, 0, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The rise"), " m"},
    {&ListenerAreaAnnularSector::sizeFields, AnnularSectorField::InnerRadius, 0,
     QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The inner radius"), " m"},
    {&ListenerAreaAnnularSector::sizeFields, AnnularSectorField::Theta, 0,
     QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The central angle"), "°"},
    {&ListenerAreaAnnularSector::sizeFields, AnnularSectorField::Rise, 0, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The rise"), " m"},
    {&ListenerAreaAnnularSector::sizeFields, AnnularSectorField::OuterRadius, 1,
     QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The outer radius"), " m"},
};

// An SPL scale: its ends, and the ends it takes when they leave no range (a new scenario's).
struct SplScale
{
    // Both ends must be columns of the scenario table, which repairScales reads and updates by
    // name.
    FieldKey<double> lo;
    FieldKey<double> hi;
    // The new ends must lie at least MinimumSplScaleDb apart, as 60 and 110 do with 50 dB;
    // otherwise the next run would find the repaired scale again.
    double newLoDb;
    double newHiDb;
    const char *what;
};
const SplScale Scales[] = {
    {ScenarioField::SpectrumSplRangeLo, ScenarioField::SpectrumSplRangeHi, 60, 110,
     QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The spectrum's SPL scale")},
    {ScenarioField::MappingSplRangeLo, ScenarioField::MappingSplRangeHi, 70, 120,
     QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "The mapping's SPL scale")},
};
// What a colour map divides by.
constexpr double MinimumSplScaleDb = 5.0;

// One pending update of one column in one row, held back until the select that found it has been
// read to its end.
struct Change
{
    QString table;
    QString column;
    qint64 rowId;
    QVariant value;
};

// Runs the updates in list order; an empty list changes nothing. A failure throws with the earlier
// updates already made, and no transaction is opened here, so undoing them is up to the caller.
void write(QSqlQuery &query, const std::vector<Change> &changes)
{
    for (const Change &change : changes) {
        // Table and column come from the field tables, never from the file.
        query.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?;").arg(change.table, change.column));
        // Placeholders are filled by position: the value belongs to SET, the row number to WHERE,
        // so these two lines must keep their order.
        query.addBindValue(change.value);
        query.addBindValue(change.rowId);
        if (!query.exec())
            throw Zan::DbTransactionFailed(change.table + QStringLiteral(": ") + query.lastError().text());
    }
    // Releases the last statement, so that the query can be used for the next select.
    query.finish();
}

// The condition that the row "t"'s column holds a number of the field beyond its range, but within
// ScenarioValueBound (a larger one is refused as damage).
QString outOfRange(const FieldSpec &field)
{
    // The typeof test is needed because SQLite orders any text above any number, so 'abc' would
    // pass as too large. Values equal to an end are left alone. Seventeen digits carry a double
    // over exactly, where the default six would shift the limits. Example: weights range from 0 to
    // ScenarioValueBound, so -2 is selected, while 2e9 already fails the abs test and stays for
    // the later refusal.
    return QStringLiteral("typeof(t.%1) IN ('real', 'integer') AND abs(t.%1) <= %2 AND (t.%1 < %3 OR t.%1 > %4)")
        .arg(field.columnString())
        .arg(ScenarioValueBound)
        .arg(field.minimum, 0, 'g', 17)
        .arg(field.maximum, 0, 'g', 17);
}

// Brings the values of the selected rows (rowid, value, the row's name) into the field's range, with a
// message each that names the row (rowWhat and its name) and the value (what, in unit).
void repairSelected(QSqlQuery &query, const QString &select, const FieldSpec &field, const char *rowWhat,
                    const QString &what, const QString &unit, QStringList *messages, std::vector<Change> *changes)
{
    // The select must deliver its three columns in this order, and the row number must be that of
    // the field's own table, because the change is later written there.
    Zan::Sql::execOrThrow(query, select);
    while (query.next()) {
        const QVariant stored = query.value(1);
        QVariant repaired = stored;
        // checkFieldValue puts the new value into the variant it is given, hence the copy: the
        // message needs the stored value as well. Any other outcome than Clamped leaves the row as
        // it is.
        if (checkFieldValue(field, repaired) != FieldValueCheck::Clamped)
            continue;
        // The unit is %5 and appears twice, after the refused value and after the upper end. The
        // row's word is translated here, whereas the caller has already translated the value's.
        messages->append(tr("%1 \"%2\": %3 cannot be %4%5: it must lie between %6 and %7%5. It is set to %8.")
                             .arg(tr(rowWhat), query.value(2).toString(), what, stored.toString(), unit)
                             .arg(field.minimum)
                             .arg(field.maximum)
                             .arg(repaired.toString()));
        changes->push_back({field.tableString(), field.columnString(), query.value(0).toLongLong(), repaired});
    }
    query.finish();
}

// The ranged fields of one table against their ranges.
void repairRanges(QSqlQuery &query, const RepairedTable &table, QStringList *messages, std::vector<Change> *changes)
{
    for (const FieldSpec &field : table.fields) {
        // A field without a range has no limits to compare with, and one with an empty table name
        // has no rows to select from.
        if (!field.hasRange() || !*field.table)
            continue;
        const QString column = field.columnString();
        const FieldWords *words = wordsFor(field);
        repairSelected(query,
                       QStringLiteral("SELECT t.rowid, t.%1, %2 FROM %3 AS t WHERE %4 ORDER BY t.rowid;")
                           .arg(column, QLatin1String(table.name), field.tableString(), outOfRange(field)),
                       field, table.what, words ? tr(words->what) : column,
                       words ? QString::fromUtf8(words->unit) : QString(), messages, changes);
    }
}

// The sizes of the listener areas in their vertex rows, each by its kind's range.
void repairAreaSizes(QSqlQuery &query, QStringList *messages, std::vector<Change> *changes)
{
    for (const auto &kind : AreaKinds) {
        for (const AreaSize &size : AreaSizes) {
            // Pairs sizes with kinds by comparing function addresses; the tables themselves are
            // not compared.
            if (size.fields != kind.second)
                continue;
            const FieldSpec *field = size.fields().find(size.key);
            // The assertion is gone in release builds, so the test after it still has to skip a
            // size whose key the table does not hold.
            Q_ASSERT(field && field->hasRange());
            if (!field)
                continue;
            // The vertex row itself tells neither kind nor name, so the owning listener object is
            // joined for both. Without the test of object_type, a rectangle's row would also be
            // judged by the ranges of a sector.
            repairSelected(query,
                           QStringLiteral("SELECT t.rowid, t.%1, o.name FROM %2 AS t JOIN listener_object AS o "
                                          "ON o.id = t.listener_object_id WHERE o.object_type = %3 AND t.vertex_no = %4 "
                                          "AND %5 ORDER BY t.rowid;")
                               .arg(field->columnString(), field->tableString())
                               .arg(int(kind.first))
                               .arg(size.vertexNo)
                               .arg(outOfRange(*field)),
                           *field, QT_TRANSLATE_NOOP("Qel::ScenarioRepairs", "Listener object"), tr(size.what),
                           QString::fromUtf8(size.unit), messages, changes);
        }
    }
}

// An SPL scale whose ends, in range, leave less than a colour map needs between them takes a new
// scenario's.
void repairScales(QSqlQuery &query, QStringList *messages, std::vector<Change> *changes)
{
    for (const SplScale &scale : Scales) {
        // Ends of 60 and 64 leave 4 dB and are replaced; 60 and 65 leave exactly 5 and stay.
        // Swapped ends such as 110 and 60 give -50 and are caught too. The typeof tests keep texts
        // out, which SQLite would count as 0 in the subtraction, and a NULL end selects nothing.
        Zan::Sql::execOrThrow(query, QStringLiteral("SELECT rowid, %1, %2, name FROM scenario WHERE typeof(%1) IN ('real', 'integer') "
                                  "AND typeof(%2) IN ('real', 'integer') AND %2 - %1 < %3;")
                       .arg(scale.lo.column(), scale.hi.column())
                       .arg(MinimumSplScaleDb));
        while (query.next()) {
            messages->append(tr("Scenario \"%1\": %2 cannot run from %3 to %4 dB. It is set to %5 to %6 dB.")
                                 .arg(query.value(3).toString(), tr(scale.what), query.value(1).toString(),
                                      query.value(2).toString())
                                 .arg(scale.newLoDb)
                                 .arg(scale.newHiDb));
            const qint64 row = query.value(0).toLongLong();
            // Both ends are replaced even if one looked usable, since a single new end could still
            // leave too little room beside the old one.
            changes->push_back({QStringLiteral("scenario"), scale.lo.column(), row, scale.newLoDb});
            changes->push_back({QStringLiteral("scenario"), scale.hi.column(), row, scale.newHiDb});
        }
        query.finish();
    }
}

} // namespace

QStringList repairScenarioValues(QSqlQuery &query)
{
    QStringList messages;
    std::vector<Change> changes;
    for (int i = 0; i < RepairedTableCount; ++i)
        repairRanges(query, repairedTable(i), &messages, &changes);
    repairAreaSizes(query, &messages, &changes);
    // The ends in range first: a scale is judged by the values it will show.
    write(query, changes);
    // Two ends clamped to the same limit leave 0 dB between them, which shows only now that they
    // are written. The messages are kept, so a scale can be reported first for an end and then as
    // a whole.
    changes.clear();
    repairScales(query, &messages, &changes);
    write(query, changes);
    return messages;
}

} // namespace Qel
