/*
 * SetUp swaps the mapper's maker functions for ones that build minimal mapped devices and gives
 * the mapper a lookup over the fixture's map of sync managers. announce() enters a double's sync
 * manager in that map and then injects the device, so the mapper finds it when it reacts. A mapped
 * device takes its areas and its acceptance of a sync manager from the fixture's next values when
 * it is made; later changes go to the mapped device directly. TearDown restores the makers and the
 * save delay, which outlive a single test.
 */
#pragma once

// A temporary scenario with a device mapper over a device manager that finds nothing by itself:
// devices are test doubles handed in by the test, each with a sync manager double, and the mapped
// devices are minimal ones whose sync areas the test sets.

#include "qel/mapping/abstractmappeddevice.h"
#include "qel/mapping/devicemapper.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/sync/devicemanager.h"
#include "qel/devices/extensionrecords.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"

#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/store/abstractpersistentobject.h"
#include "support/fakesyncmanager.h"
#include "support/projecttestsupport.h"
#include "support/testdevice.h"

#include <QHostAddress>
#include <QPointer>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <map>
#include <memory>

// This identity is the default for both device doubles and added amplifiers, so the two match
// unless a test changes a part of it.
constexpr Zan::DeviceTypeId JovType{154};
constexpr int JovVendor = 0x31;
constexpr int JovModel = 2;

// Areas that agree as the test says; records what the base asks of its subclass.
class MinimalMappedDevice : public Qel::AbstractMappedDevice
{
public:
    using AbstractMappedDevice::AbstractMappedDevice;
    using AbstractMappedDevice::notifySyncerInSync;

    // The count follows the vector, so a test can also change how many areas there are.
    int nSyncAreas() const override { return areas.size(); }
    // An index outside the vector reads as not in sync: with {true, false}, areas 1 and 5 both
    // give false.
    bool isAreaInSync(int area) const override { return areas.value(area, false); }

    QVector<bool> areas{true, true};
    bool acceptSyncer = true;
    int presetPushes = 0;
    int disables = 0;
    int dataReactions = 0;
    QStringList sentKeys;

protected:
    void syncPresetUpInternal() override { ++presetPushes; }
    void onPhDevDataChanged() override { ++dataReactions; }
    void onPhDevActivePresetChanged() override {}
    void onSyncerStateChanged() override
    {
        // Other link states are ignored here and leave the mapped device's state as it is.
        if (syncManager() && syncManager()->currentLinkState() == Qel::AbstractSyncManager::LinkState::InSync)
            notifySyncerInSync();
    }
    void syncDbDevChangeToPh(const QString &key) override { sentKeys << key; }
    void disableSync() override { ++disables; }
    bool setSyncer(Qel::AbstractSyncManager *syncer) override
    {
        // Refuses when the test says so, and also for null or a sync manager that is not the
        // double.
        return acceptSyncer && dynamic_cast<FakeSyncManager *>(syncer);
    }
    void notifySyncerInSync() override
    {
        // One differing area is enough for ReadyToSync: {true, true} gives InSync, {true, false}
        // does not.
        setState(areAllAreasInSync() ? Qel::Kep::SyncState::InSync : Qel::Kep::SyncState::ReadyToSync);
    }
};

// A device of the given identity (one component per model id), online, with a sync manager double
// whose connection link is in sync.
struct DeviceDouble
{
    DeviceDouble(Zan::DeviceUniqueId uid, const QString &name, QVector<quint16> modelIds = {JovModel},
                 Zan::DeviceTypeId type = JovType, int vendor = JovVendor)
    {
        Zan::tDeviceData record;
        record.typeId = type;
        record.vendorId = Zan::VendorId(vendor);
        // Keeps the claimed count equal to the number of identity blocks written below; the
        // narrowing cast limits this to 255 components.
        record.nComponentsClaimed = quint8(modelIds.size());
        device.data = Zan::DeviceData(record);
        // Set on the finished data, because assigning the record afterwards would replace the
        // name.
        device.data.setName(name);
        setModelIds(modelIds);
        device.uid = uid;
        syncer.registerInterest({Qel::AbstractSyncManager::Connection});
        syncer.setLinkState(Qel::AbstractSyncManager::Connection, Qel::AbstractSyncManager::LinkState::InSync);
        syncer.resynced.clear(); // registering the interest resynced the category
    }

    // Writes one block per id, in order, and replaces the earlier ones. The claimed component
    // count stays as constructed and no signal is sent, so a list of another length makes the two
    // disagree.
    void setModelIds(const QVector<quint16> &modelIds)
    {
        QVector<QByteArray> blocks;
        for (quint16 id : modelIds)
            blocks << Qel::buildModelIdentBlock(QString(), id, std::nullopt, QString());
        device.extension = Zan::DeviceDataExtension(blocks);
    }

    void setOnline(bool online)
    {
        // Changed before the signal, so that a receiver asking the device from its slot sees the
        // new status.
        device.status = QBitArray(1, online);
        emit device.onlineStateChanged(&device);
    }

    // The addresses of both members are handed to the device manager and the lookup, so a double
    // must not move once announced.
    TestDevice device;
    FakeSyncManager syncer;
};

