/*
 * Tests the preset list for one chosen scenario device: which presets it shows, the actions on
 * each row, storing the device's state as a new preset, and drops from a real device. The fixture
 * writes an amplifier into the scenario database, adds presets with matching and differing specs,
 * and installs a mapper whose mapped devices only keep a state and count pushes. The model sits
 * between the store and that mapper: the device's spec filters the rows, while the mapped device's
 * state governs the sync action. Tests change the store, the device or the state directly and then
 * read the model again.
 */
#include "qel/presetlibrary/localpresetlibrarymodel.h"

#include "qel/mapping/abstractmappeddevice.h"
#include "qel/mapping/devicemapper.h"
#include "qel/preset/deviceuserpresetmimedata.h"
#include "qel/preset/logicalchannels.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/presetstore/devicespecobject.h"
#include "qel/presetstore/localuserpresetmimedata.h"
#include "qel/presetstore/presetobject.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/devicespec.h"
#include "qel/store/sqlfunctions.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/devicemanager.h"
#include "support/amp2preset.h"
#include "support/crossoverdefinition.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"
#include "support/projecttestsupport.h"
#include "support/refusingdevice.h"
#include "support/waitfor.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/devices/deviceidentity.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QBuffer>
#include <QSignalSpy>
#include <QSqlQuery>

#include <gtest/gtest.h>

using Model = Qel::LocalPresetLibraryModel;
using namespace std::chrono_literals;

namespace {

// A mapped device whose state the test sets; an edit of the object puts it out of sync, as a real
// one, and it counts the pushes of the scenario preset.
class StateOnlyMappedDevice : public Qel::AbstractMappedDevice
{
public:
    using AbstractMappedDevice::AbstractMappedDevice;
    int nSyncAreas() const override { return 1; }
    // The single area never reports itself in sync, so the overall state comes from setState
    // alone.
    bool isAreaInSync(int) const override { return false; }
    int pushes = 0;

protected:
    // Counts instead of transferring anything, so a test can tell a load that was pushed from one
    // that was refused.
    void syncPresetUpInternal() override { ++pushes; }
    void onPhDevDataChanged() override {}
    void onPhDevActivePresetChanged() override {}
    void onSyncerStateChanged() override {}
    // Without this the state would stay as the test last set it, for example InSync after a load
    // had already changed the scenario device.
    void syncDbDevChangeToPh(const QString &) override { setState(Qel::Kep::SyncState::ReadyToSync); }
    void disableSync() override {}
    // Turns every syncer down, so no real device connection can interfere with the state a test
    // has set.
    bool setSyncer(Qel::AbstractSyncManager *) override { return false; }
    void notifySyncerInSync() override {}
};

// A scenario with one logical-channel amplifier of the virtual amplifier's model, library presets of
// that model, of another model and of a speaker system, and a mapper whose mapped devices only keep a
// state.
class LocalPresetLibraryModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Qel::AbstractPersistentObject::setSaveDelayMs(20);
        // The makers are shared by all mappers, so the old set is kept for TearDown. The new set
        // has to be in place before the mapper below is built, and it fills in only the amplifier
        // maker because the scenario holds no other device.
        oldMakers = Qel::DeviceMapper::makers();
        Qel::DeviceMapper::Makers makers;
        makers.amplifier2 = [](Qel::Amplifier2Object *object, const Qel::ScenarioConfiguration *, Qel::DeviceMapper *m) {
            return new StateOnlyMappedDevice(object, m);
        };
        Qel::DeviceMapper::setMakers(makers);

