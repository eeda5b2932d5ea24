/*
 * Runs the routing SQL helpers against a real scenario schema and reads the routing table back to
 * see which rows they wrote or deleted. The fixture builds a new database for each test, holding
 * the Virtual Matrix rows and devices 2 to 4, so that connections have devices to refer to. One
 * test checks the stored columns and the failure on an unknown device. The other refills the same
 * inputs before each kind of removal and compares what stays.
 */
#include "qel/scenario/routingsql.h"
#include "qel/store/scenarioschema.h"
#include "support/sqltestconnection.h"
#include "zan/common/exception.h"

#include <QColor>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RoutingSqlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SQLite leaves foreign keys off by default, per connection. Without this line the
        // connection from device 9 would be stored and not throw.
        ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA foreign_keys=ON;")));
        ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA synchronous=OFF;")));
        Qel::createScenarioSchema(db.db());
        QSqlQuery query(db.db());
        Qel::insertVirtualMatrixRows(query, QStringLiteral("<preset/>"));
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO device VALUES (2, 0, 'Amp', NULL), (3, 1, 'Array', NULL), "
                                           "(4, 1, 'Other', NULL)")));
    }

    // Sorts by id in the inner query so that the joined text has a fixed order. With no rows
    // group_concat gives NULL, which toString() turns into the empty string the "whole device"
    // case expects.
    QString inputsOf(int device) const
    {
        return db.value(QStringLiteral("SELECT group_concat(in_port_id, ' ') FROM (SELECT in_port_id FROM routing "
                                       "WHERE in_device_id = %1 ORDER BY id)")
                            .arg(device))
            .toString();
    }

    // Must stay declared before db, whose path is built from it; members are also destroyed in
    // reverse, so the connection goes before its directory.
    QTemporaryDir dir;
    SqlTestConnection db{dir.filePath(QStringLiteral("scenario"))};
};

TEST_F(RoutingSqlTest, AddStoresTheRowWithItsKind)
{
    Qel::sqlAddHilevelConnection(db.db(), 2, QStringLiteral("amp.0"), 3, QStringLiteral("component.0"));
    Qel::sqlAddConnection(db.db(), 1, QStringLiteral("vm.direct"), 2, QStringLiteral("hwi.3"), QStringLiteral("unknown"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT group_concat(out_device_id || out_port_id || in_device_id || in_port_id || "
                                      "connection_type || typeof(connection_type), '|') FROM routing"))
                  .toString(),
              QStringLiteral("2amp.03component.0hileveltext|1vm.direct2hwi.3unknowntext"));
    // References are checked.
    EXPECT_THROW(Qel::sqlAddHilevelConnection(db.db(), 9, QStringLiteral("amp.0"), 3, QStringLiteral("component.1")),
                 Zan::DbTransactionFailed);
}

TEST_F(RoutingSqlTest, RemovalsTouchOnlyTheirInputs)
{
    struct Case
    {
        const char *name;
        void (*remove)(QSqlDatabase);
        const char *array; // inputs of device 3 that stay
        const char *amp;   // inputs of device 2 that stay
    };
    // Removing component 1 must take component.1, component.1.0 and component.1.1. It must leave
    // component.10 and component.19, which share the prefix, component.2.1, which ends alike, and
    // component_1, which a pattern would catch if its dot stood for any character.
    const Case cases[] = {
        {"component 1", [](QSqlDatabase d) { Qel::sqlRemoveAllConnectionsToComponent(d, 3, 1); },
         "component.0 component.10 component.11.0 component.19 component.2.1 component_1", "hwi.3 hwi.7"},
        {"component 0", [](QSqlDatabase d) { Qel::sqlRemoveAllConnectionsToComponent(d, 3, 0); },
         "component.1 component.1.0 component.1.1 component.10 component.11.0 component.19 component.2.1 component_1",
         "hwi.3 hwi.7"},
        {"component 10", [](QSqlDatabase d) { Qel::sqlRemoveAllConnectionsToComponent(d, 3, 10); },
         "component.0 component.1 component.1.0 component.1.1 component.11.0 component.19 component.2.1 component_1",
         "hwi.3 hwi.7"},
        {"one input", [](QSqlDatabase d) { Qel::sqlRemoveAllConnectionsToInput(d, 2, QStringLiteral("hwi.3")); },
         "component.0 component.1 component.1.0 component.1.1 component.10 component.11.0 component.19 component.2.1 "
         "component_1",
         "hwi.7"},
        {"whole device", [](QSqlDatabase d) { Qel::sqlRemoveAllConnectionsToDeviceId(d, 3); }, "", "hwi.3 hwi.7"},
    };
    for (const Case &c : cases) {
        // Every case starts from the full set of inputs; without this the rows a former case left
        // would still be there.
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM routing")));
        for (const char *in : {"component.0", "component.1", "component.1.0", "component.1.1", "component.10",
                               "component.11.0", "component.19", "component.2.1", "component_1"})
            Qel::sqlAddHilevelConnection(db.db(), 2, QStringLiteral("amp.0"), 3, QString::fromLatin1(in));
        // The same component id on another device stays.
        Qel::sqlAddHilevelConnection(db.db(), 2, QStringLiteral("amp.1"), 4, QStringLiteral("component.1"));
        Qel::sqlAddConnection(db.db(), 1, QStringLiteral("vm.direct"), 2, QStringLiteral("hwi.3"), QStringLiteral("unknown"));
        Qel::sqlAddConnection(db.db(), 1, QStringLiteral("vm.direct"), 2, QStringLiteral("hwi.7"), QStringLiteral("unknown"));

        c.remove(db.db());
        EXPECT_EQ(inputsOf(3), QString::fromLatin1(c.array)) << c.name;
        EXPECT_EQ(inputsOf(2), QString::fromLatin1(c.amp)) << c.name;
        EXPECT_EQ(inputsOf(4), QStringLiteral("component.1")) << c.name;
    }
}

} // namespace
