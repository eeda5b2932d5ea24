/*
 * Tests the routing model against a project database holding the virtual matrix and one amplifier.
 * Tests insert rows by SQL and then call reloadModels() or updateCache(), since the model does not
 * see such rows until it reads again. Changes made through the model or its row objects are
 * expected to show without that step. The tests cover validation, the data offered to the table
 * view, the output chosen when a sender changes, adding and removing rows, and the lookup by
 * input.
 */
#include "qel/scenario/routingmodel.h"

#include "qel/scenario/deviceobject.h"
#include "qel/scenario/routingobject.h"
#include "qel/scenario/virtualmatrixobject.h"
#include "support/deviceids.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"
#include "support/scenariomodelsfixture.h"
#include "zan/binary/amplifiercharacteristic.h"

namespace {

using Qel::Kep::DeviceCategory;

// Adds an amplifier to the base fixture and keeps its input port ids, which the tests use to build
// rows and expected values.
class RoutingModelTest : public ScenarioModelsTest
{
protected:
    void SetUp() override
    {
        ScenarioModelsTest::SetUp();
        amp = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("Krel"), 176,
                           projectTestRepository()->createEmptyXmlPreset(4001));
        // CheckCases calls SetUp() again for every case, so without this the ids of earlier runs
        // would pile up and each input would be connected more than once.
        inputs.clear();
        for (Zan::Inputtype input : Zan::AmplifierCharacteristic(176_dti).availablePhysicalInputs())
            inputs << QStringLiteral("hwi.%1").arg(int(input));
        // Several tests need two inputs: one removes two rows, another connects inputs.at(1).
        ASSERT_GE(inputs.size(), 2);
        manager->reloadModels();
    }

    // Only writes the rows, one from the virtual matrix to each input. The caller has to make the
    // model read them.
    void connectEveryInput() const
    {
        for (const QString &input : inputs)
            addRoute(1, QStringLiteral("vm.direct"), amp, input);
    }

    // Id of the amplifier in the device table, not its row in the model.
    int amp = 0;
    // Port ids in the order of availablePhysicalInputs(), which is also the order the model offers
    // them in.
    QStringList inputs;
};

