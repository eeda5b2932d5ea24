#include "qel/mapping/mappedamplifier2.h"

#include "qel/mapping/devicemapper.h"
#include "qel/mapping/presetprovidera2o.h"
#include "qel/preset/logicalchannels.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/properspeakerlibrary.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/presetlibuploadrequest.h"
#include "qel/sync/syncmanageramp2.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "support/crossoverdefinition.h"
#include "support/deviceids.h"
#include "support/fakesyncmanager.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"
#include "support/projecttestsupport.h"
#include "support/refusingdevice.h"
#include "support/waitfor.h"
#include "virtualrigfixture.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/devices/deviceidentity.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"

#include <QDir>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

using State = Qel::Kep::SyncState;
using Dir = Qel::Kep::SyncDirection;

class MappedAmplifier2Test : public VirtualRigTest
{
protected:
    void TearDown() override
    {
        device.reset();
        VirtualRigTest::TearDown();
    }

    Qel::Amp2MockDevice *announce(const QString &name = QStringLiteral("Front"))
    {
        Qel::MockDeviceFactory::resetNextUid(Uid);
        Qel::MockDeviceFactory factory(projectTestRepository());
        factory.setDeviceTypeId(Zan::DeviceTypeId(176));
        factory.setVendorId(Zan::VendorId(4));
        factory.setName(name);
        device = factory.buildAmp2Device(false);
        device->setAnswerDelay(1ms);
        deviceManager->injectDevice(device.get());
        return device.get();
    }

    Qel::Amplifier2Object *addAmp2(const QString &name)
    {
        const int id = devices->addAmplifier2(Zan::DeviceTypeId(176), Uid, 1, Zan::VendorId(4), name, Zan::PresetInfoList::ActiveIndex);
        return qobject_cast<Qel::Amplifier2Object *>(devices->deviceObject(devices->rowById(id)));
    }

    Qel::MappedAmplifier2 *mapped(const Qel::DeviceObject *object) const
    {
        return qobject_cast<Qel::MappedAmplifier2 *>(mapper->mappedDevice(object));
    }

    // A device of the vendor whose factory library the scenario's definitions carry, reporting no valid
    // library, bound to an amplifier "Amp2" and settled; null when that failed.
    Qel::MappedAmplifier2 *olderLibraryAmplifier()
    {
        Qel::MockDeviceFactory::resetNextUid(Uid);
        Qel::MockDeviceFactory factory(projectTestRepository());
        factory.setDeviceTypeId(Zan::DeviceTypeId(176));
        factory.setVendorId(Zan::VendorId(49));
        factory.setName(QStringLiteral("Amp2"));
        device = factory.buildAmp2Device(false);
        device->setAnswerDelay(1ms);
        const Zan::DeviceSpecMini spec = Zan::deviceSpecMini(device.get());
        const int id = devices->addAmplifier2(Zan::DeviceTypeId(176), Uid, spec.modelId(), spec.vendorId, QStringLiteral("Amp2"),
                                              Zan::PresetInfoList::ActiveIndex);
        Qel::MappedAmplifier2 *m = mapped(devices->deviceObject(devices->rowById(id)));
        if (!m)
            return nullptr;
        deviceManager->injectDevice(device.get());
        return settles(m) && !m->isPresetLibUpToDate() ? m : nullptr;
    }

    static constexpr Zan::DeviceUniqueId Uid{0xFFFF0401};
    std::unique_ptr<Qel::Amp2MockDevice> device;
};

const Zan::TIAddr InputMute = Zan::TIAddr::fromString(QStringLiteral("/device/input[1]/mute"));

// A logical-channel amplifier "Amp2" bound to the virtual device "Front", settled.
class BoundAmplifier2Test : public MappedAmplifier2Test
{
protected:
    void SetUp() override
    {
        MappedAmplifier2Test::SetUp();
        amp = addAmp2(QStringLiteral("Amp2"));
        ASSERT_TRUE(amp);
        m = mapped(amp);
        ASSERT_TRUE(m);
        announce();
        ASSERT_TRUE(settles(m));
    }

    bool deviceMute() const { return device->getLivePresetClone()->readValue(InputMute).toBool(); }

