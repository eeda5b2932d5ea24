/*
 * Combines other listener objects into a weighted group that has no geometry of its own. Its
 * member lines are kept as records of the relation "members"; memberRecords() cleans them,
 * members() turns their ids into objects, and the samples, the bounds and hasSamples() are built
 * from those. Groups and unusable weights are turned away both when lines are read and when they
 * are edited, because a group inside a group would recurse. Changes anywhere in the model arrive
 * at onObjChanged, which passes on those of members.
 */
#include "qel/listeners/listeneraverage.h"

#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/logging.h"
#include "qel/store/fieldspec.h"
#include "qel/store/scenarioschema.h"
#include "qel/store/sqlfunctions.h"
#include "qel/stylehooks.h"

#include <algorithm>
#include <cmath>

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace Qel {

namespace {

const QString Members = QStringLiteral("members");
constexpr char MemberTableName[] = "listener_object_average";

// A record of the relation "members": keys "m2m.members.<line>.<column>".
constexpr FieldSpec MemberFields[] = {
    {"average_id", MemberTableName, FieldType::Int, "", 16, OwnerLinkField, nullptr},
    {"member_id", MemberTableName, FieldType::Int, "", 16, NoFieldFlag, nullptr},
    {"weight", MemberTableName, FieldType::Real, "", 16, NoFieldFlag, nullptr},
};

// A weight scales a member's samples in every averaged value: a negative one would give them negative
// weights, one that is not finite every average NaN. The one check of a weight, wherever it enters.
bool isUsableWeight(double weight)
{
    return std::isfinite(weight) && weight >= 0.0;
}

const char UnusableWeight[] = "A group member's weight cannot be negative, infinite or NaN:";

} // namespace

ListenerAverage::ListenerAverage(ListenerObjectsModel *model, const QSqlRecord &record)
    : ListenerObject(model, record)
{
    // One connection to the whole model serves all members, so a change of membership needs no
    // connecting or disconnecting.
    connect(model, &AbstractPersistentObjectsModel::objectChanged, this, &ListenerAverage::onObjChanged);
}

// The cast gives null for a missing object as well as for another kind, so an id that finds no
// object does not count as a group.
bool ListenerAverage::namesGroup(int id) const
{
    return qobject_cast<const ListenerAverage *>(listenerModel()->listenerObject(listenerModel()->rowById(id)));
}

// The const_cast is needed because the cleaning alters the kept records themselves, not a copy.
// Later calls then find them already clean and do not repeat the warnings.
QVector<QSqlRecord> ListenerAverage::memberRecords() const
{
    // Lines read from a file may name a group, this one included; a group inside a group would recurse
    // without end. They are left out here, and the next save drops them from the file.
    QVector<QSqlRecord> &records = const_cast<ListenerAverage *>(this)->m2mRecords(Members);
    for (int i = records.size() - 1; i >= 0; --i) {
        const int id = records.at(i).value(QStringLiteral("member_id")).toInt();
        if (namesGroup(id)) {
            qCWarning(lcListeners) << "Skipping the member" << id << "of the group" << myId() << ": it is a group";
            records.remove(i);
            continue;
        }
        const int weight = records.at(i).indexOf(QStringLiteral("weight"));
        // A record without a weight column gives index -1 and is left as it is.
        if (weight >= 0 && !isUsableWeight(records.at(i).value(weight).toDouble())) {
            qCWarning(lcListeners) << UnusableWeight << records.at(i).value(weight).toDouble() << "of the member" << id
                                   << "of the group" << myId() << ": taken as 0";
            // The line stays with weight 0 instead of being removed, so the member remains listed
            // and the lines after it keep their numbers.
            records[i].setValue(weight, 0.0);
        }
    }
    return records;
}

// Gives one entry per member line, in line order, with a null pointer where no usable object is
// found. Position n therefore means the same line here, in member() and in memberIds(), and
// callers must test the pointer.
QVector<QPair<ListenerObject *, double>> ListenerAverage::members() const
{
    QVector<QPair<ListenerObject *, double>> result;
    for (const QSqlRecord &record : memberRecords()) {
        ListenerObject *object = listenerModel()->listenerObject(
            listenerModel()->rowById(record.value(QStringLiteral("member_id")).toInt()));
        // A group that joined the model after its line was read counts as no object.
        if (qobject_cast<ListenerAverage *>(object))
            object = nullptr;
        result.append({object, record.value(QStringLiteral("weight")).toDouble()});
    }
    return result;
}

QPair<ListenerObject *, double> ListenerAverage::member(int n) const
{
    // Beyond the last line value() returns a default pair: a null pointer and weight 0.
    return members().value(n);
}

QVector<int> ListenerAverage::memberIds() const
{
    QVector<int> ids;
    for (const QSqlRecord &record : memberRecords())
        ids.append(record.value(QStringLiteral("member_id")).toInt());
    return ids;
}

int ListenerAverage::nMembers() const
{
    return memberRecords().size();
}

// True means refused, with the reason already logged. Callers rely on it to rule out null before
// they ask the object for its id.
bool ListenerAverage::refusedAsMember(const ListenerObject *object)
{
    if (!object) {
        qCWarning(lcListeners) << "No object to make a group member";
        return true;
    }
    if (qobject_cast<const ListenerAverage *>(object)) {
        qCWarning(lcListeners) << "An averaging group cannot be a member of a group:" << object;
        return true;
    }
    return false;
}

void ListenerAverage::addMember(const ListenerObject *object, double weight)
{
    if (refusedAsMember(object))
        return;
    if (!isUsableWeight(weight)) {
        qCWarning(lcListeners) << UnusableWeight << weight << ": not added";
        return;
    }
    // The record names no group; save() adds average_id when the line is written.
    QSqlRecord record;
    record.append(QSqlField(QStringLiteral("member_id"), QVariant::Int));
    record.append(QSqlField(QStringLiteral("weight"), QVariant::Double));
    record.setValue(0, object->myId());
    record.setValue(1, weight);
    addM2mRecord(Members, record);
}

void ListenerAverage::removeMember(int n)
{
    removeM2mRecord(Members, n);
}

void ListenerAverage::setMember(int n, ListenerObject *object)
{
    if (refusedAsMember(object))
        return;
    set(AverageMemberField::memberId(n), object->myId());
}

// Checks a value before it is stored. A refused single value is replaced by the current one, so
// the write changes nothing, while a list for the whole relation just loses its groups.
void ListenerAverage::clean(const QString &key, QVariant &value)
{
    // The generic keys are doors too: "m2m.members.<n>.member_id" and the whole relation "m2m.members".
    // A member key is read as the base writes it, so no other spelling of one slips past.
    const std::optional<M2mRecordKey> recordKey = m2mRecordKey(key);
    const bool memberIdKey = recordKey && recordKey->relation == Members && recordKey->column == QLatin1String("member_id");
    if (memberIdKey && namesGroup(value.toInt())) {
        qCWarning(lcListeners) << "An averaging group cannot be a member of a group:" << value.toInt();
        value = get(key);
    } else if (key == QLatin1String("m2m.members")) {
        QVector<int> ids = value.value<QVector<int>>();
        // remove_if keeps the order of the remaining ids and leaves the surplus at the end for
        // erase: with 9 a group, {4, 9, 5} becomes {4, 5}.
        const auto groups = std::remove_if(ids.begin(), ids.end(), [this](int id) { return namesGroup(id); });
        if (groups != ids.end()) {
            qCWarning(lcListeners) << "An averaging group cannot be a member of a group: left out";
            ids.erase(groups, ids.end());
            value = QVariant::fromValue(ids);
        }
    }
    // Comes before the base's clean, so the base sees the weight only after a bad one has been
    // replaced.
    refuseUnusableWeight(key, value);
    ListenerObject::clean(key, value);
}

void ListenerAverage::refuseUnusableWeight(const QString &key, QVariant &value) const
{
    // The key is read as the base reads it, so that no spelling it takes passes unchecked.
    const std::optional<M2mRecordKey> recordKey = m2mRecordKey(key);
    // A weight of -0.5 is put back to the stored one, whereas 0 is accepted.
    if (recordKey && recordKey->relation == Members && recordKey->column == QLatin1String("weight")
        && !isUsableWeight(value.toDouble())) {
        qCWarning(lcListeners) << UnusableWeight << value.toDouble();
        value = get(key);
    }
}

void ListenerAverage::setMemberWeight(int n, double weight)
{
    set(AverageMemberField::weight(n), weight);
}

// The object is asked for its id here, so it must still be alive. Groups that do not list it keep
// their records.
void ListenerAverage::notifyObjRemoved(const ListenerObject *object)
{
    if (object && memberIds().contains(object->myId()))
        clearM2mCache(Members);
}

// Deletes all member rows of this group at once, both before save() writes them anew and when the
// group itself is removed.
void ListenerAverage::removeAvgLinesInternal()
{
    QSqlQuery query(db());
    query.prepare(QStringLiteral("DELETE FROM listener_object_average\n\t\tWHERE average_id=?;"));
    query.addBindValue(myId());
    execOrThrow(query);
}

FieldTable ListenerAverage::memberFields()
{
    return MemberFields;
}

QStringList ListenerAverage::m2mFieldNames(const QString &) const
{
    // The relation's name is ignored: the columns are those of the member table in the current
    // file version.
    return memberFields().columns(MemberTableName, ScenarioFileVersion);
}

QSqlQuery ListenerAverage::selectM2m(const QString &relation) const
{
    if (relation != Members)
        return ListenerObject::selectM2m(relation);
    QSqlQuery query(db());
    query.prepare(QStringLiteral("SELECT %1\n\t\tFROM listener_object_average WHERE average_id=?;")
                      .arg(m2mFieldNames(relation).join(QStringLiteral(", "))));
    query.addBindValue(myId());
    if (!query.exec()) {
        qCCritical(lcListeners) << "SELECT average-members failed for id" << myId() << query.lastError().text();
        // A default query yields no rows, so after the logged error a failed select reads as a
        // relation without lines.
        return QSqlQuery();
    }
    return query;
}

// Writes the member lines as a whole, deleting the old rows and inserting one per record, so
// unchanged lines are not doubled.
void ListenerAverage::save()
{
    ListenerObject::save();
    removeAvgLinesInternal();
    // Each record is taken by value: average_id is appended to the copy and never enters the kept
    // records.
    for (QSqlRecord record : memberRecords()) {
        QSqlField average(QStringLiteral("average_id"), QVariant::Int);
        average.setValue(myId());
        average.setGenerated(true);
        record.append(average);
        sqlInsertRecord(db(), record, QStringLiteral("listener_object_average"));
    }
}

void ListenerAverage::removeFromDb()
{
    // The lines go before the object, so none is left naming a group that has been deleted.
    removeAvgLinesInternal();
    ListenerObject::removeFromDb();
}

// Asks each member for its samples at the same resolution and pairs them with its weight. The
// recursion ends after one level, because members() never yields a group.
WeightedSamples ListenerAverage::weightedPositionSamples(double resolution) const
{
    QVector<GroupMemberSamples> parts;
    for (const auto &m : members()) {
        // A member line whose object is gone counts for nothing.
        if (m.first)
            parts.append({m.first->weightedPositionSamples(resolution), m.second});
    }
    return groupSamples(parts);
}

QVector<QSqlRecord> ListenerAverage::geometryRecords() const
{
    // A group has no vertex rows, so there are no records to give.
    return {};
}

QRectF ListenerAverage::boundingRect() const
{
    QVector<QRectF> rects;
    for (const auto &m : members()) {
        if (m.first)
            rects.append(m.first->boundingRect());
    }
    return groupBoundingRect(rects);
}

QIcon ListenerAverage::icon() const
{
    return styleHooks().icon(QStringLiteral("objgroup32"), Zan::IconColourScheme(0), QString());
}

// Each member's answer travels with its weight, so groupHasSamples can judge the two together; a
// group without members hands it an empty list.
bool ListenerAverage::hasSamples() const
{
    QVector<QPair<bool, double>> parts;
    for (const auto &m : members()) {
        if (m.first)
            parts.append({m.first->hasSamples(), m.second});
    }
    return groupHasSamples(parts);
}

// Called for changes of any object in the model, so the row is first turned into an id and looked
// up among the members. The key passed on is the member's, not one of the group's own.
void ListenerAverage::onObjChanged(int row, const QString &key)
{
    if (memberIds().contains(listenerModel()->idByRow(row)))
        emit somethingChangedOnMember(key);
}

} // namespace Qel
