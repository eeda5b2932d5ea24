/*
 * Checks the scenario's devices model against its SQL tables: which object class a device row
 * becomes, which rows are refused, and what adding, cloning and connecting devices writes. Tests
 * that write rows directly call manager->reloadModels() before asking the model, whereas
 * addAmplifier2(), addDspAmplifier() and cloneDevice() build the new object themselves. The helper
 * sql() returns a result as text, with '|' between columns and a newline between rows, so whole
 * rows compare as one string. Expected failures show as -1 for an id or row plus a logged message,
 * which a LogCapture alive during the call collects.
 */
#include "qel/scenario/devicesmodel.h"

#include "qel/errors.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/presetstore/devicespecmodel.h"
#include "qel/presetstore/devicespecsource.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/scenario/virtualmatrixobject.h"
#include "qel/store/devicespec.h"
#include "qel/store/scenario.h"
#include "support/deviceids.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"
#include "support/scenariomodelsfixture.h"
#include "testdevicesmodel.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

#include <QIcon>
#include <QPixmap>
#include <QSignalSpy>

namespace {

using Qel::Kep::DeviceCategory;

// The result goes into dsp.user_preset as it is. In these tests type 6501 fits device type 154 and
// 4001 fits device type 176; a swapped pair is refused on load.
QByteArray presetXml(Zan::PresetTypeId type)
{
    return projectTestRepository()->createEmptyXmlPreset(type);
}

using DevicesModelTest = ScenarioModelsTest;

TEST_F(DevicesModelTest, EachCategoryGetsItsClassAndTypedList)
{
    const int amp = addDspDevice(DeviceCategory::Amplifier, QStringLiteral("Jov"), 154, presetXml(6501));
    const int amp2 = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("Krel"), 176, presetXml(4001));
    // The category alone picks the class, so this row still becomes an AmplifierObject although it
    // has no dsp row.
    const int bare = addPlainDevice(int(DeviceCategory::Amplifier), QStringLiteral("No DSP"));
    {
        LogCapture quiet; // the first-generation amplifier has no DSP definition here
        manager->reloadModels();
    }
    ASSERT_EQ(devices->rowCount(), 4);
    EXPECT_EQ(devices->columnCount(), 4);
    EXPECT_NE(device<Qel::VirtualMatrixObject>(1), nullptr);
    EXPECT_EQ(devices->virtualMatrix(), device(1));
    EXPECT_NE(device<Qel::AmplifierObject>(amp), nullptr);
    EXPECT_NE(device<Qel::Amplifier2Object>(amp2), nullptr);
    EXPECT_EQ(devices->amplifiers(), (QVector<Qel::AmplifierObject *>{device<Qel::AmplifierObject>(amp),
                                                                       device<Qel::AmplifierObject>(bare)}));
    EXPECT_EQ(devices->amplifier2s(), QVector<Qel::Amplifier2Object *>{device<Qel::Amplifier2Object>(amp2)});
    // Unlike amplifiers(), this list leaves out the amplifier without a dsp row, and nDspAmps()
    // agrees with it: two of the three amplifiers count.
    EXPECT_EQ(devices->dspDevices(), (QVector<Qel::DeviceObject *>{device(amp), device(amp2)}));
    EXPECT_EQ(devices->nDspAmps(), 2);
    // deviceObject() takes a row, whereas the fixture's device() takes an id. With four rows, 0 to
    // 3 are valid, so 4 is the first one past the end; both ends give null instead of failing.
    EXPECT_EQ(devices->deviceObject(4), nullptr);
    EXPECT_EQ(devices->deviceObject(-1), nullptr);

    // The row without dsp row has neither preset nor write-back.
    Qel::AmplifierObject *withoutDsp = device<Qel::AmplifierObject>(bare);
    EXPECT_EQ(withoutDsp->preset(), nullptr);
    // Saving prepares first; a write-back would be reported as a change.
    ASSERT_FALSE(withoutDsp->hasPendingChanges());
    QSignalSpy writeBack(withoutDsp, &Qel::AbstractPersistentObject::somethingChanged);
    withoutDsp->forceSave();
    EXPECT_EQ(writeBack.count(), 0);
    EXPECT_FALSE(withoutDsp->hasPendingChanges());

