/*
 * Checks which object a physical device stands for, and how the answer changes as devices appear
 * and objects are added, edited, remapped, removed or reloaded. The unique id stored with an
 * object decides: a new object is matched with the available devices, and a new device with the
 * objects that store its id. A device is bound to one object at most. Several tests ask the mapper
 * in both directions, from object to device and back, and some also read the database file,
 * because an id set on an object need not be saved yet.
 */
#include "mappingfixture.h"

#include "qel/mapping/isdevicecompatible.h"
#include "support/deviceids.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"

#include <QSignalSpy>
#include <QSqlQuery>

namespace {

using State = Qel::Kep::SyncState;

constexpr Zan::DeviceUniqueId FrontId{0x2001};
constexpr Zan::DeviceUniqueId RearId{0x2002};

class DeviceMapperTest : public MappingTest
{
protected:
    // The device rows whose dsp row stores that unique id, as the sqlite3 tool reads the file.
    QString namesStoring(Zan::DeviceUniqueId uid) const
    {
        // Several holders would come back as several names, so a match with one name also shows
        // that no other row keeps the id.
        return sql(QStringLiteral("SELECT device.name FROM device JOIN dsp ON dsp.id = device.dsp_id "
                                  "WHERE dsp.unique_id = %1 ORDER BY device.name;")
                       .arg(uid.value()));
    }