    Qel::Amplifier2Object *amp = nullptr;
    Qel::MappedAmplifier2 *m = nullptr;
};

TEST_F(BoundAmplifier2Test, ReadyWhileTheNameDiffers)
{
    EXPECT_EQ(m->state(), State::ReadyToSync);
    EXPECT_FALSE(m->isAreaInSync(Qel::MappedAmplifier2::NameArea));
    EXPECT_FALSE(m->isAreaInSync(7)) << "other numbers are the name area";
    EXPECT_TRUE(m->isAreaInSync(Qel::MappedAmplifier2::PresetLibArea));
    EXPECT_EQ(m->physicalPresetState(), Qel::MappedAmplifier2::Usable);
}

// The library row compares the definitions' factory library only with a device that holds one: another
// vendor's device (reporting 255) shows "-" on both sides, in step; ours shows both versions, out of step.
TEST_F(MappedAmplifier2Test, TheLibraryVersionsShowOnlyForADeviceThatHoldsTheDefinitionsLibrary)
{
    Qel::Amplifier2Object *amp = addAmp2(QStringLiteral("Amp2"));
    ASSERT_TRUE(amp);
    Qel::MappedAmplifier2 *other = mapped(amp);
    ASSERT_TRUE(other);
    announce();
    ASSERT_TRUE(settles(other));
    EXPECT_FALSE(other->takesDefinitionPresetLib());
    EXPECT_TRUE(other->isAreaInSync(Qel::MappedAmplifier2::PresetLibArea));
    EXPECT_EQ(other->presetLibVersionTxtDevice(), QStringLiteral("-"));
    EXPECT_EQ(other->presetLibVersionTxtKep(), QStringLiteral("-"));

    TearDown();
    SetUp();
    Qel::MappedAmplifier2 *ours = olderLibraryAmplifier();
    ASSERT_TRUE(ours);
    EXPECT_TRUE(ours->takesDefinitionPresetLib());
    EXPECT_FALSE(ours->isAreaInSync(Qel::MappedAmplifier2::PresetLibArea));
    EXPECT_EQ(ours->presetLibVersionTxtDevice(), QStringLiteral("invalid"));
    EXPECT_TRUE(ours->presetLibVersionTxtKep().startsWith(QLatin1Char('v')));
}

