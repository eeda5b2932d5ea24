/*
 * Checks the single-row tables of a project file, the project settings and the demo device, for
 * their defaults, their reading of odd values and their writing. A test usually changes a row
 * through the fixture's main connection, counts the change signals, and reads the row again
 * through the observer connection, which sees only what was committed to the file. Tests of
 * foreign layouts build their own database without the project schema, so that columns, rows or
 * usable values can be absent.
 */
#include "projectfiletest.h"
#include "qel/project/demodevicesingletontable.h"
#include "qel/project/projectschema.h"
#include "qel/project/projectsettings.h"
#include "support/deviceids.h"
#include "support/sqltestconnection.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ProjectSettingsTest = ProjectFileTest;

} // namespace

TEST_F(ProjectSettingsTest, NewRowHoldsTheDefaults)
{
    Qel::ProjectSettings settings(file.db());
    EXPECT_TRUE(settings.isRowPresent());
    EXPECT_TRUE(settings.hasVendorColumns());
    EXPECT_EQ(settings.vendorId(), Zan::VendorId(255));
    EXPECT_EQ(settings.deviceTypeId(), 141_dti);
    EXPECT_EQ(settings.modelId(), 0xFFFF);
    EXPECT_EQ(settings.modelName(), QString());
    EXPECT_EQ(settings.revision(), 0);
    EXPECT_TRUE(settings.isStandalone());
    EXPECT_EQ(settings.requiredHwFeatures(), 0u);
    EXPECT_EQ(settings.bridgingMode(), 0);
    EXPECT_TRUE(settings.dddSignature().isEmpty());
    // The device type 141 appears as 008d, four hex digits with leading zeros.
    EXPECT_EQ(settings.fullModelId(), QStringLiteral("0xff:008d:ffff"));
    EXPECT_EQ(settings.get(QStringLiteral("spl_range_hi")).toDouble(), 120.0);
}

// Unreadable and NULL values give the "none" value of their kind, never a real id such as vendor 0.
TEST(ProjectSettingsNoneValues, ForeignTables)
{
    // Each case lists the SQL that builds the table and what the getters must make of it.
    struct Case
    {
        const char *name;
        QStringList statements;
        int vendorId;
        int deviceTypeId;
        int modelId;
        bool hasVendorColumns;
        // The question marks are expected only where there is no row at all. A row with unusable
        // values shows the none values as numbers instead, as 0xff:0000:ffff.
        const char *fullModelId;
    };
    // The out of range case shows that values are refused and not cut to size: 70000 cut to 16
    // bits would read as 4464 and 300 cut to 8 bits as 44, but 0 and 255 are expected. Text can
    // reach the integer columns because SQLite keeps a value that it cannot convert to the
    // column's type.
    const Case cases[] = {
        {"no row", {"CREATE TABLE project_settings (id INTEGER, file_version INTEGER, device_type_id INTEGER, "
                    "vendor_id INTEGER, model_id INTEGER, model_name TEXT)"},
         255, 0, 0xFFFF, true, "0x??:????:????"},
        {"NULL values", {"CREATE TABLE project_settings (id INTEGER, file_version INTEGER, device_type_id INTEGER, "
                         "vendor_id INTEGER, model_id INTEGER, model_name TEXT)",
                         "INSERT INTO project_settings (id) VALUES (1)"},
         255, 0, 0xFFFF, true, "0xff:0000:ffff"},
        {"no vendor columns", {"CREATE TABLE project_settings (id INTEGER, file_version INTEGER, device_type_id INTEGER)",
                               "INSERT INTO project_settings VALUES (1, 3, 176)"},
         255, 176, 0xFFFF, false, "0xff:00b0:ffff"},
        {"out of range", {"CREATE TABLE project_settings (id INTEGER, file_version INTEGER, device_type_id INTEGER, "
                          "vendor_id INTEGER, model_id INTEGER, model_name TEXT)",
                          "INSERT INTO project_settings VALUES (1, 8, 70000, 300, -1, 'x')"},
         255, 0, 0xFFFF, true, "0xff:0000:ffff"},
        {"text in integer columns", {"CREATE TABLE project_settings (id INTEGER, file_version INTEGER, "
                                     "device_type_id INTEGER, vendor_id INTEGER, model_id INTEGER, model_name TEXT)",
                                     "INSERT INTO project_settings VALUES (1, 8, 'a', 'b', 'c', 'x')"},
         255, 0, 0xFFFF, true, "0xff:0000:ffff"},
    };
    for (const Case &c : cases) {
        // The cases create the same table in different shapes, so each needs a database of its
        // own.
        QTemporaryDir dir;
        SqlTestConnection file(dir.filePath(QStringLiteral("foreign.db")));
        for (const QString &statement : c.statements)
            ASSERT_TRUE(file.exec(statement)) << c.name;
        Qel::ProjectSettings settings(file.db());
        EXPECT_EQ(int(settings.vendorId()), c.vendorId) << c.name;
        EXPECT_EQ(int(settings.deviceTypeId().value()), c.deviceTypeId) << c.name;
        EXPECT_EQ(int(settings.modelId()), c.modelId) << c.name;
        EXPECT_EQ(settings.hasVendorColumns(), c.hasVendorColumns) << c.name;
        EXPECT_EQ(settings.fullModelId(), QLatin1String(c.fullModelId)) << c.name;
    }
}