    // A device of the logical-channel model with its sync manager double, announced.
    DeviceDouble &announceAmp2(Zan::DeviceUniqueId uid) { return announce(uid, QStringLiteral("Amp2"), {1}, 176_dti, 4); }
};

TEST_F(DeviceMapperTest, DeviceFoundLaterIsBoundAndReportedTwice)
{
    // The amplifier exists before its device, so the binding has to start from the arrival of the
    // device.
    Qel::AmplifierObject *amp = addAmp(QStringLiteral("Amp"), FrontId);
    QSignalSpy changed(mapper.get(), &Qel::DeviceMapper::availableDevicesChanged);
    DeviceDouble &front = announce(FrontId, QStringLiteral("Front"));
    EXPECT_EQ(changed.count(), 2); // the new device, the amplifier's binding
    EXPECT_EQ(mapper->physicalDeviceForObject(amp), &front.device);
    EXPECT_EQ(mapper->ampForDevice(&front.device), amp);
    EXPECT_EQ(mapper->objectForDevice(&front.device), amp);
    EXPECT_EQ(mapper->syncerForObject(amp), &front.syncer);
    // Bound or not, a compatible device counts; one of another model does not.
    EXPECT_TRUE(mapper->hasUnmappedDeviceCompatibleWith(amp));
    // Model 7 matches no available device. Adding this amplifier emits no signal either, as the
    // unchanged count of 2 below shows.
    EXPECT_FALSE(mapper->hasUnmappedDeviceCompatibleWith(addAmp(QStringLiteral("Other"), 0_uid, 7)));

    // A device injected again is recognised: it gets no second entry and causes no signal.
    deviceManager->injectDevice(&front.device);
    EXPECT_EQ(mapper->availableDevices().size(), 1);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(DeviceMapperTest, LookupsOfObjectsWithoutEntryOrBinding)
{
    // Inserted by plain SQL and without a dsp row, so there is no place for a unique id and the
    // mapper keeps no entry. The models learn of the new row through reloadModels.
    QSqlQuery insert(manager->database());
    ASSERT_TRUE(insert.exec(QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (3, 'Group', NULL)")));
    const int plain = insert.lastInsertId().toInt();
    LogCapture quiet;
    manager->reloadModels();
    const Qel::DeviceObject *group = device(plain);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(mapper->mappedDevice(group), nullptr);
    // Without an entry the state is Unmapped, and the pointer lookups return null, as they do for
    // a null object.
    EXPECT_EQ(mapper->stateForDevice(group), State::Unmapped);
    EXPECT_EQ(mapper->physicalDeviceForObject(nullptr), nullptr);
    EXPECT_EQ(mapper->syncerForObject(group), nullptr);
    EXPECT_EQ(mapper->findDeviceForObject(group), nullptr);
    EXPECT_FALSE(mapper->hasUnmappedDeviceCompatibleWith(group));
}

TEST_F(DeviceMapperTest, LogicalChannelAmplifiersAnswerOnlyTheirOwnLookup)
{
    DeviceDouble &front = announceAmp2(FrontId);
    LogCapture quiet;
    // Here the device is announced first, so the object is bound by being added.
    const int id = devices->addAmplifier2(176_dti, FrontId, 1, Zan::VendorId(4), QStringLiteral("Amp2"),
                                          Zan::PresetInfoList::ActiveIndex);
    auto *amp2 = device<Qel::Amplifier2Object>(id);
    ASSERT_NE(amp2, nullptr);
    EXPECT_EQ(mapper->amp2ForDevice(&front.device), amp2);
    // The object is bound, yet these two lookups return null for its device; callers have to use
    // amp2ForDevice for this kind.
    EXPECT_EQ(mapper->objectForDevice(&front.device), nullptr);
    EXPECT_EQ(mapper->ampForDevice(&front.device), nullptr);
}

TEST_F(DeviceMapperTest, CompatibilityComparesModelAndComponentIds)
{
    struct Case
    {
        const char *what;
        QVector<quint16> objectComponents;
        quint16 objectModel;
        QVector<quint16> deviceComponents;
        bool compatible;
    };
    // Component lists have to agree in length and order: {1, 2} fits neither {1, 2, 2} nor {2, 1}.
    // An object with an empty list is judged by its model alone, so model 1 fits a device with {1,
    // 2, 2}.
    const Case cases[] = {
        {"amplifier, same model", {}, JovModel, {JovModel}, true},
        {"amplifier, any components", {}, 1, {1, 2, 2}, true},
        {"amplifier, other model", {}, JovModel, {7}, false},
        {"components equal", {1, 2}, 1, {1, 2}, true},
        {"a component more", {1, 2}, 1, {1, 2, 2}, false},
        {"components swapped", {1, 2}, 1, {2, 1}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Qel::AmplifierObject *amp = addAmp(QStringLiteral("Amp"), FrontId, c.objectModel);
        ASSERT_NE(amp, nullptr);
        // Not announced, so the mapper takes no part and the comparison is tested alone.
        DeviceDouble d(FrontId, QStringLiteral("Front"), c.deviceComponents);
        // Objects list component ids only where they have several DSPs: a subclass of the test's own.
        struct Listing : Qel::AmplifierObject
        {
            using AmplifierObject::AmplifierObject;
            QVector<quint16> ids;
            QVector<quint16> multiComponentModelIds() const override { return ids; }
        };
        // makeUP builds an object from a database record, so the amplifier's row is read again
        // with the columns the model itself names.
        QSqlQuery query(manager->database());
        query.prepare(QStringLiteral("SELECT %1 FROM device WHERE id = ?").arg(devices->basicColumns().join(", ")));
        query.addBindValue(amp->myId());
        ASSERT_TRUE(query.exec() && query.next());
        auto listing = Qel::AbstractPersistentObject::makeUP<Listing>(devices, query.record());
        // The cast holds because makeUP was asked for a Listing. The ids have to be set before the
        // comparison, which reads them through the override.
        static_cast<Listing *>(listing.get())->ids = c.objectComponents;
        EXPECT_EQ(Qel::isDeviceCompatible(&d.device, listing.get()), c.compatible);
        // The next case adds its amplifier with the same id, which the file keeps only once.
        amp->remove();
    }
    EXPECT_FALSE(Qel::isDeviceCompatible(nullptr, nullptr));
}

// One device stands for one object. The file keeps an id once: mapping a device to another object
// takes the id away from the first in the same transaction (else the save fails and the file keeps the
// old mapping); an id that is only set, not saved yet, on a second object leaves that one unbound.
TEST_F(DeviceMapperTest, OneDeviceStandsForOneObject)
{
    DeviceDouble &front = announce(FrontId, QStringLiteral("Front"));
    Qel::AmplifierObject *first = addAmp(QStringLiteral("A first"), FrontId);
    Qel::AmplifierObject *second = addAmp(QStringLiteral("B second"), 0_uid);
    ASSERT_EQ(mapper->stateForDevice(second), State::Unmapped);

    {
        // The block ends this capture before the next one begins. UNIQUE is the word SQLite uses
        // when such a constraint fails, which would happen if the second object were saved with
        // the id while the first still held it.
        LogCapture log;
        mapper->mapDeviceToObject(&front.device, second);
        EXPECT_FALSE(log.has(QtCriticalMsg, {"UNIQUE"})) << log.text().toStdString();
    }
    EXPECT_EQ(namesStoring(FrontId), QStringLiteral("B second"));
    EXPECT_EQ(mapper->stateForDevice(first), State::Unmapped);
    EXPECT_EQ(mapper->stateForDevice(second), State::InSync);
    EXPECT_EQ(mapper->ampForDevice(&front.device), second);

    LogCapture log;
    // Set but not saved. The first object now has an id without a device, hence Offline and not
    // Unmapped, and the binding of the second stays as it was.
    Qel::writeText(*first, QStringLiteral("dsp.unique_id"), FrontId.value());
    EXPECT_EQ(mapper->stateForDevice(first), State::Offline);
    EXPECT_EQ(mapper->physicalDeviceForObject(first), nullptr);
    EXPECT_EQ(mapper->ampForDevice(&front.device), second);
    EXPECT_TRUE(log.has(QtWarningMsg, {"already stands for"})) << log.text().toStdString();
    // The pending id could not be saved beside the stored one, so it is dropped before the fixture
    // closes.
    first->discardPendingChanges();
}

TEST_F(DeviceMapperTest, DeviceFoundWithTwoObjectsStoringItBindsOne)
{
    Qel::AmplifierObject *a = addAmp(QStringLiteral("A"), 0_uid);
    Qel::AmplifierObject *b = addAmp(QStringLiteral("B"), 0_uid);
    // Two saved rows cannot share an id, so both ids are merely set and stay pending until they
    // are discarded below.
    Qel::writeText(*a, QStringLiteral("dsp.unique_id"), FrontId.value());
    Qel::writeText(*b, QStringLiteral("dsp.unique_id"), FrontId.value());
    LogCapture log;
    DeviceDouble &front = announce(FrontId, QStringLiteral("Front"));
    // NE between two truth values demands that exactly one of the objects is bound; which one is
    // left open.
    EXPECT_NE(mapper->physicalDeviceForObject(a) == &front.device, mapper->physicalDeviceForObject(b) == &front.device);
    EXPECT_TRUE(log.has(QtWarningMsg, {"stored by more than one object"})) << log.text().toStdString();
    a->discardPendingChanges();
    b->discardPendingChanges();
}

TEST_F(DeviceMapperTest, RemovedObjectLeavesItsMappedDeviceUnmapped)
{
    DeviceDouble &front = announce(FrontId, QStringLiteral("Front"));
    Qel::AmplifierObject *amp = addAmp(QStringLiteral("Amp"), FrontId);
    QPointer<MinimalMappedDevice> m = mapped(amp);
    ASSERT_EQ(m->state(), State::InSync);
    // The spies keep what was emitted, so the last state can be read whether or not the mapped
    // device still exists.
    QSignalSpy states(m.data(), &Qel::AbstractMappedDevice::stateChanged);
    QSignalSpy mapping(mapper.get(), &Qel::DeviceMapper::availableDevicesChanged);
    amp->remove();
    // Deferred deletions wait for an event loop, which this test does not run, so they are sent by
    // hand. The second pass below covers a deletion requested during this one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The object went; its mapped device let go of everything before its own deletion.
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.last().first().value<State>(), State::Unmapped);
    EXPECT_EQ(mapping.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m.isNull());
    EXPECT_EQ(mapper->ampForDevice(&front.device), nullptr);
    // Just the binding is gone; the device stays available for another object.
    EXPECT_EQ(mapper->availableDevices().size(), 1);
}

TEST_F(DeviceMapperTest, ModelResetRebuildsBindingsFromStoredIds)
{
    DeviceDouble &front = announce(FrontId, QStringLiteral("Front"));
    addAmp(QStringLiteral("Amp"), FrontId);
    LogCapture quiet;
    manager->reloadModels();
    // The amplifier is fetched anew, because a pointer from before the reload may no longer be
    // valid.
    ASSERT_EQ(devices->amplifiers().size(), 1);
    EXPECT_EQ(mapper->physicalDeviceForObject(devices->amplifiers().first()), &front.device);
    EXPECT_EQ(mapper->stateForDevice(devices->amplifiers().first()), State::InSync);
}

TEST_F(DeviceMapperTest, DevicesKnownBeforeTheMapperAreTakenInUniqueIdOrder)
{
    // Announced with the higher id first, so the order 0x2001, 0x2002 expected below cannot come
    // from the order of arrival.
    announce(RearId, QStringLiteral("Rear"));
    announce(FrontId, QStringLiteral("Front"));
    // A new mapper has to collect devices whose arrival it never saw.
    makeMapper();
    ASSERT_EQ(mapper->availableDevices().size(), 2);
    EXPECT_EQ(mapper->availableDevices().at(0)->uniqueId(), FrontId);
    EXPECT_EQ(mapper->availableDevices().at(1)->uniqueId(), RearId);
}

TEST_F(DeviceMapperTest, AddingFromPhysicalDevicesBindsTheNewObject)
{
    struct Case
    {
        const char *what;
        Zan::DeviceTypeId type;
        int vendor;
        quint16 model;
        Qel::Kep::DeviceCategory category;
        const char *fullModelId;
    };
    // The full id joins vendor, device type and model in hexadecimal: vendor 4 becomes 04 and type
    // 176 becomes 00b0.
    const Case cases[] = {
        {"a DSP amplifier", JovType, JovVendor, JovModel, Qel::Kep::DeviceCategory::Amplifier, "0x31:009a:0002"},
        {"the logical-channel model", 176_dti, 4, 1, Qel::Kep::DeviceCategory::Amplifier2, "0x04:00b0:0001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        DeviceDouble &front = announce(FrontId, QStringLiteral("Front"), {c.model}, c.type, c.vendor);
        LogCapture quiet;
        // One call serves both kinds; the category of the new object follows from the device.
        mapper->addDspAmpFromPhysical(&front.device);
        ASSERT_EQ(devices->dspDevices().size(), 1);
        Qel::DeviceObject *object = devices->dspDevices().first();
        EXPECT_EQ(object->category(), int(c.category));
        EXPECT_EQ(object->name(), QStringLiteral("Front"));
        // The id is copied along with the name, and it is what ties the new object to the device
        // in the lookup below.
        EXPECT_EQ(object->uniqueId(), std::optional<Zan::DeviceUniqueId>(FrontId));
        EXPECT_EQ(object->dspFullModelId(), QLatin1String(c.fullModelId));
        EXPECT_EQ(mapper->physicalDeviceForObject(object), &front.device);
        // No active preset known: the live slot, position 255 (not a user preset, bank 0).
        EXPECT_EQ(sql(QStringLiteral("SELECT active_preset_id FROM dsp;")), QString::number(0x10000 + 255));
    }
}

} // namespace
