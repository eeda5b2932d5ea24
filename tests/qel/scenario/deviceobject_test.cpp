/*
 * Tests how device objects relate to their database rows, their presets and the routes between
 * them. Most tests insert rows directly and then reload the models, because the objects show such
 * rows only after that. Changes made through an object travel the other way and need a forced
 * save, or the save timer, before a query can see them. The preset tests also follow the link
 * between a device and a library preset, including when either side changes or goes.
 */
#include "qel/scenario/deviceobject.h"

#include "qel/errors.h"
#include "qel/presetstore/presetobject.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/devicestateaspreset.h"
#include "qel/scenario/virtualmatrixobject.h"
#include "qel/store/devicespec.h"
#include "qel/store/fieldspec.h"
#include "support/deviceids.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"
#include "support/scenariomodelsfixture.h"
#include "support/waitfor.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/treetags.h"

#include <QBuffer>
#include <QSignalSpy>

namespace {

using Qel::Kep::DeviceCategory;

QByteArray amp2PresetXml()
{
    return projectTestRepository()->createEmptyXmlPreset(4001);
}

using DeviceObjectTest = ScenarioModelsTest;

TEST_F(DeviceObjectTest, RemovingADeviceHandsWhatItFedToTheVirtualMatrix)
{
    const int a = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("A"), 176, amp2PresetXml());
    const int b = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("B"), 176, amp2PresetXml());
    // A gets its signal from the virtual matrix and feeds two inputs of B. Removing A drops the
    // first route and leaves B's two, which now start at vm.direct.
    addRoute(1, QStringLiteral("vm.direct"), a, QStringLiteral("hwi.3"));
    addRoute(a, QStringLiteral("amp.0"), b, QStringLiteral("hwi.3"));
    addRoute(a, QStringLiteral("amp.1"), b, QStringLiteral("hwi.4"));
    // A is also made a member of a group led by B, so the removal has a membership row to clear.
    exec(QStringLiteral("INSERT INTO device_group_devices (group_id, member_id) VALUES (?, ?)"), {b, a});
    manager->reloadModels();
    // The id has to be read now, because the device row that holds it is gone after the removal.
    const QString dspOfA = sql(QStringLiteral("SELECT dsp_id FROM device WHERE id=%1").arg(a));
    QSignalSpy removed(manager.get(), &Qel::ScenarioDbManager::deviceRemoved);

    device(a)->remove();

    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(sql(QStringLiteral("SELECT out_device_id, out_port_id, in_device_id, in_port_id FROM routing ORDER BY id")),
              QStringLiteral("1|vm.direct|%1|hwi.3\n1|vm.direct|%1|hwi.4").arg(b));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM device_group_devices")), QStringLiteral("0"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM dsp WHERE id=%1").arg(dspOfA)), QStringLiteral("0"));
    EXPECT_EQ(sql(QStringLiteral("PRAGMA foreign_key_check")), QString());
    EXPECT_EQ(devices->rowById(a), -1);
    // No reload comes before these checks: the models have to follow the removal themselves.
    ASSERT_EQ(routing->rowCount(), 2);
    EXPECT_EQ(routing->outDevice(0), devices->virtualMatrix());
}

TEST_F(DeviceObjectTest, ADeviceWithoutDspRowAnswersTheNeutralIdentity)
{
    Qel::VirtualMatrixObject *vm = devices->virtualMatrix();
    ASSERT_NE(vm, nullptr);
    // The virtual matrix has no dsp row, so −1 stands for the absent id, and the identity is made
    // of fixed values instead of an error.
    EXPECT_EQ(vm->dspId(), -1);
    EXPECT_EQ(vm->deviceTypeId(), 0_dti);
    EXPECT_EQ(vm->dspFullModelId(), QStringLiteral("0x??:????:????"));
    EXPECT_FALSE(vm->uniqueId().has_value());
    EXPECT_TRUE(vm->dspRecord().isEmpty());
    EXPECT_FALSE(vm->getByDspColId(Qel::DeviceObject::ModelIdCol).isValid());
    const Qel::DeviceSpec spec = vm->deviceSpec();
    EXPECT_EQ(spec.category, DeviceCategory::VirtualMatrix);
    EXPECT_EQ(int(spec.vendorId), 255);
    EXPECT_EQ(spec.modelId, 0);
    // With no library preset linked, the preset counts as modified.
    EXPECT_TRUE(vm->isPresetModfied());

    // Only the device row is written.
    Qel::writeText(*vm, QStringLiteral("name"), QStringLiteral("Matrix"));
    vm->forceSave();
    EXPECT_EQ(sql(QStringLiteral("SELECT name FROM device WHERE id=1")), QStringLiteral("Matrix"));
}