TEST_F(ProjectSettingsTest, FeatureBit63IsStoredAsItsIntegerBitPattern)
{
    Qel::ProjectSettings settings(file.db());
    QSignalSpy changed(&settings, &Zan::SqlSingeltonTable::somethingChanged);
    // SQLite integers are signed, so a value with bit 63 set is stored as a negative number with
    // the same 64 bits, here -2^63 + 256.
    ASSERT_TRUE(settings.setRequiredHwFeatures(0x8000000000000100ull));
    EXPECT_EQ(settings.requiredHwFeatures(), 0x8000000000000100ull);
    // The type is checked in the file itself: a column value of type real has 53 significant bits
    // and would lose bit 8 beside bit 63.
    EXPECT_EQ(observer.value(QStringLiteral("SELECT typeof(required_hw_features) FROM project_settings")).toString(),
              QStringLiteral("integer"));

    // Clearing bit 8 is a change, though both values round to the same double.
    ASSERT_TRUE(settings.setRequiredHwFeatures(0x8000000000000000ull));
    // Doubles just below 2^63 in size are 1024 apart, so a comparison by double would take the two
    // values for equal and skip the second write and its signal.
    EXPECT_EQ(changed.count(), 2);
    Qel::ProjectSettings reread(observer.db());
    EXPECT_EQ(reread.requiredHwFeatures(), 0x8000000000000000ull);
}

// The device configuration is JSON from the file, read by Qt's parser, which leaks on a repeated key:
// such text, and text nested deeper than a configuration needs, reads as no configuration.
TEST_F(ProjectSettingsTest, ADeviceConfigurationNestedTooDeepOrWithARepeatedKeyReadsAsNone)
{
    // The outer object is the first level and the arrays supply the other depth - 1. For
    // nested(16) that is 15 opening and 15 closing brackets inside the braces.
    const auto nested = [](int depth) {
        return R"({"bridging_mode":2,"x":)" + QString(depth - 1, QLatin1Char('[')) + QString(depth - 1, QLatin1Char(']')) + "}";
    };
    struct Case { const char *what; QString json; int bridgingMode; };
    // A bridging mode of 2 proves that the text was read, since 0 is also what a project without a
    // configuration gives. 16 levels are the deepest that still read.
    const Case cases[] = {
        {"16 levels", nested(16), 2},
        {"17 levels", nested(17), 0},
        {"a repeated key", R"({"bridging_mode":2,"bridging_mode":[3]})", 0},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(observer.exec(QStringLiteral("UPDATE project_settings SET device_configuration = '%1'").arg(c.json)));
        // The settings are created after the update, so each case reads the text that the observer
        // has just stored.
        const Qel::ProjectSettings settings(file.db());
        EXPECT_EQ(settings.bridgingMode(), c.bridgingMode) << c.what;
    }
}

