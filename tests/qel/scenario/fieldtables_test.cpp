// The field table of every persistent-object class against the schema's column lists, and the change
// flags the tables hold against what the objects reported before the tables existed.

#include "qel/autoeq/autoeqobject.h"
#include "qel/listeners/listenerareaannularsector.h"
#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerarearect.h"
#include "qel/listeners/listenerareasector.h"
#include "qel/listeners/listenerareatrapezoid.h"
#include "qel/listeners/listeneraverage.h"
#include "qel/listeners/listenerobject.h"
#include "qel/presetstore/devicespecobject.h"
#include "qel/presetstore/presetobject.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/routingobject.h"
#include "qel/scenario/speakergroupobject.h"
#include "qel/store/fieldspec.h"
#include "qel/store/scenarioschema.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using Qel::FieldTable;

// One row of the check list: a field table and the schema tables it has to describe completely.
// DeviceObject is the row with two tables, device and dsp, so the tests loop over the tables
// within each row. A field table that gains rows for another schema table needs that table's name
// added here.
struct ClassTable
{
    // Appears in failure traces and selects nothing. A suffix such as "members" or "vertices"
    // tells that the row holds memberFields() or vertexFields() instead of the class's fields().
    const char *owner;
    FieldTable fields;
    // The scenario tables the class's table covers, each in full.
    QStringList tables;
};

// The list is built on the first call and then shared by reference, so the field tables are
// fetched while a test runs and not during static initialisation.
const QVector<ClassTable> &classTables()
{
    static const QVector<ClassTable> list = {
        {"DeviceObject", Qel::DeviceObject::fields(), {"device", "dsp"}},
        {"LoudspeakerSystemObject", Qel::LoudspeakerSystemObject::fields(), {"device_loudspeaker_system"}},
        {"LoudspeakerComponentObject", Qel::LoudspeakerComponentObject::fields(), {"line_array_component"}},
        {"SpeakerGroupObject members", Qel::SpeakerGroupObject::memberFields(), {"device_group_devices"}},
        {"RoutingObject", Qel::RoutingObject::fields(), {"routing"}},
        {"ListenerObject", Qel::ListenerObject::fields(), {"listener_object"}},
        {"ListenerAreaObject vertices", Qel::ListenerAreaObject::vertexFields(), {"listener_object_geometry"}},
        {"ListenerAverage members", Qel::ListenerAverage::memberFields(), {"listener_object_average"}},
        {"PresetObject", Qel::PresetObject::fields(), {"preset"}},
        {"DeviceSpecObject", Qel::DeviceSpecObject::fields(), {"preset_device_spec"}},
        {"AutoEqObject", Qel::AutoEqObject::fields(), {"auto_eq"}},
    };
    return list;
}

// Tables no persistent-object class holds: the scenario row (Qel::Scenario), the auto-EQ biquads (read
// and written by their subsystem's object) and the device-spec components (the device-spec model's rows).
const QStringList TablesWithoutObjects = {"scenario", "auto_eq_biquad", "preset_device_spec_component"};

// Compares every class table with the schema, once per file version from 0 up to and including the
// current one. Column order counts as much as the names, since both lists are joined before they
// are compared.
TEST(FieldTables, EveryClassTableListsTheSchemaColumnsOfEveryFileVersion)
{
    for (const ClassTable &c : classTables()) {
        for (const QString &table : c.tables) {
            for (int version = 0; version <= Qel::ScenarioFileVersion; ++version) {
                // The two-argument arg() fills %1 and %2 in one pass, and the second call then
                // fills %3 with the version.
                SCOPED_TRACE(QStringLiteral("%1, %2, version %3").arg(QLatin1String(c.owner), table).arg(version).toStdString());
                // Joined with blanks, a mismatch prints both lists whole. The temporary from
                // toLatin1() lives until the full expression ends, so the pointer that columns()
                // gets is valid for the call.
                EXPECT_EQ(c.fields.columns(table.toLatin1().constData(), version, true).join(' ').toStdString(),
                          Qel::scenarioColumnsForVersion(table, version).join(' ').toStdString());
            }
        }
    }
}

// Looks the other way from the schema comparison: it walks the rows themselves, so a row that
// names a table outside the class's list is found here. Keys have to be unique within one class
// only, as the set starts empty for each.
TEST(FieldTables, EachClassTableNamesOnlyItsTablesAndEachKeyOnce)
{
    for (const ClassTable &c : classTables()) {
        SCOPED_TRACE(c.owner);
        QSet<QString> keys;
        for (const Qel::FieldSpec &spec : c.fields) {
            EXPECT_TRUE(c.tables.contains(spec.tableString())) << spec.key << " in " << spec.table;
            EXPECT_FALSE(keys.contains(spec.keyString())) << spec.key;
            keys.insert(spec.keyString());
            // Compares addresses, so find() has to return this very row. If two rows shared a key,
            // find() could return just one of them and the check would fail for the other.
            EXPECT_EQ(c.fields.find(spec.keyString()), &spec);
        }
        // An unknown key gives a null pointer, which is why the later tests assert on the result
        // of find() before they read from it.
        EXPECT_EQ(c.fields.find(QStringLiteral("no_such_key")), nullptr);
    }
}