TEST_F(DeviceObjectTest, DspColumnsReadAsTheDeviceIdentity)
{
    const int id = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("Amp"), 176, amp2PresetXml(), 1, 3);
    // The id 4000000000 is above the signed 32-bit limit of 2147483647, so it comes back right
    // only if it is read as unsigned.
    exec(QStringLiteral("UPDATE dsp SET unique_id = 4000000000, filter_state = 3"));
    manager->reloadModels();
    const Qel::DeviceObject *amp = device(id);
    ASSERT_NE(amp, nullptr);
    // Vendor and type are written in hexadecimal, so 176 appears as 00b0.
    EXPECT_EQ(amp->dspFullModelId(), QStringLiteral("0x01:00b0:0003"));
    EXPECT_EQ(amp->uniqueId().value_or(Zan::DeviceUniqueId()), Zan::DeviceUniqueId(4000000000u));
    EXPECT_EQ(amp->filterStateDb(), 3);
    EXPECT_EQ(Qel::readText(*amp, QStringLiteral("calc.filter_state_eff")).toInt(), 3);
    const Qel::DeviceSpec spec = amp->deviceSpec();
    EXPECT_EQ(spec.category, DeviceCategory::Amplifier2);
    EXPECT_EQ(int(spec.vendorId), 1);
    EXPECT_EQ(spec.deviceTypeId, 176_dti);
    EXPECT_EQ(spec.modelId, 3);
    // What fieldsAffectedBy reports with a change.
    ASSERT_NE(amp->fieldSpec(QStringLiteral("dsp.user_preset")), nullptr);
    // The names are C strings, so their text is compared and not their addresses. A field that
    // affects no other has a null pointer here.
    EXPECT_STREQ(amp->fieldSpec(QStringLiteral("dsp.user_preset"))->affects, "calc.filter_state_eff");
    ASSERT_NE(amp->fieldSpec(QStringLiteral("name")), nullptr);
    EXPECT_EQ(amp->fieldSpec(QStringLiteral("name"))->affects, nullptr);
}

TEST_F(DeviceObjectTest, StoredUserInputOutsideAByteReadsAsZero)
{
    const int id = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("Amp"), 176, amp2PresetXml());
    manager->reloadModels();
    Qel::DeviceObject *amp = device(id);
    ASSERT_NE(amp, nullptr);
    const struct
    {
        // The limits 0 and 255 are kept. Cutting −1 down to a byte would give 255, so the expected
        // 0 shows that the value is rejected. For 256 both ways give 0, and only the warning tells
        // them apart.
        int stored;
        int read;
        bool warned;
    } cases[] = {{0, 0, false}, {7, 7, false}, {255, 255, false}, {256, 0, true}, {-1, 0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // The value goes straight into the record, so the check under test is the one made on
        // reading.
        amp->dspRecord().setValue(QStringLiteral("user_input"), c.stored);
        LogCapture log;
        EXPECT_EQ(amp->dspUserInput(), c.read);
        // Equality covers both directions: a legal value must not log the warning either.
        EXPECT_EQ(log.has(QtWarningMsg, {"Ignoring illegal UserInput", "in", "Amp"}), c.warned) << log.text().toStdString();
    }
}

TEST_F(DeviceObjectTest, LinkedLibraryPresetFollowsTheDevicePreset)
{
    const int id = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("Amp"), 176, amp2PresetXml());
    manager->reloadModels();
    Qel::DeviceObject *amp = device(id);
    ASSERT_NE(amp, nullptr);
    ASSERT_NE(amp->preset(), nullptr);
    EXPECT_EQ(amp->localPresetObj(), nullptr);
    EXPECT_TRUE(amp->computePresetModifiedState());

    // The clone differs from the device's preset in its name only, which makes it easy to see
    // whose content the device holds after linking.
    std::unique_ptr<Zan::DPreset> library(amp->preset()->clone());
    library->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, QStringLiteral("Library"), false);
    const int presetId = presets->addPresetWithSpecInternal(library.get(), amp->deviceSpec());
    ASSERT_GT(presetId, 1);
    const Qel::PresetObject *linked = presets->presetObject(presets->rowById(presetId));
    // Linking also takes over the content: the device's own preset now carries the name Library,
    // and with both alike the modified flag is off.
    amp->setLocalPreset(linked);
    EXPECT_EQ(amp->localPresetObj(), linked);
    EXPECT_FALSE(amp->isPresetModfied());
    EXPECT_EQ(amp->preset()->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}).toString(), QStringLiteral("Library"));
    amp->forceSave();
    EXPECT_EQ(sql(QStringLiteral("SELECT local_preset_id FROM dsp")), QString::number(presetId));

    // An edit of the device's preset makes it differ from the library once it is written back.
    QSignalSpy changes(amp, &Qel::AbstractPersistentObject::somethingChanged);
    amp->preset()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, QStringLiteral("Edited"), false);
    // The edit goes to the preset and not to the device, which notices it later, so the flag has
    // to be waited for.
    ASSERT_TRUE(waitFor([&] { return amp->isPresetModfied(); }));
    bool reported = false;
    // Other fields may report changes as well, so the signals are searched for the flag's name
    // instead of being counted.
    for (const QList<QVariant> &args : changes)
        reported = reported || args.at(0).toString() == QLatin1String("calc.is_preset_modified");
    EXPECT_TRUE(reported);
}