TEST_F(BoundAmplifier2Test, SyncEachWay)
{
    struct Case
    {
        const char *what;
        Dir direction;
        const char *name; // on both sides afterwards
        bool mute;        // the scenario muted input 2 before; on both sides afterwards
        bool inSyncAtOnce;
    };
    const Case cases[] = {
        {"into the scenario", Dir::ToApplication, "Front", false, true},
        {"to the device", Dir::ToDevice, "Amp2", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        amp->preset()->writeValue(InputMute, true, false);
        ASSERT_FALSE(deviceMute());
        m->sync(c.direction, c.direction);
        EXPECT_EQ(m->state(), c.inSyncAtOnce ? State::InSync : State::Syncing);
        ASSERT_TRUE(settles(m));
        EXPECT_EQ(m->state(), State::InSync);
        EXPECT_EQ(amp->name(), QLatin1String(c.name));
        EXPECT_EQ(device->deviceData().name(), QLatin1String(c.name));
        EXPECT_EQ(amp->preset()->readValue(InputMute).toBool(), c.mute);
        EXPECT_EQ(deviceMute(), c.mute);
    }
}

TEST_F(BoundAmplifier2Test, IntoTheScenarioReplacesThePresetEvenWhenIdentical)
{
    m->sync(Dir::ToApplication, Dir::ToApplication);
    ASSERT_EQ(m->state(), State::InSync);
    QSignalSpy replaced(amp->preset(), &Zan::DPreset::presetChanged);
    m->sync(Dir::ToApplication, Dir::ToApplication);
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(m->state(), State::InSync);
}

// In sync, a value edit goes to the device live (Syncing until the links are back in sync); a whole new
// scenario preset needs a sync.
TEST_F(BoundAmplifier2Test, LiveEditsAndWholePresets)
{
    m->sync(Dir::ToApplication, Dir::ToApplication);
    ASSERT_EQ(m->state(), State::InSync);
    amp->preset()->writeValue(InputMute, true, false);
    EXPECT_EQ(m->state(), State::Syncing);
    ASSERT_TRUE(waitFor([&] { return deviceMute(); }));
    ASSERT_TRUE(settles(m));
    EXPECT_EQ(m->state(), State::InSync);

    const std::unique_ptr<Zan::DPreset> other(amp->preset()->clone());
    amp->preset()->copyStateFrom(other.get(), true);
    EXPECT_EQ(m->state(), State::ReadyToSync);
    amp->preset()->writeValue(InputMute, false, false);
    QTest::qWait(50);
    EXPECT_TRUE(deviceMute()) << "nothing is sent while ReadyToSync";
}

// A name the device refuses (over 31 characters) is logged and the device keeps its own; the preset
// still goes to the device.
TEST_F(BoundAmplifier2Test, RefusedNameLeavesThePresetGoing)
{
    Qel::writeText(*amp, QStringLiteral("name"), QString(40, QLatin1Char('x')));
    amp->preset()->writeValue(InputMute, true, false);
    LogCapture log;
    m->sync(Dir::ToDevice, Dir::ToDevice);
    EXPECT_TRUE(log.has(QtWarningMsg, {"not sent to the device"})) << log.text().toStdString();
    ASSERT_TRUE(settles(m));
    EXPECT_EQ(device->deviceData().name(), QStringLiteral("Front"));
    EXPECT_TRUE(deviceMute());
}

// The device manager drops the destroyed device's sync manager first, which reports its links as it
// goes; the mapped device must not read the half-destroyed device meanwhile (the address sanitizer
// catches it), then goes Offline.
TEST_F(BoundAmplifier2Test, DeviceDestroyedWhileBound)
{
    m->sync(Dir::ToApplication, Dir::ToApplication);
    ASSERT_EQ(m->state(), State::InSync);
    device.reset();
    EXPECT_EQ(m->state(), State::Offline);
    EXPECT_EQ(m->physicalDevice(), nullptr);
    EXPECT_EQ(m->syncManager(), nullptr);
    EXPECT_TRUE(mapper->availableDevices().isEmpty());
    EXPECT_EQ(m->name(), QStringLiteral("Front (Offline)"));
}

// An unreachable device stays Offline while its sync manager reports the links going out of step; it
// follows the links again once the device is back.
TEST_F(BoundAmplifier2Test, OfflineStaysOfflineWhileTheLinksAreLost)
{
    m->sync(Dir::ToApplication, Dir::ToApplication);
    ASSERT_EQ(m->state(), State::InSync);
    Qel::AbstractSyncManager *syncer = m->syncManager();
    ASSERT_NE(syncer, nullptr);
    device->setOnline(false);
    EXPECT_EQ(m->state(), State::Offline);
    QSignalSpy reported(syncer, &Qel::AbstractSyncManager::linkStateChanged);
    // What the sync manager tells when its requests time out.
    emit syncer->linkStateChanged();
    QTest::qWait(1200);
    EXPECT_GE(reported.count(), 1);
    EXPECT_EQ(m->state(), State::Offline);
    device->setOnline(true);
    EXPECT_NE(m->state(), State::Offline);
    ASSERT_TRUE(settles(m));
    EXPECT_EQ(m->state(), State::InSync);
}

// A provider made while ReadyToSync never pushes; one made while InSync pushes a whole new preset
// (ReadyToSync) and returns its write, and pushes nothing after value edits, which went live.
TEST_F(BoundAmplifier2Test, ScenarioPresetProvider)
{
    ASSERT_EQ(m->state(), State::ReadyToSync);
    Qel::PresetProviderA2o early(amp, m);
    EXPECT_EQ(early.preset(), amp->preset());
    EXPECT_EQ(early.state(), Qel::PresetProvider::Current);
    EXPECT_TRUE(early.hasDante());
    bool fetched = false;
    early.fetch([&fetched] { fetched = true; }, [] { FAIL() << "the scenario preset is always current"; });
    EXPECT_TRUE(fetched);
    EXPECT_EQ(early.push(), nullptr);

    m->sync(Dir::ToApplication, Dir::ToApplication);
    ASSERT_EQ(m->state(), State::InSync);
    Qel::PresetProviderA2o provider(amp, m);
    amp->preset()->writeValue(InputMute, true, false);
    EXPECT_EQ(provider.push(), nullptr) << "the edit went live";
    ASSERT_TRUE(settles(m));

    const std::unique_ptr<Zan::DPreset> other(amp->preset()->clone());
    other->writeValue(InputMute, false, false);
    amp->preset()->copyStateFrom(other.get(), true);
    ASSERT_EQ(m->state(), State::ReadyToSync);
    EXPECT_NE(provider.push(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !deviceMute(); }));

    Qel::PresetProviderA2o unmapped(amp, nullptr);
    EXPECT_EQ(unmapped.push(), nullptr);
    amp->remove();
    QTest::qWait(20);
    EXPECT_EQ(provider.preset(), nullptr);
    EXPECT_EQ(provider.state(), Qel::PresetProvider::Unavailable);
    EXPECT_EQ(provider.push(), nullptr);
}