    const QModelIndex name = devices->index(devices->rowById(amp2), 2);
    EXPECT_EQ(name.data(Qel::DevicesModel::DeviceObjectRole).value<Qel::DeviceObject *>(), device(amp2));
    const QPixmap icon = name.data(Qt::DecorationRole).value<QPixmap>();
    EXPECT_EQ(icon.size(), QSize(18, 18));
    EXPECT_EQ(name.data(Qt::DisplayRole).toString(), QStringLiteral("Krel"));

    // The preset store learns the identities of the DSP devices through its interface.
    const auto *source = manager->part<Qel::DeviceSpecSource>();
    ASSERT_NE(source, nullptr);
    const QVector<Qel::DeviceSpec> specs = source->dspDeviceSpecs();
    ASSERT_EQ(specs.size(), 2);
    EXPECT_EQ(specs.at(0), device(amp)->deviceSpec());
    EXPECT_EQ(specs.at(1).deviceTypeId, 176_dti);
}

// A row that makes no device is left out with a warning naming why; the scenario's other devices load.
TEST_F(DevicesModelTest, UnknownCategoryIsSkippedWithAWarningNamingIt)
{
    const int strange = addPlainDevice(5, QStringLiteral("Strange"));
    // Taken before the reload, so an equal count afterwards shows that the strange row added
    // nothing and pushed nothing out.
    const int rows = devices->rowCount();
    LogCapture log;
    EXPECT_NO_THROW(manager->reloadModels());
    EXPECT_TRUE(log.has(QtWarningMsg, {"Found inconsistent project data: Unknown device category 5"})) << log.text().toStdString();
    EXPECT_EQ(devices->rowById(strange), -1);
    EXPECT_EQ(devices->rowCount(), rows);
}

// A device whose object cannot be made from the rows its add wrote leaves no rows behind, and what
// comes after works as before.
TEST_F(DevicesModelTest, AnAddWhoseDeviceCannotBeMadeLeavesNoRows)
{
    // Joins the three row counts into one text of the form device,dsp,routing, so a single
    // comparison covers the three tables together.
    const QString counts = sql(QStringLiteral("SELECT (SELECT count(*) FROM device) || ',' || (SELECT count(*) FROM dsp) || ',' || "
                                              "(SELECT count(*) FROM routing)"));
    // The insert itself succeeds and the trigger then overwrites the stored preset, so the add
    // fails when the object is built from the rows. That is later than a refused insert, and the
    // rows already written have to be undone.
    exec(QStringLiteral("CREATE TRIGGER spoil AFTER INSERT ON dsp BEGIN UPDATE dsp SET user_preset = 'spoilt' WHERE id = NEW.id; END"));
    {
        LogCapture log;
        EXPECT_EQ(devices->addAmplifier2(Zan::DeviceTypeId(176), Zan::DeviceUniqueId(11), 2, Zan::VendorId(49), QStringLiteral("Krel"), {}), -1);
        EXPECT_TRUE(log.has(QtCriticalMsg, {"Add op failed:", "DSP Preset Krel invalid"})) << log.text().toStdString();
    }
    EXPECT_EQ(sql(QStringLiteral("SELECT (SELECT count(*) FROM device) || ',' || (SELECT count(*) FROM dsp) || ',' || "
                                 "(SELECT count(*) FROM routing)")),
              counts);
    exec(QStringLiteral("DROP TRIGGER spoil"));

    const int added = devices->addAmplifier2(Zan::DeviceTypeId(176), Zan::DeviceUniqueId(12), 2, Zan::VendorId(49), QStringLiteral("Krel"), {});
    ASSERT_GT(added, 0);
    EXPECT_NO_THROW(manager->reloadModels());
    EXPECT_NE(device(added), nullptr);
    EXPECT_EQ(devices->amplifier2s().size(), 1);
}