TEST_F(DeviceObjectTest, RemovedLibraryPresetIsUnlinkedEvenWithASavePending)
{
    const int id = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("Amp"), 176, amp2PresetXml());
    manager->reloadModels();
    Qel::DeviceObject *amp = device(id);
    std::unique_ptr<Zan::DPreset> library(amp->preset()->clone());
    const int presetId = presets->addPresetWithSpecInternal(library.get(), amp->deviceSpec());
    amp->setLocalPreset(presets->presetObject(presets->rowById(presetId)));
    amp->forceSave();
    Qel::PresetObject *other = nullptr;
    {
        std::unique_ptr<Zan::DPreset> second(amp->preset()->clone());
        second->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, QStringLiteral("Other"), false);
        // This second preset is never linked to the device, so the notice of its removal below has
        // to leave the existing link alone.
        const int otherId = presets->addPresetWithSpecInternal(second.get(), amp->deviceSpec());
        other = presets->presetObject(presets->rowById(otherId));
    }
    // Another preset going changes nothing.
    amp->notifyPresetRemoved(other);
    EXPECT_NE(amp->localPresetObj(), nullptr);

    QSignalSpy failed(manager.get(), &Qel::ScenarioDbManager::saveFailed);
    Qel::writeText(*amp, QStringLiteral("dsp.master_gain"), -6.0); // a save waits for the timer
    // The linked preset goes while the gain is still unsaved. A pending save that kept the old
    // preset id would refer to a row that no longer exists.
    presets->presetObject(presets->rowById(presetId))->remove();
    ASSERT_TRUE(waitFor([&] { return !amp->hasPendingChanges(); }));
    EXPECT_EQ(failed.count(), 0);
    // quote() turns the null link into readable text, and the gain next to it shows that the
    // waiting change was saved and not dropped.
    EXPECT_EQ(sql(QStringLiteral("SELECT quote(local_preset_id), master_gain FROM dsp")), QStringLiteral("NULL|-6.0"));
    EXPECT_EQ(sql(QStringLiteral("PRAGMA foreign_key_check")), QString());
}

TEST_F(DeviceObjectTest, WritingTheLinkAlwaysClearsTheModifiedFlag)
{
    const int id = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("Amp"), 176, amp2PresetXml());
    manager->reloadModels();
    Qel::DeviceObject *amp = device(id);
    ASSERT_TRUE(amp->isPresetModfied());
    LogCapture log;
    // A null link normally goes with a modified preset, as the assertion above shows, yet writing
    // the link field turns the flag off even when the value is null.
    Qel::writeText(*amp, QStringLiteral("dsp.local_preset_id"), QVariant(QVariant::Int));
    EXPECT_FALSE(amp->isPresetModfied());
    EXPECT_TRUE(log.has(QtDebugMsg, {"Setting", "dsp.local_preset_id", "to"})) << log.text().toStdString();
    // The written link was never saved, so the pending change is dropped before the test ends.
    amp->discardPendingChanges();
}

} // namespace

namespace {

TEST_F(DeviceObjectTest, CurrentStateBecomesALibraryPresetOfTheDevicesSpec)
{
    // Vendor 1 and model 3 are given here so that the query at the end can recognise them in the
    // stored spec.
    const int id = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("Amp"), 176, amp2PresetXml(), 1, 3);
    manager->reloadModels();
    Qel::DeviceObject *amp = device(id);
    const int presetId = Qel::addCurrentDeviceStateAsPreset(*presets, amp, QStringLiteral("Stored"));
    ASSERT_GT(presetId, 1);
    const Qel::PresetObject *stored = presets->presetObject(presets->rowById(presetId));
    EXPECT_EQ(stored->name(), QStringLiteral("Stored"));
    // The name goes to the device's own preset too, not only to the new library entry.
    EXPECT_EQ(amp->preset()->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}).toString(), QStringLiteral("Stored"));
    // The preset row holds only a reference to its spec, so the join is needed to reach the
    // vendor, type and model.
    EXPECT_EQ(sql(QStringLiteral("SELECT s.vendor_id, s.device_type_id, s.model_id FROM preset p "
                                 "JOIN preset_device_spec s ON s.id = p.device_spec_id WHERE p.id = %1").arg(presetId)),
              QStringLiteral("1|176|3"));
}

} // namespace
