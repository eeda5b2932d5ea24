/*
 * Repairs out-of-range numbers and unknown choices in the two auto-EQ tables and reports each
 * repair as a translated message. Constant tables pair columns with their rules, and one template
 * walks the rows of either database table by them. Changes are collected while reading and written
 * afterwards through the same query. Subsystems come first, then bands, whose messages need the
 * subsystem names.
 */
#include "qel/scenario/autoeqrows.h"

#include "qel/scenario/fieldkeys.h"

#include "zan/common/dspenums.h"
#include "zan/common/exception.h"
#include "zan/filters/autoeqranges.h"
#include "zan/sql/sql.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <vector>

namespace Qel {

namespace {

// What SQLite hands back for a REAL or INTEGER cell; text, bytes and NULL are not numbers.
bool isStoredNumber(const QVariant &value)
{
    // The stored type decides, not whether the value could be converted: the text "4" would
    // convert to a number but is still refused here.
    switch (value.userType()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// The context must equal the one in the QT_TRANSLATE_NOOP entries below, or their translations are
// not found.
QString tr(const char *text) { return QCoreApplication::translate("Qel::AutoEqRows", text); }

struct NumberColumn
{
    const char *column;
    Zan::AutoEqValue value;
};

constexpr NumberColumn SubsystemNumbers[] = {
    {AutoEqField::LowCutOffFreq.text, Zan::AutoEqValue::LowCutOffFreq}, {AutoEqField::HighCutOffFreq.text, Zan::AutoEqValue::HighCutOffFreq},
    {AutoEqField::SlopeDbOctave.text, Zan::AutoEqValue::Slope},          {AutoEqField::LogSmoothBwOctFraction.text, Zan::AutoEqValue::Smoothing},
    {AutoEqField::MaxBoostDb.text, Zan::AutoEqValue::MaxBoost},
};
constexpr NumberColumn BandNumbers[] = {
    {"freq", Zan::AutoEqValue::BandFreq}, {"q", Zan::AutoEqValue::BandQuality}, {"gain", Zan::AutoEqValue::BandGain}};

// A column that holds one of a set of integer codes. The name is kept untranslated, because the
// tables are compile-time constants, and is translated when a message is built.
struct ChoiceColumn
{
    const char *column;
    const char *what; // the user's name
    bool (*holds)(int);
    int replacement;
};

// Relies on the characteristic codes being contiguous between these two enumerators, as isEqType
// does for the band types.
bool isCharacteristic(int value) { return value >= Zan::CharCritical && value <= Zan::CharLinkwitzRiley; }
bool isOrder(int value) { return value == 2 || value == 4 || value == 6 || value == 8; }
bool isEqType(int value) { return value >= Zan::FirstEqType && value <= Zan::LastEqType; }

constexpr ChoiceColumn SubsystemChoices[] = {
    {AutoEqField::LowCutOffFilterChar.text, QT_TRANSLATE_NOOP("Qel::AutoEqRows", "The HP characteristic"), isCharacteristic,
     Zan::CharButterworth},
    {AutoEqField::LowCutOffOrder.text, QT_TRANSLATE_NOOP("Qel::AutoEqRows", "The HP order"), isOrder, 4},
    {AutoEqField::HighCutOffFilterChar.text, QT_TRANSLATE_NOOP("Qel::AutoEqRows", "The LP characteristic"), isCharacteristic,
     Zan::CharButterworth},
    {AutoEqField::HighCutOffOrder.text, QT_TRANSLATE_NOOP("Qel::AutoEqRows", "The LP order"), isOrder, 4},
};
constexpr ChoiceColumn BandChoices[] = {
    {"type", QT_TRANSLATE_NOOP("Qel::AutoEqRows", "The type"), isEqType, Zan::EqBell}};

struct Change
{
    qint64 id;
    QString column;
    QVariant value;
};

// Column names cannot be bound as parameters, so they go into the statement text and the statement
// is prepared anew for each change. No transaction is opened here: whether updates before a
// failing one remain is up to the caller's transaction.
void writeChanges(QSqlQuery &query, const QString &table, const std::vector<Change> &changes)
{
    for (const Change &change : changes) {
        // The column names come from the tables above, never from the file.
        query.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?;").arg(table, change.column));
        query.addBindValue(change.value);
        query.addBindValue(change.id);
        if (!query.exec())
            throw Zan::DbTransactionFailed(table + QStringLiteral(": ") + query.lastError().text());
    }
}

// Each row's values against their ranges; where names the row for the user.
template <std::size_t NumberCount, std::size_t ChoiceCount>
QStringList repairTable(QSqlQuery &query, const QString &table, const QString &nameColumn,
                        const NumberColumn (&numbers)[NumberCount], const ChoiceColumn (&choices)[ChoiceCount],
                        const QHash<qint64, QString> *subsystemNames)
{
    // The name map doubles as the mode switch: with it the rows are bands and the second column
    // holds the id of their subsystem, without it the rows are subsystems and that column holds
    // their name.
    const bool bands = subsystemNames != nullptr;
    // The select order is id, name column, numbers, choices. The reading loop counts through the
    // cells in the same order, so both must change together.
    QStringList columns = {QStringLiteral("id"), nameColumn};
    for (const NumberColumn &n : numbers)
        columns.append(QLatin1String(n.column));
    for (const ChoiceColumn &c : choices)
        columns.append(QLatin1String(c.column));
    Zan::Sql::execOrThrow(query, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, id;")
                           .arg(columns.join(QStringLiteral(", ")), table, nameColumn));
    QStringList messages;
    std::vector<Change> changes;
    QVariant previousOwner;
    int bandNumber = 0;
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        const QVariant owner = query.value(1);
        // Sorting by owner keeps the bands of a subsystem together, so they can be numbered on the
        // fly: the owners 7, 7, 9 give the bands 1, 2, 1.
        bandNumber = owner == previousOwner ? bandNumber + 1 : 1;
        previousOwner = owner;
        const QString where = tr("Auto EQ subsystem \"%1\"")
                                  .arg(bands ? subsystemNames->value(owner.toLongLong()) : owner.toString());
        int at = 2;
        for (const NumberColumn &n : numbers) {
            const QVariant value = query.value(at++);
            // Text or bytes where a number belongs are no value to repair: the general check refuses them.
            if (!isStoredNumber(value))
                continue;
            const double stored = value.toDouble();
            if (Zan::isInAutoEqRange(n.value, stored))
                continue;
            const double repaired = Zan::clampedToAutoEqRange(n.value, stored);
            messages.append(tr("%1: %2 It is set to %3.")
                                .arg(where, Zan::autoEqRangeRefusal(n.value, stored, bandNumber))
                                .arg(repaired));
            // Only noted here, since running an update on this query would discard the rows still
            // to be read.
            changes.push_back({id, QLatin1String(n.column), repaired});
        }
        for (const ChoiceColumn &c : choices) {
            const QVariant stored = query.value(at++);
            if (!isStoredNumber(stored))
                continue;
            bool isInteger = false;
            const int number = stored.toInt(&isInteger);
            // A stored order of 3 fails isOrder, so the user reads that the HP order cannot be 3
            // and is set to 4, and the row gets 4.
            if (isInteger && c.holds(number))
                continue;
            // A band's message also needs its number, as in "The type of EQ band 2"; a subsystem
            // has each choice once.
            const QString what = bands ? tr("%1 of EQ band %2").arg(tr(c.what)).arg(bandNumber) : tr(c.what);
            messages.append(tr("%1: %2 cannot be %3. It is set to %4.")
                                .arg(where, what, stored.toString())
                                .arg(c.replacement));
            changes.push_back({id, QLatin1String(c.column), c.replacement});
        }
    }
    // Ends the select before the query is reused for the updates.
    query.finish();
    writeChanges(query, table, changes);
    return messages;
}

} // namespace

QStringList repairAutoEqRows(QSqlQuery &query)
{
    QStringList messages = repairTable(query, QStringLiteral("auto_eq"), QStringLiteral("name"), SubsystemNumbers,
                                       SubsystemChoices, nullptr);
    // Band rows carry just the id of their subsystem; the map turns it into the name the user
    // knows. An id without a subsystem gives an empty name.
    QHash<qint64, QString> names;
    Zan::Sql::execOrThrow(query, QStringLiteral("SELECT id, name FROM auto_eq;"));
    while (query.next())
        names.insert(query.value(0).toLongLong(), query.value(1).toString());
    query.finish();
    messages += repairTable(query, QStringLiteral("auto_eq_biquad"), QStringLiteral("auto_eq_id"), BandNumbers,
                            BandChoices, &names);
    return messages;
}

} // namespace Qel