TEST_F(DevicesModelTest, StoredPresetsThatCannotBeTheDevicesAreSkipped)
{
    const struct
    {
        const char *what;
        DeviceCategory category;
        int deviceType;
        // Written unchanged into the dsp row. The first case is well-formed XML that holds no
        // preset; the other two are whole presets of the type that belongs to the other device
        // type.
        QByteArray stored;
        const char *message;
    } cases[] = {
        {"no preset", DeviceCategory::Amplifier2, 176, "<nothing/>", "DSP Preset Bad invalid"},
        {"wrong family", DeviceCategory::Amplifier2, 176, presetXml(6501), "Unexpected Preset Type 6501 in Bad"},
        {"first generation", DeviceCategory::Amplifier, 154, presetXml(4001), "Unexpected Preset Type 4001 in Bad"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int id = addDspDevice(c.category, QStringLiteral("Bad"), c.deviceType, c.stored);
        LogCapture log;
        EXPECT_NO_THROW(manager->reloadModels());
        EXPECT_TRUE(log.has(QtWarningMsg, {qPrintable(QStringLiteral("Found inconsistent project data: ") + QLatin1String(c.message))}))
            << log.text().toStdString();
        EXPECT_EQ(devices->rowById(id), -1);
        // Without this the next case's reload would meet the refused row again and log its warning
        // beside the expected one.
        exec(QStringLiteral("DELETE FROM device WHERE id=?"), {id});
    }
}

TEST_F(DevicesModelTest, DeviceConsistencyCases)
{
    const struct
    {
        const char *what;
        // Category 4 is a second-generation amplifier and 0 a first-generation one. The dsp ids 1
        // and 2 are the two rows inserted below, so pointing device B at 2 gives it a row of its
        // own, while 1 is already taken by device A.
        const char *statement;
        bool valid;
    } cases[] = {
        {"only the virtual matrix", "", true},
        {"two amplifiers", "INSERT INTO device (category, name, dsp_id) VALUES (4, 'B', 2)", true},
        {"two devices share a dsp row", "INSERT INTO device (category, name, dsp_id) VALUES (4, 'B', 1)", false},
        {"device 1 is no virtual matrix", "UPDATE device SET category = 0 WHERE id = 1", false},
        {"device 1 missing", "DELETE FROM device WHERE id = 1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh database: the statements name dsp ids 1 and 2, which hold only
        // when the ids start again.
        ScenarioModelsTest::SetUp();
        if (QByteArray(c.statement) != "") {
            addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("A"), 176, presetXml(4001));
            exec(QStringLiteral("INSERT INTO dsp (device_type_id, user_preset) VALUES (176, ?)"), {presetXml(4001)});
            exec(QString::fromLatin1(c.statement));
        }
        manager->reloadModels();
        EXPECT_EQ(devices->validateDevices(), c.valid);
    }
}

TEST_F(DevicesModelTest, AmplifierWithoutInstalledDefinitionMakesTheFileStateDefinitionsMissing)
{
    EXPECT_FALSE(devices->areDddsMissing());
    EXPECT_EQ(Qel::fileState(*manager), Qel::ScenarioDbManager::FileState::Okay);
    const int id = addDspDevice(DeviceCategory::Amplifier, QStringLiteral("Jov"), 154, presetXml(6501), 0x31, 2);
    LogCapture quiet;
    manager->reloadModels();
    EXPECT_TRUE(devices->areDddsMissing());
    EXPECT_EQ(Qel::fileState(*manager), Qel::ScenarioDbManager::FileState::DefinitionsMissing);
    // The full model id is vendor, device type and model in hexadecimal: vendor 0x31, type 154 =
    // 0x9a padded to 009a, model 2 padded to 0002. A different model alone is enough for a miss,
    // as 0003 shows.
    EXPECT_TRUE(devices->isDspInUse(QStringLiteral("0x31:009a:0002")));
    EXPECT_FALSE(devices->isDspInUse(QStringLiteral("0x31:009a:0003")));
    EXPECT_EQ(device(id)->dspFullModelId(), QStringLiteral("0x31:009a:0002"));
}

TEST_F(DevicesModelTest, ConnectionsFromTheVirtualMatrix)
{
    const int amp = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("Krel"), 176, presetXml(4001));
    const int speaker = 77; // the rows only need a device of that id
    exec(QStringLiteral("INSERT INTO device (id, category, name) VALUES (77, 0, 'Target')"));
    manager->reloadModels();

    devices->addAmpConnectionsFromVirtualMatrix(amp, Zan::DeviceTypeId(176));
    devices->addSpeakerSystemConnectionFromVM(speaker);
    devices->addSpeakerComponentConnectionFromVM(speaker, QStringLiteral("component.0.1"));
    QStringList expected;
    for (Zan::Inputtype input : Zan::AmplifierCharacteristic(176_dti).availablePhysicalInputs())
        expected << QStringLiteral("1|vm.direct|%1|hwi.%2|unknown").arg(amp).arg(int(input));
    // An empty list would make the amplifier part of the comparison say nothing, and first()
    // further down needs at least one input.
    ASSERT_FALSE(expected.isEmpty());
    expected << QStringLiteral("1|vm.direct|77|system|unknown") << QStringLiteral("1|vm.direct|77|component.0.1|hilevel");
    EXPECT_EQ(sql(QStringLiteral("SELECT out_device_id, out_port_id, in_device_id, in_port_id, connection_type "
                                 "FROM routing ORDER BY id")),
              expected.join(QLatin1Char('\n')));
    // The statements leave the routing model's rows to the caller's update.
    EXPECT_EQ(routing->rowCount(), 0);
    devices->triggerRoutingUpdate();
    EXPECT_EQ(routing->rowCount(), expected.size());

    // Of N amplifier rows and two speaker rows, this takes the one for the first input and the
    // next call takes component.0.1, since component number 0 is the first number in that port id.
    // N rows stay: N - 1 for the amplifier and one for the system.
    devices->sqlRemoveAllConnectionsToInput(device(amp), QStringLiteral("hwi.%1").arg(int(
        Zan::AmplifierCharacteristic(176_dti).availablePhysicalInputs().first())));
    devices->sqlRemoveAllConnectionsToComponent(device(77), 0);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM routing")), QString::number(expected.size() - 2));
    // Removes what is left for the amplifier, whatever the port, so only the speaker's system row
    // remains.
    devices->sqlRemoveAllConnectionsToDevice(device(amp));
    EXPECT_EQ(sql(QStringLiteral("SELECT in_port_id FROM routing")), QStringLiteral("system"));
}

