#pragma once

// What the sync window tests share: a scenario over a configuration with the Jov model's DSP definition
// and a speaker library with the beam-steering system, the window fixture's device manager, the
// connected-devices model with its mapper,
// and scenario objects bound to virtual devices (a Jov module, an Amp2 amplifier, a beam-steering
// device). Icons are plain squares of a colour per name, so that a pixel tells which icon is shown.

#include "qel/mapping/devicemapper.h"
#include "qel/mapping/mappedamplifier.h"
#include "qel/mapping/mappedamplifier2.h"
#include "qel/mapping/mappedspeaker.h"
#include "qel/mapping/systemconnecteddevicesmodel.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "support/app/apptest.h"
#include "support/dsdtestfile.h"
#include "support/mappingdevices.h"
#include "support/waitfor.h"
#include "zan/common/iconcolourscheme.h"
#include "zan/devices/presetlistsyncer.h"
#include "zangui/style/globalstyleparams.h"

#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>

#include <chrono>

using State = Qel::Kep::SyncState;

class NamedColourIcons : public ZanGui::GlobalStyleParams::IconProvider
{
public:
    static QColor colourOf(const QString &name) { return QColor::fromRgb(qHash(name) & 0xFFFFFF); }
    QIcon icon(const QString &name, Zan::IconColourScheme, const QString &) override
    {
        QPixmap square(32, 32);
        square.fill(colourOf(name));
        return QIcon(square);
    }
    QIcon muteButtonIcon() override { return QIcon(); }
    QIcon eqTableIcon(int, bool) override { return QIcon(); }
};

class SyncTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ZanGui::GlobalStyleParams::init(QString(), QString(), std::make_unique<NamedColourIcons>());
        Qel::AbstractPersistentObject::setSaveDelayMs(20);
        MappingDevices::writeJovDefinition(QDir(app.path()), work.filePath(QStringLiteral("w")));
        configuration = std::make_unique<Qel::ScenarioConfiguration>(repository(), QDir(data.path()), QDir(app.path()));
        manager = Qel::makeTemporaryDbManager(repository(), configuration->dspLibrary());
        ASSERT_EQ(manager->stage(), 2);
        const QString error = DsdTest::parseError(
            library, dsdFolder.write(QStringLiteral("beam.cvsd"), beamDefinition()));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        manager->addPart(&library);
        devices = manager->part<Qel::DevicesModel>();
        beforeDeviceManager();
        connected = std::make_unique<Qel::SystemConnectedDevicesModel>(&deviceManager(), manager.get(), configuration.get());
        mapper = connected->mapper();
    }
    void TearDown() override
    {
        connected.reset();
        AppTest::TearDown();
        Qel::AbstractPersistentObject::setSaveDelayMs(Qel::AbstractPersistentObject::DefaultSaveDelayMs);
    }

    // Before the device manager is made (useLoopbackPeers goes here).
    virtual void beforeDeviceManager() {}

    // Until the state no longer waits for the device or a sync.
    static bool settles(const Qel::AbstractMappedDevice *m)
    {
        return waitFor([m] {
            return m->state() != State::FetchingState && m->state() != State::Offline && m->state() != State::Syncing;
        }, 10000);
    }

    // An amplifier "Amp" bound to the Jov module "Front" (of class D), which plays its first factory preset.
    template <class D = Qel::JovMockDevice>
    Qel::MappedAmplifier *boundJov()
    {
        const int id = devices->addDspAmplifier(MappingDevices::JovType, JovUid, 2, Zan::VendorId(0x31), QStringLiteral("Amp"),
                                                Zan::PresetInfoList::ActiveIndex);
        jovAmp = qobject_cast<Qel::AmplifierObject *>(devices->deviceObject(devices->rowById(id)));
        Qel::MappedAmplifier *m = mapper->mappedAmplifier(jovAmp);
        jov = addDevice(MappingDevices::makeJovModule<D>(JovUid, QStringLiteral("Front")));
        if (!waitFor([&] { return jov->presetListSyncer() != nullptr; }))
            return nullptr;
        jov->presetListSyncer()->resyncPresetList();
        if (!waitFor([&] { return jov->presetListSyncer()->presetList().data().size() == 2; }))
            return nullptr;
        deviceManager().syncerForDevice(jov)->selectPresetByPos(0);
        if (!waitFor([&] { return jov->presetListSyncer()->activeBasePreset().has_value(); }))
            return nullptr;
        m->refetchState({});
        QTest::qWait(150); // the master gain goes after the manager's 100 ms
        return settles(m) ? m : nullptr;
    }

    // An Amp2 amplifier "Amp2" bound to the virtual device "Front".
    Qel::MappedAmplifier2 *boundAmp2()
    {
        const int id = devices->addAmplifier2(Zan::DeviceTypeId(176), Amp2Uid, 1, Zan::VendorId(4), QStringLiteral("Amp2"),
                                              Zan::PresetInfoList::ActiveIndex);
        amp2 = qobject_cast<Qel::Amplifier2Object *>(devices->deviceObject(devices->rowById(id)));
        auto *m = qobject_cast<Qel::MappedAmplifier2 *>(mapper->mappedDevice(amp2));
        Qel::MockDeviceFactory::resetNextUid(Amp2Uid);
        Qel::MockDeviceFactory factory(repository());
        factory.setDeviceTypeId(Zan::DeviceTypeId(176));
        factory.setVendorId(Zan::VendorId(4));
        factory.setName(QStringLiteral("Front"));
        std::unique_ptr<Qel::Amp2MockDevice> made = factory.buildAmp2Device(false);
        made->setAnswerDelay(std::chrono::milliseconds(1));
        amp2Device = addDevice(std::move(made));
        return m && settles(m) ? m : nullptr;
    }

    // The test definition's system with two more setups of one component each: "o" (~.one, one channel
    // on a DSP of model 2) and "f" (~.four, four channels on a DSP of model 1).
    static QJsonObject beamDefinition()
    {
        return DsdSystemFile::withSetups(MappingDevices::beamDefinitionWithSingleSetup(),
                                         {DsdSystemFile::setup(QStringLiteral("f"), {QStringLiteral("~.four")})});
    }

    // A beam-steering system "Left" of that setup bound to the virtual device "Front" (of class D) of the
    // setup's DSP model.
    template <class D = Qel::BsaMockDevice>
    Qel::MappedSpeaker *boundSpeaker(const QString &setup = QStringLiteral("o"))
    {
        const int id = devices->addSpeakerSystemCluster(DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("acme.line.sys")),
                                                        DsdId::IdType<DsdId::ClusterSetupPhantom>(setup),
                                                        QStringLiteral("Left"), BeamUid);
        speaker = qobject_cast<Qel::BeamLoudspeakerSystemObject *>(devices->deviceObject(devices->rowById(id)));
        auto *m = qobject_cast<Qel::MappedSpeaker *>(mapper->mappedDevice(speaker));
        const quint16 model = setup == QLatin1String("f") ? 1 : 2;
        beam = addDevice(MappingDevices::makeBeamDevice<D>(BeamUid, QStringLiteral("Front"), {model}));
        return m && settles(m) ? m : nullptr;
    }

    // Which named icon the label shows, by its colour; empty for none.
    static QColor shownColour(const QLabel *label)
    {
        const QPixmap shown = label->pixmap(Qt::ReturnByValue);
        if (shown.isNull())
            return QColor();
        return shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2);
    }
    static QColor colourOf(const char *name) { return NamedColourIcons::colourOf(QLatin1String(name)); }

    static constexpr Zan::DeviceUniqueId JovUid{0xFFFF0201};
    static constexpr Zan::DeviceUniqueId Amp2Uid{0xFFFF0401};
    static constexpr Zan::DeviceUniqueId BeamUid{0xFFFF0101};

    QTemporaryDir app, data, work;
    DsdTest::Folder dsdFolder;
    Qel::SpeakerLibrary library{nullptr};
    std::unique_ptr<Qel::ScenarioConfiguration> configuration;
    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::DevicesModel *devices = nullptr;
    std::unique_ptr<Qel::SystemConnectedDevicesModel> connected;
    Qel::DeviceMapper *mapper = nullptr; // the connected devices' own

    Qel::AmplifierObject *jovAmp = nullptr;
    Qel::JovMockDevice *jov = nullptr;
    Qel::Amplifier2Object *amp2 = nullptr;
    Qel::Amp2MockDevice *amp2Device = nullptr;
    Qel::BeamLoudspeakerSystemObject *speaker = nullptr;
    Qel::BsaMockDevice *beam = nullptr;
};