TEST_F(RoutingModelTest, CheckCases)
{
    const struct
    {
        const char *what;
        bool everyInput;
        const char *extra; // statement run after the rows
        // The state as a number: 0 for complete, 1 for incomplete, 2 for inconsistent.
        int result;
        // Text expected in a debug line; with null the log is not looked at.
        const char *logged;
    } cases[] = {
        {"no connection", false, "", 1, "Missing routing for:"},
        {"every input once", true, "", 0, nullptr},
        {"an input twice", true, "INSERT INTO routing (out_device_id, out_port_id, in_device_id, in_port_id, connection_type) "
                                 "SELECT out_device_id, out_port_id, in_device_id, in_port_id, 'hilevel' FROM routing LIMIT 1",
         2, "(count= 2 )"},
        {"a port the device lacks", true, "INSERT INTO routing (out_device_id, out_port_id, in_device_id, in_port_id, "
                                          "connection_type) SELECT 1, 'vm.direct', in_device_id, 'hwi.99', 'hilevel' FROM routing LIMIT 1",
         1, "Routing to non-existent in-port:"},
        {"an output the device lacks", true, "UPDATE routing SET out_port_id = 'vm.other' WHERE id = (SELECT min(id) FROM routing)",
         1, "Routing to non-existent out-port:"},
        {"a sending device that is gone", true, "INSERT INTO routing (out_device_id, out_port_id, in_device_id, "
                                                 "in_port_id, connection_type) VALUES (99, 'amp.0', 1, 'x', 'hilevel')",
         2, "Routing misses out-device: 99"},
        {"a receiving device that is gone", true, "INSERT INTO routing (out_device_id, out_port_id, in_device_id, "
                                                   "in_port_id, connection_type) VALUES (1, 'vm.direct', 98, 'x', 'hilevel')",
         2, "Routing misses in-device: 98"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case on fresh data, in addition to the call GoogleTest has already made. The
        // second case could not give 0 if an unconnected amplifier from the first were still
        // there.
        SetUp();
        if (c.everyInput)
            connectEveryInput();
        // Must come before the extra statement, as some cases insert rows that name devices 98 and
        // 99, for which no device exists.
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        if (QByteArray(c.extra) != "")
            exec(QString::fromLatin1(c.extra));
        manager->reloadModels();
        // Created after the reload, so that the message can only come from validateRouting().
        LogCapture log;
        EXPECT_EQ(routing->validateRouting(), c.result);
        if (c.logged) {
            EXPECT_TRUE(log.has(QtDebugMsg, {c.logged})) << log.text().toStdString();
        }
    }
}

// Follows one row through everything a view asks of the model: roles, headers, flags and writing.
TEST_F(RoutingModelTest, EditorFacingData)
{
    addRoute(1, QStringLiteral("vm.direct"), amp, inputs.at(0));
    routing->updateCache();
    ASSERT_EQ(routing->rowCount(), 1);
    EXPECT_EQ(routing->columnCount(), 7);
    const auto at = [this](int column, int role) { return routing->index(0, column).data(role); };
    // Column 6 holds a button and therefore has no display text and, further down, no header.
    EXPECT_EQ(at(6, Qel::RoutingModel::EditorKindRole).toString(), QStringLiteral("button"));
    EXPECT_FALSE(at(6, Qt::DisplayRole).isValid());
    EXPECT_EQ(at(2, Qel::RoutingModel::EditorKindRole).toString(), QStringLiteral("valuelist"));
    // The choices depend on the row's devices: the virtual matrix offers its single output, the
    // amplifier all of its inputs.
    EXPECT_EQ(at(2, Qel::RoutingModel::ValueListTextsRole).toStringList(), QStringList{QStringLiteral("vm.direct")});
    EXPECT_EQ(at(4, Qel::RoutingModel::ValueListValuesRole).toStringList(), inputs);
    EXPECT_EQ(at(1, Qt::DisplayRole).toString(), QStringLiteral("Virtual Matrix"));
    EXPECT_EQ(at(3, Qt::DisplayRole).toString(), QStringLiteral("Krel"));
    EXPECT_EQ(at(4, Qt::DisplayRole).toString(), inputs.at(0));

    // The first entry only fills index 0, so that the array can be indexed by section; the loop
    // starts at 1.
    const QString headers[] = {QString(), "Device", "Output", "Device", "Input"};
    for (int section = 1; section <= 4; ++section)
        EXPECT_EQ(routing->headerData(section, Qt::Horizontal).toString(), headers[section]) << section;
    EXPECT_FALSE(routing->headerData(6, Qt::Horizontal).isValid());

    for (int column = 0; column < 7; ++column) {
        SCOPED_TRACE(column);
        // Only the two port columns can be edited; the device columns are display only.
        const bool editable = column == 2 || column == 4;
        EXPECT_EQ(routing->flags(routing->index(0, column)),
                  editable ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::ItemFlags(Qt::ItemIsEnabled));
        // Writing is accepted for the edit role alone. The "y.1" attempt comes after the accepted
        // one, so a wrongly accepted write would overwrite "x.1" and show up in the query below. A
        // port id that the device does not offer is taken as it is.
        EXPECT_EQ(routing->setData(routing->index(0, column), QStringLiteral("x.1"), Qt::EditRole), editable);
        EXPECT_FALSE(routing->setData(routing->index(0, column), QStringLiteral("y.1"), Qt::DisplayRole));
    }
    // The edits sit in the row object until it is saved, so the SQL check needs this first.
    routing->routingObject(0)->forceSave();
    EXPECT_EQ(sql(QStringLiteral("SELECT out_port_id, in_port_id FROM routing")), QStringLiteral("x.1|x.1"));
}

// A row whose devices do not exist stays in the model, but its device names and port choices are
// invalid values.
TEST_F(RoutingModelTest, RowsOfDevicesThatAreGoneShowNothing)
{
    exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    addRoute(98, QStringLiteral("amp.0"), 99, QStringLiteral("component.0"));
    routing->updateCache();
    ASSERT_EQ(routing->rowCount(), 1);
    for (int column : {1, 3})
        EXPECT_FALSE(routing->index(0, column).data().isValid()) << column;
    for (int column : {2, 4})
        EXPECT_FALSE(routing->index(0, column).data(Qel::RoutingModel::ValueListTextsRole).isValid()) << column;
    // The device name before the colons is empty, while the stored port id is still shown.
    EXPECT_EQ(routing->routingObject(0)->inputAsString(), QStringLiteral("(IN ::component.0)"));
}

// Changing the sending device must also replace an output id the new device cannot offer, as long
// as a fitting output exists.
TEST_F(RoutingModelTest, NewSendingDeviceGetsAFittingOutput)
{
    const int other = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("Other"), 176,
                                   projectTestRepository()->createEmptyXmlPreset(4001));
    exec(QStringLiteral("INSERT INTO device (id, category, name) VALUES (77, 0, 'Target')"));
    addRoute(amp, QStringLiteral("amp.0"), 77, QStringLiteral("component.0"));
    addRoute(1, QStringLiteral("vm.direct"), amp, inputs.at(0));
    LogCapture quiet;
    manager->reloadModels();
    Qel::RoutingObject *toComponent = routing->routingObjectByInput(device(77), QStringLiteral("component.0"));
    Qel::RoutingObject *toAmp = routing->routingObjectByInput(device(amp), inputs.at(0));
    ASSERT_TRUE(toComponent && toAmp);
    // An input without a row gives null, not an empty object.
    EXPECT_EQ(routing->routingObjectByInput(device(77), QStringLiteral("component.1")), nullptr);
    EXPECT_EQ(toComponent->outputAsString(), QStringLiteral("(OUT Krel::amp.0)"));

    // The virtual matrix has no amp.0, so the port changes along with the device.
    Qel::writeText(*toComponent, QStringLiteral("out_device_id"), 1);
    EXPECT_EQ(toComponent->outPortId(), QStringLiteral("vm.direct"));
    // Another amplifier offering the old id keeps it; the virtual matrix's id is no amplifier output.
    Qel::writeText(*toComponent, QStringLiteral("out_port_id"), QStringLiteral("amp.0"));
    Qel::writeText(*toComponent, QStringLiteral("out_device_id"), other);
    const QStringList otherOutputs = device(other)->availableOutputs();
    // If the other amplifier lists no outputs there is nothing to choose from and amp.0 stays;
    // otherwise its first output is expected.
    EXPECT_EQ(toComponent->outPortId(), otherOutputs.isEmpty() ? QStringLiteral("amp.0") : otherOutputs.first());

    // No amplifier output can feed an amplifier input: the port id stays for the check to report.
    Qel::writeText(*toAmp, QStringLiteral("out_device_id"), other);
    EXPECT_EQ(toAmp->outPortId(), QStringLiteral("vm.direct"));
    // The index is the position among the fitting outputs, and -1 says that the kept id is not one
    // of them.
    EXPECT_EQ(toAmp->outPortIndex(), -1);
    toAmp->forceSave();
    toComponent->forceSave();

    // Only the virtual matrix may feed an amplifier input, so it is the one choice although two
    // amplifiers exist and the row currently names one of them.
    QVector<QPair<Qel::DeviceObject *, QStringList>> options = toAmp->outOptions();
    ASSERT_EQ(options.size(), 1);
    EXPECT_EQ(options.first().first, devices->virtualMatrix());
}

