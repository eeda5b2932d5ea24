/*
 * Builds the setting in which an upload or a mapping fetch can run without hardware. PresetLibTest
 * takes the presets model from the scenario, device() adds a mock and returns once its preset list
 * syncer exists, and library() stores presets in the scenario and returns them grouped by spec. A
 * test then wraps the devices in a DeviceListModel and gives that to the model or dialog under
 * test. RefusingDevice records what arrives, and mappingsSent reads one of its counters.
 */
#pragma once

// What the preset-library window tests share: beam-steering devices that may refuse commands, a plain
// connected-devices list over them, and encoder libraries of one device spec in an empty scenario.

#include "app/system/presetlib/devicelibuploadmodel.h"
#include "qel/devices/extensionrecords.h"

#include "qel/presetstore/presetobject.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/preset/dcruniversal.h"
#include "qel/store/devicespec.h"
#include "qel/sync/abstractconnecteddevicesmodel.h"
#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/refusingdevice.h"
#include "qel/virtualdevices/bsamockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "qel/devicetypeids.h"
#include "zan/device/devicedataextension.h"
#include "support/testrepository.h"
#include "support/waitfor.h"
#include "zan/devices/abstractrequest.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"
#include "zan/protocol/tpresetlibraryversioninfo.h"
#include "zan/preset/dpreset.h"
#include "zangui/delegates/itemroles.h"
#include "zan/preset/treetags.h"

#include <QSignalSpy>
#include <QTest>


using Status = DeviceLibUploadModel::UploadStatus;
using Zan::BasicHeader;

// The connected devices the dialogs hand the model, as a plain list.
class DeviceListModel : public Qel::AbstractConnectedDevicesModel
{
public:
    // Holds plain pointers and owns none of them, so the devices must outlive the list. The list
    // is fixed at construction.
    explicit DeviceListModel(QVector<Zan::Device *> devices) : m_devices(std::move(devices)) {}
    int rowCount(const QModelIndex & = QModelIndex()) const override { return m_devices.size(); }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Qt::UserRole hands out the device itself. at() requires a valid row, unlike deviceForRow
        // below.
        if (role == Qt::UserRole)
            return QVariant::fromValue(m_devices.at(index.row()));
        if (role != Qt::DisplayRole)
            return QVariant();
        return index.column() == 0 ? m_devices.at(index.row())->technicalName() : QStringLiteral("Beam");
    }
    // Gives -1 for a device that is not in the list.
    int rowForDevice(Zan::Device *device) const override { return m_devices.indexOf(device); }
    // value() gives a null pointer for a row out of range.
    Zan::Device *deviceForRow(int row) const override { return m_devices.value(row); }

private:
    QVector<Zan::Device *> m_devices;
};

// A request whose state a test sets.
class StagedRequest : public Zan::AbstractRequest
{
public:
    // Counts as started from the beginning, and abort() changes nothing: the state moves only when
    // a test writes done or value. No signal goes with it, so it suits code that reads the state
    // when asked.
    bool isStarted() const override { return true; }
    bool isFinished() const override { return done; }
    double progress() const override { return value; }
    Zan::DeviceError error() const override { return {}; }
    void abort() override {}

    bool done = false;
    double value = 0;
};

// Type whose developer preset has no beam blob, which the upload copy test relies on.
constexpr Zan::DeviceTypeId JovType{154};
constexpr int BeamVendor = 7;
constexpr quint16 BeamModel = 2;
using BeamDevice = RefusingDevice<Qel::BsaMockDevice>;