TEST_F(ProjectSettingsTest, SettersWriteTheRowAndTellEachChangeOnce)
{
    Qel::ProjectSettings settings(file.db());
    QSignalSpy changed(&settings, &Zan::SqlSingeltonTable::somethingChanged);
    ASSERT_TRUE(settings.setVendorId(Zan::VendorId(10)));
    ASSERT_TRUE(settings.setModelId(0x1234));
    ASSERT_TRUE(settings.setModelName(QStringLiteral("Model ü")));
    ASSERT_TRUE(settings.setDeviceConfiguration(QJsonObject{{QStringLiteral("bridging_mode"), 2}}));
    // Four setters that each change one column make four signals.
    EXPECT_EQ(changed.count(), 4);

    // Equal values write and tell nothing.
    ASSERT_TRUE(settings.setVendorId(Zan::VendorId(10)));
    ASSERT_TRUE(settings.setModelName(QStringLiteral("Model ü")));
    EXPECT_EQ(changed.count(), 4);

    Qel::ProjectSettings reread(observer.db());
    // Vendor 10 and model 0x1234 are the new values; 008d is the device type that no setter
    // touched.
    EXPECT_EQ(reread.fullModelId(), QStringLiteral("0x0a:008d:1234"));
    EXPECT_EQ(reread.modelName(), QStringLiteral("Model ü"));
    EXPECT_EQ(reread.bridgingMode(), 2);

    // The configuration is replaced, not merged.
    ASSERT_TRUE(settings.setDeviceConfiguration(QJsonObject{{QStringLiteral("other"), 1}}));
    // The new object lacks the bridging mode, so the getter falls back to 0 and the earlier 2 is
    // gone.
    EXPECT_EQ(settings.bridgingMode(), 0);
}

TEST_F(ProjectSettingsTest, RevisionAndStandaloneAreWrittenTogether)
{
    Qel::ProjectSettings settings(file.db());
    QSignalSpy changed(&settings, &Zan::SqlSingeltonTable::somethingChanged);
    ASSERT_TRUE(settings.setRevisionAndStandalone(7, false));
    // One call changes both columns, the revision from 0 to 7 and the flag from true to false, and
    // each changed column has its own signal.
    EXPECT_EQ(changed.count(), 2);
    Qel::ProjectSettings reread(observer.db());
    EXPECT_EQ(reread.revision(), 7);
    EXPECT_FALSE(reread.isStandalone());

    // Only the flag differs: only its column is told.
    ASSERT_TRUE(settings.setRevisionAndStandalone(7, true));
    ASSERT_EQ(changed.count(), 3);
    // The signal's first argument is the name of the column that changed.
    EXPECT_EQ(changed.last().first().toString(), QStringLiteral("is_standalone"));
}

TEST_F(ProjectSettingsTest, DemoDeviceRowIsWrittenAsAWhole)
{
    Qel::DemoDeviceSingletonTable demo(file.db());
    // These are the values of the row that the new schema brings along; the signal counts below
    // are measured against them.
    EXPECT_EQ(demo.name(), QStringLiteral("-"));
    EXPECT_FALSE(demo.hasAnalog2() || demo.hasAes() || demo.hasDante());

    QSignalSpy changed(&demo, &Zan::SqlSingeltonTable::somethingChanged);
    ASSERT_TRUE(demo.setAll(QStringLiteral("Demo"), false, true, true));
    EXPECT_EQ(changed.count(), 3); // has_analog2 stays false
    ASSERT_TRUE(demo.setAll(QStringLiteral("Demo"), false, true, true));
    // Equal values are compared column by column, so a second identical call succeeds without a
    // signal.
    EXPECT_EQ(changed.count(), 3);

    Qel::DemoDeviceSingletonTable reread(observer.db());
    EXPECT_EQ(reread.name(), QStringLiteral("Demo"));
    EXPECT_FALSE(reread.hasAnalog2());
    EXPECT_TRUE(reread.hasAes());
    EXPECT_TRUE(reread.hasDante());
}

TEST(DemoDeviceNoneValues, UnreadableRowGivesEmptyAndFalse)
{
    QTemporaryDir dir;
    SqlTestConnection file(dir.filePath(QStringLiteral("foreign.db")));
    // The table has neither a row nor the flag columns, so the getters find nothing to read and
    // the write has nowhere to go.
    ASSERT_TRUE(file.exec(QStringLiteral("CREATE TABLE demo_device (id INTEGER, name TEXT)")));
    Qel::DemoDeviceSingletonTable demo(file.db());
    EXPECT_EQ(demo.name(), QString());
    EXPECT_FALSE(demo.hasAes());
    // A write that cannot be done is reported by the return value, without an exception.
    EXPECT_FALSE(demo.setAll(QStringLiteral("x"), true, true, true));
}