// Accounts for each schema table exactly once. A new table fails here until it is listed under a
// class or in TablesWithoutObjects.
TEST(FieldTables, EverySchemaTableBelongsToAClassOrIsNamedAsHeldByNone)
{
    QStringList covered = TablesWithoutObjects;
    for (const ClassTable &c : classTables())
        covered << c.tables;
    // A count of 0 means that nobody claims the table, a count of 2 that two places do.
    for (const Qel::ScenarioTable &table : Qel::scenarioTables())
        EXPECT_EQ(covered.count(table.name), 1) << table.name.toStdString();
    // Catches what the loop can't: a covered name that the schema doesn't have. The class rows
    // name 12 tables and the list of exceptions 3, so the schema has to hold 15.
    EXPECT_EQ(covered.size(), Qel::scenarioTables().size());
}

TEST(FieldTables, RecordColumnListsFollowTheTables)
{
    // The lists the objects select their records with: the owner's links stay out.
    EXPECT_EQ(Qel::LoudspeakerComponentObject::columns(),
              (QStringList{"id", "component_type", "mount_angle", "gain", "filter_setting"}));
    EXPECT_EQ(Qel::ListenerAreaObject::GeometryColumns, (QStringList{"pos_x", "pos_y", "pos_z"}));
    EXPECT_EQ(Qel::DeviceSpecObject::columns(), Qel::scenarioColumnsForVersion("preset_device_spec", Qel::ScenarioFileVersion));
    EXPECT_EQ(Qel::DeviceObject::columns(), Qel::scenarioColumnsForVersion("device", Qel::ScenarioFileVersion));
    // These lists take a version, so they are checked for old files too; the lists without one are
    // compared above at the current version.
    for (int version = 0; version <= Qel::ScenarioFileVersion; ++version) {
        SCOPED_TRACE(version);
        EXPECT_EQ(Qel::DeviceObject::dspColumns(version), Qel::scenarioColumnsForVersion("dsp", version));
        EXPECT_EQ(Qel::LoudspeakerSystemObject::lsColumns(version),
                  Qel::scenarioColumnsForVersion("device_loudspeaker_system", version));
        EXPECT_EQ(Qel::ListenerObject::columns(version), Qel::scenarioColumnsForVersion("listener_object", version));
        EXPECT_EQ(Qel::PresetObject::columns(version), Qel::scenarioColumnsForVersion("preset", version));
    }
}

// Pins the answers of two classes to the same keys. Of the eight "ls." keys the system says yes
// only to the three positions and dir_phi, while the area says yes to all eight. Keys without the
// prefix, such as "pos_x", count for the area alone.
TEST(FieldTables, GeometryFlagsAnswerAsTheKeyListsDid)
{
    const struct
    {
        const char *key;
        bool system;
        bool area;
    } cases[] = {
        {"ls.pos_x", true, true},      {"ls.pos_y", true, true},      {"ls.pos_z", true, true},
        {"ls.dir_phi", true, true},    {"ls.gain", false, true},      {"ls.system_type", false, true},
        {"ls.is_mute", false, true},   {"ls.pinpoint", false, true},  {"pos_x", false, true},
        {"pos_z", false, true},        {"dir_phi", false, true},      {"object_type", false, true},
        {"rect.pos_x", false, true},   {"geom2.pos_x", false, true},  {"calc.l_total", false, true},
        {"name", false, false},        {"colour", false, false},      {"is_computed", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Qel::LoudspeakerSystemObject::affectsGeometry(QLatin1String(c.key)), c.system);
        EXPECT_EQ(Qel::ListenerAreaObject::affectsGeometry(QLatin1String(c.key)), c.area);
    }
}