// The device refuses the preset write: the links go out of sync and the state says the sync is lost.
TEST_F(MappedAmplifier2Test, RefusedPresetWriteLosesTheSync)
{
    auto refusing = refusingAmp2Device();
    refusing->refusals.append({Zan::BasicHeader::MsgPreset, 0, Zan::DeviceError::ErrCode(1), true});
    refusing->setAnswerDelay(1ms);
    const Zan::DeviceSpecMini spec = Zan::deviceSpecMini(refusing.get());
    const int id = devices->addAmplifier2(Zan::DeviceTypeId(176), refusing->uniqueId(), spec.modelId(), spec.vendorId,
                                          QStringLiteral("Amp Two"), Zan::PresetInfoList::ActiveIndex);
    auto *amp = qobject_cast<Qel::Amplifier2Object *>(devices->deviceObject(devices->rowById(id)));
    ASSERT_TRUE(amp);
    Qel::MappedAmplifier2 *m = mapped(amp);
    deviceManager->injectDevice(refusing.get());
    ASSERT_TRUE(settles(m));
    ASSERT_EQ(m->state(), State::ReadyToSync);

    amp->preset()->writeValue(InputMute, true, false);
    m->sync(Dir::ToDevice, Dir::ToDevice);
    ASSERT_TRUE(settles(m));
    EXPECT_EQ(m->state(), State::SyncLost);
    EXPECT_EQ(refusing->writeCounts.value(Zan::BasicHeader::MsgPreset), 1);
}

// The scenario preset plays two crossover presets the device lacks: both go up, in reference order
// (the library holds them the other way round), before the preset itself.
TEST_F(MappedAmplifier2Test, MissingCrossoverPresetsGoUpFirstInReferenceOrder)
{
    using CrossoverDefinition::fullId;
    const auto p = [](const char *preset) {
        return fullId(QStringLiteral("acme.pl"), QStringLiteral("top"), QString::fromLatin1(preset));
    };
    DsdTest::Folder folder;
    configuration->speakerLibraryModel()->properSpeakerLib()->tryParseDsdFile(CrossoverDefinition::write(
        folder, QStringLiteral("a.cvsd"), QStringLiteral("acme.a"), CrossoverDefinition::ddd({p("p1"), p("p2")})));

    auto refusing = refusingAmp2Device();
    refusing->setAnswerDelay(1ms);
    const Zan::DeviceSpecMini spec = Zan::deviceSpecMini(refusing.get());
    const int id = devices->addAmplifier2(Zan::DeviceTypeId(176), refusing->uniqueId(), spec.modelId(), spec.vendorId,
                                          QStringLiteral("Amp Two"), Zan::PresetInfoList::ActiveIndex);
    auto *amp = qobject_cast<Qel::Amplifier2Object *>(devices->deviceObject(devices->rowById(id)));
    ASSERT_TRUE(amp);
    Zan::DPreset *preset = amp->preset();
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::InputTag, 2);
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag, 2);
    for (int i = 0; i < 2; ++i)
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, i, Zan::InputRefTag}, i, false);
    Qel::Amp2::writeFullId(preset, Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::SpeakerPresetRefTag}, p("p2"));
    Qel::Amp2::writeFullId(preset, Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 1, Zan::SpeakerPresetRefTag}, p("p1"));
    ASSERT_EQ(Qel::Amp2::xoverPresetIds(preset), (QVector<Qel::Amp2::FullId>{p("p2"), p("p1")}));

    Qel::MappedAmplifier2 *m = mapped(amp);
    deviceManager->injectDevice(refusing.get());
    ASSERT_TRUE(settles(m));
    QLoggingCategory::setFilterRules(QStringLiteral("corvana.mapping.debug=true"));
    LogCapture log;
    m->sync(Dir::ToDevice, Dir::ToDevice);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_TRUE(settles(m));
    const QString text = log.text();
    const int first = text.indexOf(QStringLiteral("Uploading necessary xover preset: P1"));
    const int second = text.indexOf(QStringLiteral("Uploading necessary xover preset: P0"));
    EXPECT_GE(first, 0) << text.toStdString();
    EXPECT_GT(second, first) << text.toStdString();
    EXPECT_GE(refusing->writeCounts.value(Zan::BasicHeader::MsgPreset), 3) << "two crossover presets, then the preset";
}