        manager = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr);
        ASSERT_EQ(manager->stage(), 2);
        presets = manager->part<Qel::PresetsSystemModel>();
        devices = manager->part<Qel::DevicesModel>();
        ASSERT_TRUE(presets && devices);

        // The scenario device takes its identity from the virtual amplifier, so that presets
        // dropped from that amplifier later match the device's spec.
        mini = Zan::deviceSpecMini(amp.get());
        // The amplifier is written with plain SQL. The dsp row comes first because the device row
        // refers to it by id, and the "Live" preset is stored as XML in the dsp row.
        QSqlQuery query(manager->database());
        query.prepare(QStringLiteral("INSERT INTO dsp (device_type_id, active_preset_id, model_id, vendor_id, "
                                     "user_preset, master_gain, user_input) VALUES (?, 65536, ?, ?, ?, 0, 1)"));
        query.addBindValue(mini.deviceTypeId.value());
        query.addBindValue(mini.modelId());
        query.addBindValue(int(mini.vendorId));
        query.addBindValue(QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(amplifierPreset("Live").get())));
        Qel::execOrThrow(query);
        const int dsp = query.lastInsertId().toInt();
        query.prepare(QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (4, 'Amp', ?)"));
        query.addBindValue(dsp);
        Qel::execOrThrow(query);
        const int deviceId = query.lastInsertId().toInt();
        {
            // The block ends the log capture right after the reload. The reload itself is needed
            // because rows written behind the models' backs are not visible to them, and the
            // lookup below would not find the device.
            LogCapture quiet;
            manager->reloadModels();
        }
        device = devices->deviceObject(devices->rowById(deviceId));
        ASSERT_NE(device, nullptr);

        front = add("Front", device->deviceSpec());
        side = add("Side", device->deviceSpec());
        Qel::DeviceSpec otherModel = device->deviceSpec();
        // The filter test later moves the device to this very id and then expects "Elsewhere" as
        // the only row.
        otherModel.modelId += 1;
        add("Elsewhere", otherModel);
        Qel::DeviceSpec speaker;
        speaker.category = Qel::Kep::DeviceCategory::SpeakerSystem;
        speaker.systemType = QStringLiteral("some.system");
        add("Speaker", speaker);

        mapper = std::make_unique<Qel::DeviceMapper>(&deviceManager, manager.get(), nullptr);
        // The cast relies on the maker installed above, which creates this type for amplifiers.
        mapped = static_cast<StateOnlyMappedDevice *>(mapper->mappedDevice(device));
        ASSERT_NE(mapped, nullptr);
        model = std::make_unique<Model>(presets, mapper.get());
        tester = std::make_unique<QAbstractItemModelTester>(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    void TearDown() override
    {
        // Taken down from the outside in: the tester watches the model, and the model uses the
        // mapper. The makers are restored once no mapper of this test is left.
        tester.reset();
        model.reset();
        mapper.reset();
        Qel::DeviceMapper::setMakers(oldMakers);
        Qel::AbstractPersistentObject::setSaveDelayMs(Qel::AbstractPersistentObject::DefaultSaveDelayMs);
    }

    std::unique_ptr<Zan::DPreset> amplifierPreset(const QString &name) const
    {
        std::unique_ptr<Zan::DPreset> preset(Qel::Amp2::buildEmptyPreset(projectTestRepository(), DAGlobalBin::SpecVYK260K));
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, name, false);
        return preset;
    }

    Qel::PresetObject *add(const char *name, const Qel::DeviceSpec &spec)
    {
        const int id = presets->addPresetWithSpecInternal(amplifierPreset(QString::fromLatin1(name)).get(), spec);
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void.
        EXPECT_GT(id, 1);
        return presets->presetObject(presets->rowById(id));
    }

    QStringList names() const
    {
        QStringList list;
        for (int r = 0; r < model->rowCount(); ++r)
            list << model->index(r, 0).data().toString();
        return list;
    }

    QAction *action(const Qel::PresetObject *preset, Model::Action which) const
    {
        // The row is looked up on each call, so the result stays right when rows move or are
        // rebuilt. A missing action comes back as null.
        return model->actionsForRow(model->rowForPreset(preset)).value(which);
    }

    Qel::DeviceMapper::Makers oldMakers;
    std::unique_ptr<RefusingAmp2Device> amp = refusingAmp2Device();
    Zan::DeviceSpecMini mini;
    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::PresetsSystemModel *presets = nullptr;
    Qel::DevicesModel *devices = nullptr;
    Qel::DeviceObject *device = nullptr;
    Qel::PresetObject *front = nullptr;
    Qel::PresetObject *side = nullptr;
    Qel::DeviceManager deviceManager{const_cast<Qel::DCRUniversal *>(projectTestRepository()),
                                     QHostAddress(QStringLiteral("127.0.0.1"))};
    std::unique_ptr<Qel::DeviceMapper> mapper;
    StateOnlyMappedDevice *mapped = nullptr;
    std::unique_ptr<Model> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST_F(LocalPresetLibraryModelTest, ShowsOnlyThePresetsOfTheChosenDevicesSpec)
{
    EXPECT_EQ(model->rowCount(), 0) << "nothing before a device is chosen";
    model->setDevice(device);
    // Of the four presets added in SetUp these two carry the device's spec; "Elsewhere" has
    // another model id and "Speaker" another category.
    EXPECT_EQ(names(), QStringList({"Front", "Side"}));
    EXPECT_FALSE(model->index(model->rowCount(), 1).isValid());
    // The columns run from 0 to 3, so 4 is the first one past the end.
    EXPECT_FALSE(model->index(0, 4).isValid());
    EXPECT_EQ(model->index(0, 0).data(Model::EditorTypeRole).toString(), "validated");
    EXPECT_EQ(model->index(0, 3).data(Model::EditorTypeRole).toString(), "menu");
    EXPECT_EQ(model->index(0, 2).data(Qt::TextAlignmentRole).toInt(), 130);
    // The context actions are offered outside the menu column too, here on the info cell.
    EXPECT_EQ(model->index(1, 2).data(Model::ContextActionsRole).value<QList<QAction *>>().size(), 6);
    // Column numbers differ between the two models: the name is column 0 here and column 1 in the
    // store. The info column exists only in this model and therefore maps to nothing.
    EXPECT_EQ(model->mapToSource(model->index(0, 0)).column(), 1) << "the store's name column";
    EXPECT_FALSE(model->mapToSource(model->index(0, 2)).isValid());

    // A new preset of the device's spec appears; one of another spec does not.
    add("Centre", device->deviceSpec());
    Qel::DeviceSpec other = device->deviceSpec();
    // Two above the device's id, so this spec equals neither the device's own nor that of
    // "Elsewhere".
    other.modelId += 2;
    add("Nowhere", other);
    EXPECT_EQ(names(), QStringList({"Front", "Side", "Centre"}));

    model->setDevice(nullptr);
    EXPECT_FALSE(model->index(0, 0).data().isValid()) << "no device, no cell values";
}

TEST_F(LocalPresetLibraryModelTest, ActionsFollowRenamesAndTheMappedDevicesState)
{
    model->setDevice(device);
    ASSERT_GE(model->rowForPreset(front), 0);
    // The tooltip shows the name when the device accepts the preset and the reason when it does
    // not, so comparing it with the name also shows that there is no problem.
    const QString problem = model->index(model->rowForPreset(front), 0).data(Qt::ToolTipRole).toString();
    ASSERT_EQ(problem, "Front") << "the device accepts its own model's preset";
    EXPECT_EQ(action(front, Model::Load)->text(), "Load \"Front\" to Scenario");
    EXPECT_EQ(action(front, Model::LoadAndSync)->text(), "Load \"Front\" and Sync to Device");
    EXPECT_EQ(action(front, Model::Delete)->text(), "Delete \"Front\"");
    EXPECT_TRUE(action(front, Model::LoadSeparator)->isSeparator());

    // The name is changed on the preset object rather than through the model, so the action texts
    // have to follow the store's change notice.
    Qel::writeText(*front, QStringLiteral("name"), QStringLiteral("Main"));
    EXPECT_EQ(action(front, Model::Load)->text(), "Load \"Main\" to Scenario") << "at once, without a rebuilt row";
    EXPECT_EQ(action(front, Model::LoadAndSync)->text(), "Load \"Main\" and Sync to Device");
    EXPECT_EQ(action(front, Model::Delete)->text(), "Delete \"Main\"");

    // Without a mapped device there is nothing to sync to, and the action disappears. A device
    // that is busy or offline keeps it visible but greyed out, so the user can see that syncing
    // exists.
    const struct
    {
        Qel::Kep::SyncState state;
        bool visible;
        bool enabled;
    } cases[] = {
        {Qel::Kep::SyncState::Unmapped, false, false},
        {Qel::Kep::SyncState::InSync, true, true},
        {Qel::Kep::SyncState::Syncing, true, false},
        {Qel::Kep::SyncState::Offline, true, false},
    };
    for (const auto &c : cases) {
        mapped->setState(c.state);
        EXPECT_EQ(action(front, Model::LoadAndSync)->isVisible(), c.visible) << int(c.state);
        EXPECT_EQ(action(front, Model::LoadAndSync)->isEnabled(), c.enabled) << int(c.state);
        // Loading touches the scenario alone, so it stays possible in each of these states.
        EXPECT_TRUE(action(front, Model::Load)->isEnabled());
    }

    // Load and Sync loads into the scenario device and pushes it to the mapped one.
    mapped->setState(Qel::Kep::SyncState::InSync);
    // The loop ended in the Offline state, where the action is disabled, which is why the state
    // was set back to InSync first.
    QSignalSpy refused(model.get(), &Model::loadingPresetFailed);
    action(side, Model::LoadAndSync)->trigger();
    EXPECT_TRUE(refused.isEmpty()) << refused.value(0).value(1).toString().toStdString();
    EXPECT_EQ(device->localPresetObj(), side);
    // Exactly one push: the load changes the scenario device, and the action then sends the result
    // on a single time.
    EXPECT_EQ(mapped->pushes, 1);
    // The active mark belongs to the preset the device now refers to, so it appears on "Side" and
    // is absent from "Front".
    const int sideRow = model->rowForPreset(side);
    EXPECT_EQ(model->index(sideRow, 2).data().toString(), "active");
    EXPECT_EQ(model->index(sideRow, 2).data(Qt::ToolTipRole).toString(), "Preset is currently active");
    EXPECT_EQ(model->index(model->rowForPreset(front), 2).data().toString(), "");
}

TEST_F(LocalPresetLibraryModelTest, APlaceholderRowStoresTheDevicesStateAsTheActivePreset)
{
    model->setDevice(device);
    // With "Front" and "Side" shown this is 2, so the placeholder becomes row 2 and the count
    // rises to 3. The old count therefore serves below as the placeholder's row number.
    const int n = model->rowCount();
    const QModelIndex placeholder = model->startInsertion();
    EXPECT_EQ(model->startInsertion(), placeholder) << "a second start adds nothing";
    EXPECT_EQ(model->rowCount(), n + 1);
    EXPECT_TRUE(model->refersToInsertion(placeholder));
    EXPECT_FALSE(model->data(placeholder).toString().isEmpty()) << "the naming suggestion";
    EXPECT_EQ(model->data(placeholder, Model::EditorTypeRole).toString(), "validated");
    // The placeholder has no preset behind it yet, so its info cell has no value, not even an
    // empty text.
    EXPECT_FALSE(model->index(n, 2).data().isValid());

    // Giving the placeholder a name turns it into a stored preset. Ending the insertion twice must
    // neither remove that row nor add another.
    EXPECT_TRUE(model->setData(placeholder, QStringLiteral("New")));
    model->endInsertion();
    model->endInsertion();
    EXPECT_EQ(names(), QStringList({"Front", "Side", "New"}));
    const int row = names().indexOf("New");
    EXPECT_EQ(model->index(row, 2).data().toString(), "active");
    // The new preset holds the device's current state, so it also becomes the device's local
    // preset and is marked active without being loaded.
    ASSERT_NE(device->localPresetObj(), nullptr);
    EXPECT_EQ(device->localPresetObj()->name(), "New");
}

TEST_F(LocalPresetLibraryModelTest, DropsOfTheDevicesOwnModelAreDownloadedUnderItsSpec)
{
    model->setDevice(device);
    amp->setAnswerDelay(1ms);
    // The preset is stored before the device is injected, so that position 0 in the payload below
    // refers to it.
    amp->addPreset(amplifierPreset("Downloaded").get(), true);
    deviceManager.injectDevice(amp.get());
    const Qel::DeviceUserPresetMimeData payload(deviceManager.syncerForDevice(amp.get())->presetListSyncer(),
                                                {amp->presetInfoList().presetIdx(0)});
    // Refused although its spec fits the device, since the preset is already in this library.
    const Qel::LocalUserPresetMimeData own({front});
    EXPECT_FALSE(model->canDropMimeData(&own, Qt::CopyAction, -1, 0, {}));
    EXPECT_FALSE(model->canDropMimeData(&payload, Qt::MoveAction, -1, 0, {}));
    ASSERT_TRUE(model->canDropMimeData(&payload, Qt::CopyAction, -1, 0, {}));

    QSignalSpy finished(model.get(), &Model::downloadFinished);
    QSignalSpy failed(model.get(), &Model::downloadFailed);
    EXPECT_TRUE(model->dropMimeData(&payload, Qt::CopyAction, -1, 0, {}));
    ASSERT_TRUE(waitFor([&] { return finished.count() > 0 || failed.count() > 0; }, 10000));
    EXPECT_TRUE(failed.isEmpty()) << failed.value(0).value(0).toString().toStdString();
    // The row would be filtered out under any other spec, so its presence shows that the download
    // was filed under the device's own.
    EXPECT_EQ(names(), QStringList({"Front", "Side", "Downloaded"}));

    // A device of another model is refused.
    Qel::writeText(*device, QStringLiteral("dsp.model_id"), mini.modelId() + 1);
    EXPECT_FALSE(model->canDropMimeData(&payload, Qt::CopyAction, -1, 0, {}));
}

TEST_F(LocalPresetLibraryModelTest, APresetTheDeviceRefusesIsMarkedAndNotLoaded)
{
    // A channel playing a speaker preset the scenario's speaker library does not hold.
    QByteArray xml = amp2Preset({Zan::InputAnalog1}, {0});
    // The buffer reads from the byte array without copying it, so the array has to live until the
    // tree is built.
    QBuffer buffer(&xml);
    const std::unique_ptr<Zan::DPreset> foreignTree = Zan::PresetXmlReader::buildPresetUP(&buffer, projectTestRepository());
    // Makes the first input channel refer to a speaker preset by its full id. This scenario has no
    // library that could resolve it, which is what the device objects to.
    Qel::Amp2::writeFullId(foreignTree.get(), Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::SpeakerPresetRefTag},
                           CrossoverDefinition::fullId(QStringLiteral("acme.pl"), QStringLiteral("top"), QStringLiteral("p1")));
    foreignTree->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, QStringLiteral("Foreign"), false);
    // Filed under the device's own spec, so the row passes the filter and only the preset's
    // content can cause the refusal.
    Qel::PresetObject *foreign =
        presets->presetObject(presets->rowById(presets->addPresetWithSpecInternal(foreignTree.get(), device->deviceSpec())));
    ASSERT_NE(foreign, nullptr);
    model->setDevice(device);
    // In this state the sync action would normally be enabled, so finding it disabled below is due
    // to the preset.
    mapped->setState(Qel::Kep::SyncState::InSync);
    const QModelIndex name = model->index(model->rowForPreset(foreign), 0);
    // The expected text comes from the device's own check, so the test does not depend on its
    // wording.
    const QString problem = device->verifyPreset(foreign->preset());
    ASSERT_FALSE(problem.isEmpty());
    EXPECT_EQ(name.data(Qt::ToolTipRole).toString(), problem);
    EXPECT_TRUE(name.data(Qt::ForegroundRole).isValid()) << "the alert colour";
    // The counter-check: an accepted preset gets no colour of its own.
    EXPECT_FALSE(model->index(model->rowForPreset(front), 0).data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(action(foreign, Model::Load)->isEnabled());
    EXPECT_FALSE(action(foreign, Model::LoadAndSync)->isEnabled());

    QSignalSpy refused(model.get(), &Model::loadingPresetFailed);
    action(foreign, Model::Load)->setEnabled(true); // as a caller that triggers it anyway
    // The load has to verify the preset again when triggered, because a disabled action alone does
    // not protect the device. The signal then carries the preset's name and the reason.
    action(foreign, Model::Load)->trigger();
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), "Foreign");
    EXPECT_EQ(refused.at(0).at(1).toString(), problem);
    // A refused load must leave no trace: the scenario device keeps its preset and nothing is
    // pushed.
    EXPECT_NE(device->localPresetObj(), foreign);
    EXPECT_EQ(mapped->pushes, 0);
}

TEST_F(LocalPresetLibraryModelTest, TheActivePresetRefreshesTheInfoColumnAndOtherDeviceValuesTheFilter)
{
    model->setDevice(device);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
    // Only the active preset changes here. It does not affect which rows are shown, so a change
    // notice for the info column is enough. A reset would make attached views lose their selection
    // and close open editors.
    Qel::writeText(*device, QStringLiteral("dsp.local_preset_id"), side->myId());
    // Without any signal the loop below would pass unchecked.
    ASSERT_FALSE(changed.isEmpty());
    for (const QList<QVariant> &signal : changed) {
        EXPECT_EQ(signal.at(0).toModelIndex().column(), 2);
        EXPECT_EQ(signal.at(1).toModelIndex().column(), 2);
    }
    EXPECT_TRUE(reset.isEmpty());
    EXPECT_EQ(model->index(model->rowForPreset(side), 2).data().toString(), "active");

    // Another model id is another spec: the rows follow.
    Qel::writeText(*device, QStringLiteral("dsp.model_id"), mini.modelId() + 1);
    // The id is now one above the original, which is the spec "Elsewhere" was stored under, so
    // "Front" and "Side" give way to it.
    EXPECT_EQ(names(), QStringList({"Elsewhere"}));
}