// Public: the tables of cases reach the fixture through a reference.
class MappingTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        Qel::AbstractPersistentObject::setSaveDelayMs(20);
        manager = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr);
        ASSERT_EQ(manager->stage(), 2);
        devices = manager->part<Qel::DevicesModel>();
        ASSERT_TRUE(devices);
        // Must be set before the mapper exists, as the makers read these values whenever they
        // build a mapped device.
        nextAreas = {true, true};
        nextAcceptsSyncer = true;
        // Saved before the replacement; the new makers capture this fixture and must not stay
        // installed after it is gone.
        oldMakers = Qel::DeviceMapper::makers();
        Qel::DeviceMapper::Makers makers;
        makers.amplifier = [this](Qel::AmplifierObject *object, Qel::DeviceMapper *mapper) {
            return remember(new MinimalMappedDevice(object, mapper));
        };
        makers.amplifier2 = [this](Qel::Amplifier2Object *object, const Qel::ScenarioConfiguration *,
                                   Qel::DeviceMapper *mapper) { return remember(new MinimalMappedDevice(object, mapper)); };
        makers.speaker = [this](Qel::BeamLoudspeakerSystemObject *object, Qel::DeviceMapper *mapper) {
            return remember(new MinimalMappedDevice(object, mapper));
        };
        Qel::DeviceMapper::setMakers(makers);
        deviceManager = std::make_unique<Qel::DeviceManager>(nullptr, QHostAddress(QHostAddress::LocalHost));
        // Comes last, since the mapper needs the makers, the scenario and the device manager in
        // place.
        makeMapper();
    }

    void TearDown() override
    {
        // The mapper refers to everything below, so it goes first; the doubles go while the device
        // manager still exists.
        mapper.reset();
        doubles.clear();
        syncers.clear();
        deviceManager.reset();
        Qel::DeviceMapper::setMakers(oldMakers);
        manager.reset();
        Qel::AbstractPersistentObject::setSaveDelayMs(Qel::AbstractPersistentObject::DefaultSaveDelayMs);
    }

    // The sqlite3 tool's answer, one line per row.
    QString sql(const QString &statement) const { return sqliteTool(manager->database().databaseName(), statement); }

    template <class T = Qel::DeviceObject>
    T *device(int id) const
    {
        return qobject_cast<T *>(devices->deviceObject(devices->rowById(id)));
    }

    void makeMapper()
    {
        // Calling this again swaps in a new mapper over the same scenario; the new one is
        // constructed before the old one is destroyed.
        mapper = std::make_unique<Qel::DeviceMapper>(deviceManager.get(), manager.get(), nullptr);
        mapper->setSyncerLookup([this](const Zan::Device *device) -> Qel::AbstractSyncManager * {
            // Searched at each call, so devices announced later are found too; a device without an
            // entry gets null.
            const auto it = syncers.find(device);
            return it == syncers.end() ? nullptr : it->second;
        });
    }

    // A new device the manager announces, with its sync manager double.
    DeviceDouble &announce(Zan::DeviceUniqueId uid, const QString &name, QVector<quint16> modelIds = {JovModel},
                           Zan::DeviceTypeId type = JovType, int vendor = JovVendor)
    {
        doubles.push_back(std::make_unique<DeviceDouble>(uid, name, modelIds, type, vendor));
        DeviceDouble &d = *doubles.back();
        // Has to precede the injection, during which the mapper may already ask for the sync
        // manager.
        syncers[&d.device] = &d.syncer;
        deviceManager->injectDevice(&d.device);
        return d;
    }

    // A DSP amplifier added as the windows add one (the mapper sees the new row); 0 stores no id.
    Qel::AmplifierObject *addAmp(const QString &name, Zan::DeviceUniqueId uid, quint16 model = JovModel)
    {
        const int id = devices->addDspAmplifier(JovType, uid, model, Zan::VendorId(JovVendor), name,
                                                Zan::PresetInfoList::ActiveIndex);
        return device<Qel::AmplifierObject>(id);
    }

    MinimalMappedDevice *mapped(const Qel::DeviceObject *object) const
    {
        // The unchecked cast relies on the installed makers building nothing but this class; null
        // stays null.
        return static_cast<MinimalMappedDevice *>(mapper->mappedDevice(object));
    }

    MinimalMappedDevice *remember(MinimalMappedDevice *made)
    {
        // Applied after construction, so the base constructor cannot see these values. Ownership
        // is not taken; the pointer just passes through to the mapper.
        made->areas = nextAreas;
        made->acceptSyncer = nextAcceptsSyncer;
        return made;
    }

    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::DevicesModel *devices = nullptr;
    Qel::DeviceMapper::Makers oldMakers;
    std::unique_ptr<Qel::DeviceManager> deviceManager;
    std::unique_ptr<Qel::DeviceMapper> mapper;
    // Held by pointer so that references returned by announce() stay valid when the vector grows.
    std::vector<std::unique_ptr<DeviceDouble>> doubles;
    std::map<const Zan::Device *, Qel::AbstractSyncManager *> syncers;
    QVector<bool> nextAreas{true, true};
    bool nextAcceptsSyncer = true;
};