TEST_F(DevicesModelTest, SelectionGroupIsMadeOnceAndDropped)
{
    setUpWith(nullptr, buildModelsWithTestDevices);
    devices->dropTransientSelection(); // no group: nothing
    EXPECT_EQ(devices->rowCount(), 1);

    Qel::DeviceObject *selection = devices->getOrCreateSpeakerSelection();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(devices->getOrCreateSpeakerSelection(), selection);
    // quote() turns a null dsp_id into the text NULL, so the row shows that a group has no dsp
    // row. Id 1 is left out because it is the virtual matrix.
    EXPECT_EQ(sql(QStringLiteral("SELECT category, name, quote(dsp_id) FROM device WHERE id > 1")),
              QStringLiteral("3|Selection|NULL"));

    devices->dropTransientSelection();
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM device")), QStringLiteral("1"));

    // A group the user made serves as the selection.
    const int own = addPlainDevice(int(DeviceCategory::SpeakerGroup), QStringLiteral("Front"));
    manager->reloadModels();
    EXPECT_EQ(devices->getOrCreateSpeakerSelection(), device(own));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM device")), QStringLiteral("2"));
}

TEST_F(DevicesModelTest, VirtualMatrixRelaysItsPresetAndHasOneOutput)
{
    Qel::VirtualMatrixObject *vm = devices->virtualMatrix();
    ASSERT_NE(vm, nullptr);
    EXPECT_EQ(vm->availableOutputs(), QStringList{QStringLiteral("vm.direct")});
    EXPECT_EQ(vm->availableInputs(), QStringList());
    EXPECT_EQ(vm->preset(), presets->virtualMatrixPreset());
    EXPECT_FALSE(vm->icon().isNull());
    QSignalSpy changes(devices, &Qel::AbstractPersistentObjectsModel::objectChanged);
    QSignalSpy data(devices, &QAbstractItemModel::dataChanged);
    presets->performOperationOnVmPreset(
        [](Zan::DPreset *preset) { preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, QStringLiteral("VM 2"), false); });
    // Other changes may be signalled too, so one matching signal is enough. The first argument is
    // 0 although the virtual matrix has id 1, so it is not the device id.
    bool relayed = false;
    for (const QList<QVariant> &args : changes)
        relayed = relayed || (args.at(0).toInt() == 0 && args.at(1).toString() == QLatin1String("preset.xml"));
    EXPECT_TRUE(relayed);
    EXPECT_EQ(data.count(), 0);
}

} // namespace