class PresetLibTest : public AppTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the lookup below needs the scenario to be usable.
        AppTest::SetUp();
        presets = scenario.manager().part<Qel::PresetsSystemModel>();
        ASSERT_TRUE(presets);
    }

    // n presets of one spec at encoder positions A01, A02, ...
    DeviceLibUploadModel::Library library(int n)
    {
        // Equal specs share one spec object in the scenario, so all n presets end up under a
        // single key of the result.
        Qel::DeviceSpec spec;
        spec.category = Qel::Kep::DeviceCategory::Amplifier;
        spec.vendorId = Zan::VendorId(BeamVendor);
        spec.deviceTypeId = Qel::Dti::Tqro273;
        spec.modelId = BeamModel;
        DeviceLibUploadModel::Library made;
        for (int i = 0; i < n; ++i) {
            const std::unique_ptr<Zan::DPreset> preset(repository()->createEmptyPreset(252));
            preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::BeamBlobTag}, QStringLiteral("stored record"), false);
            // The number is padded to two digits: i = 0 gives "A01" at position {0, 0}, i = 9
            // gives "A10" at {0, 9}. Name and position have to agree.
            preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, QStringLiteral("A%1").arg(i + 1, 2, 10, QChar('0')),
                               false);
            // The presets stay in the scenario after the call, so a second call in the same test
            // yields duplicate slots. One test does this on purpose.
            const int id = presets->addPresetWithSpecInternal(preset.get(), spec);
            EXPECT_GT(id, 0);
            Qel::PresetObject *object = presets->presetObject(presets->rowById(id));
            made[object->deviceSpecObj()].append({object, {0, quint8(i)}});
        }
        return made;
    }

    BeamDevice *device(const QString &name)
    {
        Zan::tDeviceData record;
        record.typeId = Qel::Dti::Tqro273;
        record.metaFlags = 1;
        record.vendorId = Zan::VendorId(BeamVendor);
        record.nComponentsClaimed = 1;
        Zan::DeviceData data(record);
        data.setName(name);
        // The counter gives the devices of one test distinct ids: 0xFFFE0001, 0xFFFE0002 and so
        // on.
        auto made = std::make_unique<BeamDevice>(data, repository(), Zan::DeviceUniqueId(0xFFFE0000 + m_nextUid++));
        made->setDeviceDataExtension(Zan::DeviceDataExtension(
            {Qel::buildModelIdentBlock(QStringLiteral("Bsa"), BeamModel, std::nullopt, QString())}));
        const std::unique_ptr<Zan::DPreset> live(repository()->createEmptyPreset(252));
        made->setLivePreset(live.get());
        made->setAnswerDelay(std::chrono::milliseconds(1));
        // Ownership moves to addDevice; the returned pointer is only for looking at the mock and
        // steering it.
        BeamDevice *added = addDevice(std::move(made));
        EXPECT_TRUE(waitFor([&] { return added->presetListSyncer() != nullptr; }));
        return added;
    }
    quint32 m_nextUid = 1;

    // Starts every row and waits for the last end.
    void uploadAll(DeviceLibUploadModel &model)
    {
        for (int row = 0; row < model.rowCount(); ++row)
            model.setData(model.index(row, 3), true, Qt::UserRole + 64);
        // A failed ASSERT leaves only this helper. The test goes on, and its own checks on the
        // status then fail too.
        ASSERT_TRUE(waitFor([&] { return !model.anyUploadsInProgress(); }, 20000));
    }

    // Stores a preset mapping with that version on the device and reads the preset list again.
    static bool setInstalledVersion(BeamDevice *d, quint8 version)
    {
        // Works in two steps, as the version is held in two places: the device must have taken the
        // mapping before the syncer is told to read again, or the syncer could fetch the old
        // version. Returns false if either wait runs out.
        Zan::tPresetLibraryVersionInfo info;
        info.bytes = {4, version, 0, 0};
        const QByteArray blob = Qel::Kep::PresetInfo::serializeList({});
        auto *request = new Zan::SimpleCommandRequest(d, [=](const Zan::AbstractDeviceCommandFactory *factory) {
            return factory->submitPresetMapping(255, blob, info);
        });
        request->send();
        if (!waitFor([&] { return d->presetLibVersion() == version; }))
            return false;
        d->presetListSyncer()->resyncPresetList();
        return waitFor([&] { return d->presetListSyncer()->presetLibVersion() == std::optional<quint8>(version); });
    }

    // Counts writes only. Reads of the preset list use the same message type and show up in counts
    // instead.
    static int mappingsSent(const BeamDevice *d) { return d->writeCounts.value(BasicHeader::MsgPresetList); }

    ScenarioFixture scenario{ScenarioFixture::Kind::Empty};
    Qel::PresetsSystemModel *presets = nullptr;
};

