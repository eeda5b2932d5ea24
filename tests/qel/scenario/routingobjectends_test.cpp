/*
 * Checks that the accessors for a routing row's two ends agree with reading the same columns by
 * name. One stored row is read with different column lists and partly changed in memory, and each
 * resulting object is asked both ways. The objects are made directly from query records, outside
 * the rows the model itself holds.
 */
#include "qel/scenario/routingmodel.h"

#include "qel/scenario/deviceobject.h"
#include "qel/scenario/routingobject.h"
#include "qel/scenario/virtualmatrixobject.h"
#include "support/deviceids.h"
#include "support/persistentobjectaccess.h"
#include "support/scenariomodelsfixture.h"
#include "zan/binary/amplifiercharacteristic.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

namespace {

using Qel::Kep::DeviceCategory;

class RoutingObjectEndsTest : public ScenarioModelsTest
{
protected:
    // The row as read by these columns, made an object of the routing model.
    Qel::AbstractPersistentObject::UP objectFrom(const QString &columns, int id) const
    {
        QSqlQuery query(manager->database());
        // The column list is put into the text because SQL cannot bind column names; the id is
        // bound as a value.
        query.prepare(QStringLiteral("SELECT %1 FROM routing WHERE id = ?").arg(columns));
        query.addBindValue(id);
        // next() has to succeed too, since record() holds the row's values only once the query
        // stands on it.
        EXPECT_TRUE(query.exec() && query.next());
        return Qel::PersistentObjectTestAccess::createObject(*routing, query.record());
    }

    // Turns an id read by name into the pointer the accessors are expected to give. A null id
    // means no device, which covers the case that clears the receiving device.
    Qel::DeviceObject *deviceById(const QVariant &id) const
    {
        return id.isNull() ? nullptr : devices->deviceObject(devices->rowById(id.toInt()));
    }
};

// A row's ends are read where its record holds them in the table's order; every other record (another
// order, a column missing, a value set and not saved) answers as get does.
TEST_F(RoutingObjectEndsTest, EndsAreWhatGetGives)
{
    const int amp = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("Krel"), 176,
                                 projectTestRepository()->createEmptyXmlPreset(4001));
    QStringList inputs;
    for (Zan::Inputtype input : Zan::AmplifierCharacteristic(176_dti).availablePhysicalInputs())
        inputs << QStringLiteral("hwi.%1").arg(int(input));
    ASSERT_GE(inputs.size(), 2);
    // Uses the second input, so that the case writing inputs.at(0) really changes the value.
    addRoute(Qel::DevicesModel::VirtualMatrixId, QStringLiteral("vm.direct"), amp, inputs.at(1));
    manager->reloadModels();
    // The row just added has the highest id.
    const int id = exec(QStringLiteral("SELECT max(id) FROM routing")).toInt();

    // The order that counts as the table's own; the second case holds the same columns in another
    // order.
    const QString tableOrder = QStringLiteral("id, out_device_id, out_port_id, in_device_id, in_port_id, connection_type");
    const struct
    {
        const char *name;
        QString columns;
        // Applied after the object is made and before the comparison; it leaves its change
        // unsaved.
        std::function<void(Qel::RoutingObject &)> change;
    } cases[] = {
        {"the table's order", tableOrder, [](Qel::RoutingObject &) {}},
        {"another order", QStringLiteral("id, in_port_id, in_device_id, out_port_id, out_device_id, connection_type"),
         [](Qel::RoutingObject &) {}},
        {"the ports missing, read again", QStringLiteral("id, out_device_id, in_device_id"), [](Qel::RoutingObject &) {}},
        {"a port set and not saved", tableOrder,
         [&](Qel::RoutingObject &row) { Qel::writeText(row, QStringLiteral("in_port_id"), inputs.at(0)); }},
        {"the sending device set and not saved", tableOrder,
         [&](Qel::RoutingObject &row) { Qel::writeText(row, QStringLiteral("out_device_id"), amp); }},
        {"a receiving device without id", tableOrder,
         [](Qel::RoutingObject &row) { Qel::writeText(row, QStringLiteral("in_device_id"), QVariant()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Qel::AbstractPersistentObject::UP object = objectFrom(c.columns, id);
        // Only borrowed: object keeps ownership and must outlive row.
        auto *row = qobject_cast<Qel::RoutingObject *>(object.get());
        ASSERT_TRUE(row);
        c.change(*row);
        EXPECT_EQ(row->outPortId(), Qel::readText(*row, QStringLiteral("out_port_id")).toString());
        EXPECT_EQ(row->inPortId(), Qel::readText(*row, QStringLiteral("in_port_id")).toString());
        EXPECT_EQ(row->outDevice(), deviceById(Qel::readText(*row, QStringLiteral("out_device_id"))));
        EXPECT_EQ(row->inDevice(), deviceById(Qel::readText(*row, QStringLiteral("in_device_id"))));
        // Two empty strings would pass the comparison above. This rules that out, notably where
        // the query left the ports out and they have to be read again.
        EXPECT_FALSE(row->outPortId().isEmpty());
        // Drops what the case wrote, so that the stored row stays the same for the next one.
        object->discardPendingChanges();
    }
}

} // namespace