namespace {

using AddingDevicesTest = ScenarioModelsTest;

TEST_F(AddingDevicesTest, AmplifiersComeWithDspRowAndConnections)
{
    const struct
    {
        const char *what;
        bool secondGeneration;
        Zan::DeviceTypeId type;
        // Zero is stored as NULL, as the first case shows; 7 and 9 are stored as they are.
        unsigned uniqueId;
        // The first two members make active_preset_id: the number itself for a user slot, the
        // number plus 65536 for a factory slot. So {2, true, 1} gives 2, {2, false, 1} gives 65538
        // and {0, false, 0} gives 65536.
        Zan::PresetInfoList::Index slot;
        const char *dspRow; // device_type_id|active_preset_id|unique_id|model_id|vendor_id|filter_state
        int category;
    } cases[] = {
        {"user slot", true, Zan::DeviceTypeId(176), 0, {2, true, 1}, "176|2|NULL|2|49|NULL", 4},
        {"factory slot", true, Zan::DeviceTypeId(176), 7, {2, false, 1}, "176|65538|7|2|49|NULL", 4},
        {"first generation", false, Zan::DeviceTypeId(154), 9, {0, false, 0}, "154|65536|9|2|49|NULL", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scenario for each case keeps the new dsp row the only one, which the query
        // without a WHERE clause below depends on.
        SetUp();
        LogCapture log;
        const int id = c.secondGeneration
                           ? devices->addAmplifier2(c.type, Zan::DeviceUniqueId(c.uniqueId), 2, Zan::VendorId(49), QStringLiteral("New"), c.slot)
                           : devices->addDspAmplifier(c.type, Zan::DeviceUniqueId(c.uniqueId), 2, Zan::VendorId(49), QStringLiteral("New"), c.slot);
        ASSERT_GT(id, 1);
        EXPECT_EQ(sql(QStringLiteral("SELECT d.device_type_id, d.active_preset_id, quote(d.unique_id), d.model_id, "
                                     "d.vendor_id, quote(d.filter_state) FROM dsp d JOIN device ON device.dsp_id = d.id "
                                     "WHERE device.id = %1").arg(id)),
                  QString::fromLatin1(c.dspRow));
        EXPECT_EQ(sql(QStringLiteral("SELECT category || '|' || name FROM device WHERE id = %1").arg(id)),
                  QStringLiteral("%1|New").arg(c.category));
        const int nInputs = Zan::AmplifierCharacteristic(c.type).availablePhysicalInputs().size();
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM routing WHERE out_port_id = 'vm.direct' AND in_device_id = %1 "
                                     "AND connection_type = 'unknown'").arg(id)),
                  QString::number(nInputs));
        // Unlike the bare connection calls, an add also refreshes the routing model, so no
        // triggerRoutingUpdate() is needed.
        EXPECT_EQ(routing->rowCount(), nInputs);
        Qel::DeviceObject *added = device(id);
        ASSERT_NE(added, nullptr);
        ASSERT_NE(added->preset(), nullptr);
        EXPECT_FALSE(sql(QStringLiteral("SELECT substr(user_preset, 1, 5) FROM dsp")).startsWith(QLatin1String("<?xml")));
        if (!c.secondGeneration) {
            // The slot reached the new object, which has no definition to build its base from.
            EXPECT_TRUE(log.has(QtCriticalMsg, {"setActiveBasePreset failed: Index not found"})) << log.text().toStdString();
        }
        // SQLite returns one row for each broken foreign key, so empty text means every reference
        // resolves.
        EXPECT_EQ(sql(QStringLiteral("PRAGMA foreign_key_check")), QString());
    }
}