// A device of the vendor whose factory library the scenario's definitions carry, reporting no valid
// library: sync starts one library upload and stays Syncing until it ended and the links are in sync.
TEST_F(MappedAmplifier2Test, OlderFactoryLibraryIsUploadedOnce)
{
    Qel::MappedAmplifier2 *m = olderLibraryAmplifier();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->presetLibVersionTxtDevice(), QStringLiteral("invalid"));
    ASSERT_EQ(m->state(), State::ReadyToSync);

    QSignalSpy states(m, &Qel::AbstractMappedDevice::stateChanged);
    m->sync(Dir::ToDevice, Dir::ToDevice);
    ASSERT_NE(m->presetLibUpload(), nullptr);
    EXPECT_EQ(m->state(), State::Syncing);
    ASSERT_TRUE(waitFor([&] { return !m->presetLibUpload(); }, 20000));
    ASSERT_TRUE(settles(m));
    EXPECT_EQ(m->state(), State::InSync);
    EXPECT_EQ(m->presetLibVersionTxtDevice(), m->presetLibVersionTxtKep());
    EXPECT_TRUE(m->isPresetLibUpToDate());
    // Nothing but Syncing until the upload had ended.
    for (int i = 0; i + 1 < states.size(); ++i)
        EXPECT_EQ(states.at(i).first().value<State>(), State::Syncing);

    m->sync(Dir::ToDevice, Dir::ToDevice);
    EXPECT_EQ(m->presetLibUpload(), nullptr) << "up to date: no second upload";
}

// The device refuses the library upload: the request ends failed (it may live on, unfinished); the
// state follows the links again instead of staying Syncing.
TEST_F(MappedAmplifier2Test, RefusedLibraryUploadLetsTheStateFollowTheLinks)
{
    Zan::tDeviceData record;
    record.typeId = 176_dti;
    record.firmwareVersion = 0x00090A00;
    record.vendorId = Zan::VendorId(49);
    Zan::DeviceData data(record);
    data.setName(QStringLiteral("Amp2"));
    auto refusing = std::make_unique<RefusingAmp2Device>(data, projectTestRepository(), Uid, false);
    const std::unique_ptr<Zan::DPreset> live(Qel::Amp2::buildEmptyPreset(projectTestRepository(), DAGlobalBin::SpecVYK260K));
    refusing->setLivePreset(live.get());
    refusing->setAnswerDelay(1ms);
    refusing->refusals.append({Zan::BasicHeader::MsgPreset, 0, Zan::DeviceError::ErrCode(1), true});
    const Zan::DeviceSpecMini spec = Zan::deviceSpecMini(refusing.get());
    const int id = devices->addAmplifier2(Zan::DeviceTypeId(176), Uid, spec.modelId(), spec.vendorId, QStringLiteral("Amp2"),
                                          Zan::PresetInfoList::ActiveIndex);
    Qel::MappedAmplifier2 *m = mapped(devices->deviceObject(devices->rowById(id)));
    deviceManager->injectDevice(refusing.get());
    ASSERT_TRUE(settles(m));
    ASSERT_FALSE(m->isPresetLibUpToDate());

    LogCapture quiet;
    m->sync(Dir::ToDevice, Dir::ToDevice);
    ASSERT_NE(m->presetLibUpload(), nullptr);
    ASSERT_TRUE(waitFor([&] { return m->state() != State::Syncing; }, 20000)) << int(m->state());
    EXPECT_EQ(m->presetLibUpload(), nullptr);
    EXPECT_FALSE(m->isPresetLibUpToDate());
    EXPECT_NE(m->state(), State::InSync);
}

