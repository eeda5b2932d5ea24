#include "qel/scenario/scenariorepairs.h"

#include "qel/listeners/listenerfields.h"
#include "qel/scenario/devicefields.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemfields.h"
#include "qel/scenario/scenariovalues.h"
#include "qel/store/scenariofields.h"
#include "zan/common/exception.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <vector>

namespace Qel {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("Qel::ScenarioRepairs", text); }

// A listener group's member weight: no editor offers one, and only its sign and finiteness matter.
constexpr FieldSpec WeightFields[] = {
    {"weight", "listener_object_average", FieldType::Real, "", 16, NoFieldFlag, nullptr, 0, ScenarioValueBound},
};

// A table whose rows are repaired: its fields, the user's word for a row and how the row's name is read.
struct RepairedTable
{
    FieldTable fields;
    const char *what;
    // An expression over the row "t".
    const char *name;
};

constexpr int RepairedTableCount = 6;

const RepairedTable &repairedTable(int i)
{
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
    const char *table;
    const char *key;
    const char *what;
    const char *unit;
};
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
        if (qstrcmp(words.table, field.table) == 0 && qstrcmp(words.key, field.key) == 0)
            return &words;
    }
    return nullptr;
}

// An SPL scale: its ends, and the ends it takes when they leave no range (a new scenario's).
struct SplScale
{
    FieldKey<double> lo;
    FieldKey<double> hi;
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

void run(QSqlQuery &query, const QString &statement)
{
    if (!query.exec(statement))
        throw Zan::DbSelectFailed(statement + QStringLiteral(" -> ") + query.lastError().text());
}

struct Change
{
    QString table;
    QString column;
    qint64 rowId;
    QVariant value;
};

void write(QSqlQuery &query, const std::vector<Change> &changes)
{
    for (const Change &change : changes) {
        // Table and column come from the field tables, never from the file.
        query.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?;").arg(change.table, change.column));
        query.addBindValue(change.value);
        query.addBindValue(change.rowId);
        if (!query.exec())
            throw Zan::DbTransactionFailed(change.table + QStringLiteral(": ") + query.lastError().text());
    }
    query.finish();
}

// The ranged fields of one table against their ranges.
void repairRanges(QSqlQuery &query, const RepairedTable &table, QStringList *messages, std::vector<Change> *changes)
{
    for (const FieldSpec &field : table.fields) {
        if (!field.hasRange() || !*field.table)
            continue;
        const QString column = field.columnString();
        run(query, QStringLiteral("SELECT t.rowid, t.%1, %2 FROM %3 AS t WHERE typeof(t.%1) IN ('real', 'integer') "
                                  "AND abs(t.%1) <= %4 AND (t.%1 < %5 OR t.%1 > %6) ORDER BY t.rowid;")
                       .arg(column, QLatin1String(table.name), field.tableString())
                       .arg(ScenarioValueBound)
                       .arg(field.minimum, 0, 'g', 17)
                       .arg(field.maximum, 0, 'g', 17));
        const FieldWords *words = wordsFor(field);
        const QString what = words ? tr(words->what) : column;
        const QString unit = words ? QString::fromUtf8(words->unit) : QString();
        while (query.next()) {
            const QVariant stored = query.value(1);
            QVariant repaired = stored;
            if (checkFieldValue(field, repaired) != FieldValueCheck::Clamped)
                continue;
            messages->append(tr("%1 \"%2\": %3 cannot be %4%5: it must lie between %6 and %7%5. It is set to %8.")
                                 .arg(tr(table.what), query.value(2).toString(), what, stored.toString(), unit)
                                 .arg(field.minimum)
                                 .arg(field.maximum)
                                 .arg(repaired.toString()));
            changes->push_back({field.tableString(), column, query.value(0).toLongLong(), repaired});
        }
        query.finish();
    }
}

// An SPL scale whose ends, in range, leave less than a colour map needs between them takes a new
// scenario's.
void repairScales(QSqlQuery &query, QStringList *messages, std::vector<Change> *changes)
{
    for (const SplScale &scale : Scales) {
        run(query, QStringLiteral("SELECT rowid, %1, %2, name FROM scenario WHERE typeof(%1) IN ('real', 'integer') "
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
    // The ends in range first: a scale is judged by the values it will show.
    write(query, changes);
    changes.clear();
    repairScales(query, &messages, &changes);
    write(query, changes);
    return messages;
}

} // namespace Qel