TEST_F(RoutingModelTest, RemovingRowsRereadsAfterEach)
{
    connectEveryInput();
    routing->updateCache();
    const int before = routing->rowCount();
    // Removes more than one row in a single call. The model and the table are both counted, so
    // neither can drift from the other unnoticed.
    EXPECT_TRUE(routing->removeRows(0, 2));
    EXPECT_EQ(routing->rowCount(), before - 2);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM routing")), QString::number(before - 2));

    // Removing the amplifier takes the rows into it along, and the model follows.
    device(amp)->remove();
    // No updateCache() is called here: the removal itself has to reach the model.
    EXPECT_EQ(routing->rowCount(), 0);
}

TEST_F(RoutingModelTest, AddConnectionRereadsTheModel)
{
    manager->reloadModels();
    // Nothing is reread by the test afterwards, so the new row can only appear if addConnection()
    // does it.
    routing->addConnection(devices->virtualMatrix(), QStringLiteral("vm.direct"), device(amp), inputs.at(1));
    ASSERT_EQ(routing->rowCount(), 1);
    EXPECT_EQ(routing->inDevice(0), device(amp));
    EXPECT_EQ(routing->routingObject(0)->inPortIndex(), 1);
    // The connection type is not passed in; addConnection() fills it.
    EXPECT_EQ(sql(QStringLiteral("SELECT connection_type FROM routing")), QStringLiteral("hilevel"));
}

} // namespace