// The device cannot say its active preset (it does not know the resource): the links report
// Unreadable, which makes the state Inconsistent.
TEST_F(MappedAmplifier2Test, UnreadableLinksMakeItInconsistent)
{
    auto refusing = refusingAmp2Device();
    for (int occurrence = 0; occurrence < 10; ++occurrence) // a retry is refused too
        refusing->refusals.append({Zan::BasicHeader::MsgPreset, occurrence, Zan::DeviceError::UnknownResource});
    refusing->setAnswerDelay(1ms);
    const Zan::DeviceSpecMini spec = Zan::deviceSpecMini(refusing.get());
    const int id = devices->addAmplifier2(Zan::DeviceTypeId(176), refusing->uniqueId(), spec.modelId(), spec.vendorId,
                                          QStringLiteral("Amp Two"), Zan::PresetInfoList::ActiveIndex);
    Qel::MappedAmplifier2 *m = mapped(devices->deviceObject(devices->rowById(id)));
    ASSERT_TRUE(m);
    LogCapture quiet;
    deviceManager->injectDevice(refusing.get());
    ASSERT_TRUE(waitFor([&] {
        return m->syncManager()
               && m->syncManager()->currentLinkState() == Qel::AbstractSyncManager::LinkState::Unreadable;
    })) << int(m->state());
    EXPECT_EQ(m->state(), State::Inconsistent);
    EXPECT_EQ(m->physicalPresetState(), Qel::MappedAmplifier2::Unreadable);
}

// The library upload counts ten times a single request in the sync manager's progress: beside a
// held request of weight 1 that stands at 1, the first progress the sync reports is (10 p + 1) / 11.
TEST_F(MappedAmplifier2Test, LibraryUploadWeighsTenInTheProgress)
{
    Qel::MappedAmplifier2 *m = olderLibraryAmplifier();
    ASSERT_TRUE(m);
    auto *syncer = qobject_cast<Qel::SyncManagerAmp2 *>(m->syncManager());
    ASSERT_TRUE(syncer);

    auto *held = new ManualRequest;
    held->setProgress(1.0);
    syncer->registerExternalSyncRequest(held, 1);
    QSignalSpy progress(syncer, &Qel::AbstractSyncManager::syncProgressed);
    m->sync(Dir::ToDevice, Dir::ToDevice);
    ASSERT_NE(m->presetLibUpload(), nullptr);
    const double p = m->presetLibUpload()->progress();
    ASSERT_LT(p, 1.0) << "the upload must not stand at its end, or every weight gives 1";
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_NEAR(progress.first().first().toDouble(), (10 * p + 1) / 11, 1e-9);

    held->finish();
    delete held;
    ASSERT_TRUE(waitFor([&] { return !m->presetLibUpload(); }, 20000));
    ASSERT_TRUE(settles(m));
}

TEST_F(MappedAmplifier2Test, OnlyTheLogicalChannelSyncManagerIsTaken)
{
    FakeSyncManager other;
    mapper->setSyncerLookup([&other](const Zan::Device *) { return &other; });
    Qel::MappedAmplifier2 *m = mapped(addAmp2(QStringLiteral("Amp2")));
    LogCapture log;
    announce();
    EXPECT_EQ(m->state(), State::Inconsistent);
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Failed to obtain syncer for"})) << log.text().toStdString();
}

} // namespace