TEST(FieldTables, DeviceKeysKeepTheirFollowersAndTheirAudibility)
{
    // affects: what fieldsAffectedBy reported; audible: what the signal filter passed on.
    const struct
    {
        FieldTable fields;
        const char *key;
        // The key that changes along with this one, or null if there is none. It is independent of
        // audible: dsp.user_preset has a follower yet is not audible, category is audible without
        // one.
        const char *affects;
        bool audible;
    } cases[] = {
        {Qel::DeviceObject::fields(), "dsp.device_type_id", "calc.device_type", true},
        {Qel::DeviceObject::fields(), "dsp.filter_state", "calc.filter_state_eff", true},
        {Qel::DeviceObject::fields(), "dsp.user_preset", "calc.filter_state_eff", false},
        {Qel::DeviceObject::fields(), "name", nullptr, false},
        {Qel::DeviceObject::fields(), "dsp.unique_id", nullptr, false},
        {Qel::DeviceObject::fields(), "category", nullptr, true},
        {Qel::DeviceObject::fields(), "dsp.master_gain", nullptr, true},
        {Qel::DeviceObject::fields(), "dsp.local_preset_id", nullptr, true},
        {Qel::LoudspeakerSystemObject::fields(), "ls.pos_x", nullptr, true},
        {Qel::LoudspeakerSystemObject::fields(), "ls.gain", nullptr, true},
        {Qel::LoudspeakerSystemObject::fields(), "ls.is_solo", nullptr, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const Qel::FieldSpec *spec = c.fields.find(QLatin1String(c.key));
        // Ends the test at a missing key, because the next lines read through the pointer.
        ASSERT_NE(spec, nullptr);
        // As QStrings a null and an empty text compare equal, so a row without a follower may hold
        // either here.
        EXPECT_EQ(QString::fromLatin1(spec->affects), QString::fromLatin1(c.affects));
        EXPECT_EQ(spec->has(Qel::AudioField), c.audible);
    }
    // Counts the rows of the whole table and not just the cases above. The 3 are device_type_id,
    // filter_state and user_preset; a further row with a follower fails here until the number and
    // the cases are extended.
    int followed = 0;
    for (const Qel::FieldSpec &spec : Qel::DeviceObject::fields())
        followed += spec.affects ? 1 : 0;
    EXPECT_EQ(followed, 3);
}

// The vertex rows are shared by every kind of area, each reading its sizes from them: where a kind gives a
// column a unit, the shared row gives it none or the same (a sector keeps its central angle in pos_y, the
// others a width).
TEST(FieldTables, TheSharedVertexRowsClaimNoUnitAKindContradicts)
{
    const struct
    {
        const char *kind;
        FieldTable sizes;
    } kinds[] = {{"rectangle", Qel::ListenerAreaRect::sizeFields()},
                 {"trapezoid", Qel::ListenerAreaTrapezoid::sizeFields()},
                 {"sector", Qel::ListenerAreaSector::sizeFields()},
                 {"annular sector", Qel::ListenerAreaAnnularSector::sizeFields()}};
    int compared = 0;
    for (const auto &k : kinds) {
        for (const Qel::FieldSpec &size : k.sizes) {
            // Sizes kept in another table have no vertex row to compare with. The names are
            // compared by content, not by pointer.
            if (qstrcmp(size.table, Qel::ListenerAreaObject::VertexTableName) != 0)
                continue;
            SCOPED_TRACE(std::string(k.kind) + " " + size.key);
            // find() goes by key, and here it is given a bare column name, so the vertex rows have
            // to use their column names as keys.
            const Qel::FieldSpec *vertex = Qel::ListenerAreaObject::vertexFields().find(size.columnString());
            ASSERT_NE(vertex, nullptr);
            EXPECT_EQ(vertex->type, size.type);
            // An empty unit makes no claim and fits every kind, whereas the type has to match in
            // each case. The first character is read directly, so a row's unit has to be an empty
            // string and not null.
            if (*vertex->unit) {
                EXPECT_STREQ(vertex->unit, size.unit);
            }
            ++compared;
        }
    }
    // Shows that the loop really compared something: if the table names stopped matching, every
    // size would be skipped and the checks above would pass unseen. The number is the sum over all
    // four kinds and changes when a kind gains or loses a size in the vertex table.
    EXPECT_EQ(compared, 14);
}

// The enums are positions in a record, so a column added ahead of one of these without a matching
// enum entry would make the object read its neighbour. value() gives an empty string for a
// position past the end, which fails the comparison instead of stopping the run.
TEST(FieldTables, ColumnEnumsIndexTheRecordsTheTablesDescribe)
{
    const QStringList ls = Qel::LoudspeakerSystemObject::lsColumns(Qel::ScenarioFileVersion);
    EXPECT_EQ(ls.value(Qel::LoudspeakerSystemObject::PosXCol), "pos_x");
    EXPECT_EQ(ls.value(Qel::LoudspeakerSystemObject::IsSoloCol), "is_solo");
    const QStringList dsp = Qel::DeviceObject::dspColumns(Qel::ScenarioFileVersion);
    EXPECT_EQ(dsp.value(Qel::DeviceObject::UniqueIdCol), "unique_id");
    EXPECT_EQ(dsp.value(Qel::DeviceObject::LocalPresetIdCol), "local_preset_id");
}

} // namespace