// The rows found by input follow every change of the rows: a port or device set on a row, a row
// removed, rows added and the model reloaded. The first row into an input wins.
TEST_F(RoutingModelTest, RowsFoundByInputFollowEveryChange)
{
    exec(QStringLiteral("INSERT INTO device (id, category, name) VALUES (77, 0, 'Target')"));
    // Two rows lead into the same input on purpose: the first hides the second until it is moved
    // away.
    addRoute(amp, QStringLiteral("amp.0"), 77, QStringLiteral("component.0"));
    addRoute(amp, QStringLiteral("amp.1"), 77, QStringLiteral("component.0"));
    LogCapture quiet;
    manager->reloadModels();
    // Gives the output feeding an input, or "none" if no row is found. The parameter hides the
    // fixture's device(), hence the call through this.
    const auto outPortInto = [this](int device, const QString &input) {
        const Qel::RoutingObject *row = routing->routingObjectByInput(this->device(device), input);
        return row ? row->outPortId() : QStringLiteral("none");
    };
    EXPECT_EQ(outPortInto(77, QStringLiteral("component.0")), QStringLiteral("amp.0"));

    // Moving the first row to component.1 uncovers the second one at component.0. The lookup has
    // to follow at once, without a save or a reload.
    Qel::writeText(*routing->routingObject(0), QStringLiteral("in_port_id"), QStringLiteral("component.1"));
    EXPECT_EQ(outPortInto(77, QStringLiteral("component.0")), QStringLiteral("amp.1"));
    EXPECT_EQ(outPortInto(77, QStringLiteral("component.1")), QStringLiteral("amp.0"));

    // The same for the other half of the key: the port id stays, only the device changes.
    Qel::writeText(*routing->routingObject(1), QStringLiteral("in_device_id"), amp);
    EXPECT_EQ(outPortInto(77, QStringLiteral("component.0")), QStringLiteral("none"));
    EXPECT_EQ(outPortInto(amp, QStringLiteral("component.0")), QStringLiteral("amp.1"));

    // Row 0 is the one moved to component.1, so that input loses its source.
    routing->routingObject(0)->remove();
    EXPECT_EQ(outPortInto(77, QStringLiteral("component.1")), QStringLiteral("none"));

    routing->addConnection(device(amp), QStringLiteral("amp.2"), device(77), QStringLiteral("component.1"));
    EXPECT_EQ(outPortInto(77, QStringLiteral("component.1")), QStringLiteral("amp.2"));

    // SQL goes past the model, so updateCache() is needed before the lookup can know the new port.
    // The old key must be gone as well, not just the new one added.
    exec(QStringLiteral("UPDATE routing SET in_port_id = 'component.3' WHERE out_port_id = 'amp.2'"));
    routing->updateCache();
    EXPECT_EQ(outPortInto(77, QStringLiteral("component.1")), QStringLiteral("none"));
    EXPECT_EQ(outPortInto(77, QStringLiteral("component.3")), QStringLiteral("amp.2"));
    manager->reloadModels();
    EXPECT_EQ(outPortInto(77, QStringLiteral("component.3")), QStringLiteral("amp.2"));
}