TEST_F(AddingDevicesTest, FailedAdditionLeavesNothing)
{
    // The trigger aborts the first routing insert. Connections need the new device's id, so by
    // then there is work to undo in device and dsp.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON routing BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    LogCapture log;
    EXPECT_EQ(devices->addAmplifier2(Zan::DeviceTypeId(176), Zan::DeviceUniqueId(0), 2, Zan::VendorId(49), QStringLiteral("New"), {}), -1);
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Add op failed:", "refused"})) << log.text().toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT (SELECT count(*) FROM device) || '|' || (SELECT count(*) FROM dsp)")),
              QStringLiteral("1|0"));
    EXPECT_EQ(devices->rowCount(), 1);
}

TEST_F(AddingDevicesTest, CloneHasItsOwnUnmappedDspRowAndDefaultRouting)
{
    const int source = devices->addAmplifier2(Zan::DeviceTypeId(176), Zan::DeviceUniqueId(5), 3, Zan::VendorId(1), QStringLiteral("Amp \"A\""), {1, true, 0});
    ASSERT_GT(source, 1);
    Qel::DeviceObject *original = device(source);
    // Both edits are made on the live object before the clone, so the copy must carry the current
    // state and not the values from the add.
    Qel::writeText(*original, QStringLiteral("dsp.master_gain"), -4.5);
    original->preset()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, QStringLiteral("Edited"), false);

    const int copy = devices->cloneDevice(original);
    ASSERT_GT(copy, source);
    // The name is wrapped in quotes as it stands: quotes already in it are neither escaped nor
    // doubled, so Amp "A" becomes Clone of "Amp "A"".
    EXPECT_EQ(Qel::DevicesModel::nameOfClone(QStringLiteral("X")), QStringLiteral("Clone of \"X\""));
    EXPECT_EQ(sql(QStringLiteral("SELECT name FROM device WHERE id = %1").arg(copy)), QStringLiteral("Clone of \"Amp \"A\"\""));
    // Leaves out the row id and unique_id, which must differ between source and copy. hex() makes
    // the stored preset bytes comparable as text.
    const QString columns = QStringLiteral("device_type_id, active_preset_id, model_id, vendor_id, hex(user_preset), "
                                           "master_gain, user_input, quote(filter_state), quote(local_preset_id)");
    const auto dspOf = [&](int id) {
        return sql(QStringLiteral("SELECT %1 FROM dsp WHERE id = (SELECT dsp_id FROM device WHERE id = %2)").arg(columns).arg(id));
    };
    EXPECT_EQ(dspOf(copy), dspOf(source));
    // Guards against both rows holding a default gain, where the comparison above would pass
    // without the edit.
    EXPECT_TRUE(dspOf(copy).contains(QLatin1String("|-4.5|")));
    // The source has unique id 5, which is not copied, so the two never carry the same one.
    EXPECT_EQ(sql(QStringLiteral("SELECT quote(unique_id) FROM dsp WHERE id = (SELECT dsp_id FROM device WHERE id = %1)").arg(copy)),
              QStringLiteral("NULL"));
    EXPECT_NE(sql(QStringLiteral("SELECT dsp_id FROM device WHERE id = %1").arg(copy)),
              sql(QStringLiteral("SELECT dsp_id FROM device WHERE id = %1").arg(source)));
    EXPECT_EQ(device(copy)->preset()->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}).toString(), QStringLiteral("Edited"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM routing WHERE in_device_id = %1").arg(copy)),
              sql(QStringLiteral("SELECT count(*) FROM routing WHERE in_device_id = %1").arg(source)));
    EXPECT_EQ(routing->rowCount(), sql(QStringLiteral("SELECT count(*) FROM routing")).toInt());
}

} // namespace
