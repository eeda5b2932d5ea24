#include "app/system/presetlib/devicelibuploadmodel.h"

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
#include "zan/preset/dpreset.h"
#include "zangui/delegates/itemroles.h"

#include <QSignalSpy>

namespace {

using Status = DeviceLibUploadModel::UploadStatus;
using Zan::BasicHeader;

// The connected devices the dialogs hand the model, as a plain list.
class DeviceListModel : public Qel::AbstractConnectedDevicesModel
{
public:
    explicit DeviceListModel(QVector<Zan::Device *> devices) : m_devices(std::move(devices)) {}
    int rowCount(const QModelIndex & = QModelIndex()) const override { return m_devices.size(); }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        return index.column() == 0 ? m_devices.at(index.row())->technicalName() : QStringLiteral("Beam");
    }
    int rowForDevice(Zan::Device *device) const override { return m_devices.indexOf(device); }
    Zan::Device *deviceForRow(int row) const override { return m_devices.value(row); }

private:
    QVector<Zan::Device *> m_devices;
};

// A request whose state a test sets.
class StagedRequest : public Zan::AbstractRequest
{
public:
    bool isStarted() const override { return true; }
    bool isFinished() const override { return done; }
    double progress() const override { return value; }
    Zan::DeviceError error() const override { return {}; }
    void abort() override {}

    bool done = false;
    double value = 0;
};

constexpr Zan::DeviceTypeId JovType = 154;
using BeamDevice = RefusingDevice<Qel::BsaMockDevice>;

class DeviceLibUploadModelTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        presets = scenario.manager().part<Qel::PresetsSystemModel>();
        ASSERT_TRUE(presets);
    }

    // n presets of one spec at encoder positions A01, A02, ...
    DeviceLibUploadModel::Library library(int n)
    {
        Qel::DeviceSpec spec;
        spec.category = Qel::Kep::DeviceCategory::Amplifier;
        spec.vendorId = Zan::VendorId(29);
        spec.deviceTypeId = 273;
        spec.modelId = 1;
        DeviceLibUploadModel::Library made;
        for (int i = 0; i < n; ++i) {
            const std::unique_ptr<Zan::DPreset> preset(repository()->createEmptyPreset(252));
            preset->writeValue(Zan::TIAddr{"device", "beam-blob"}, QStringLiteral("stored record"), false);
            preset->writeValue(Zan::TIAddr{"device", "name"}, QStringLiteral("A%1").arg(i + 1, 2, 10, QChar('0')),
                               false);
            const int id = presets->addPresetWithSpecInternal(preset.get(), spec);
            EXPECT_GT(id, 0);
            Qel::PresetObject *object = presets->presetObject(presets->rowById(id));
            made[object->deviceSpecObj()].append({object, {0, quint8(i)}});
        }
        return made;
    }

    BeamDevice *device(const QString &name)
    {
        Qel::MockDeviceFactory factory(repository());
        factory.setDeviceTypeId(Qel::Dti::Tqro273);
        factory.setName(name);
        auto made = std::make_unique<BeamDevice>(factory.deviceData(), repository(), 0xFFFE0000 + m_nextUid++);
        made->setDeviceDataExtension(Zan::DeviceDataExtension());
        const std::unique_ptr<Zan::DPreset> live(repository()->createEmptyPreset(252));
        made->setLivePreset(live.get());
        made->setAnswerDelay(std::chrono::milliseconds(1));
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
        ASSERT_TRUE(waitFor([&] { return !model.anyUploadsInProgress(); }, 20000));
    }

    static int mappingsSent(const BeamDevice *d) { return d->writeCounts.value(BasicHeader::MsgPresetList); }

    ScenarioFixture scenario{ScenarioFixture::Kind::Empty};
    Qel::PresetsSystemModel *presets = nullptr;
};

} // namespace

TEST_F(DeviceLibUploadModelTest, HeadersAndIdleRows)
{
    BeamDevice *one = device(QStringLiteral("One"));
    DeviceListModel devices({one});
    DeviceLibUploadModel model(&devices);
    const char *names[] = {"Name", "Type", "Version", "Status"};
    const char *tips[] = {"Name of device", "Type or model of device", "Currently installed library version",
                          "Connection status"};
    for (int section = 0; section < 4; ++section) {
        EXPECT_EQ(model.headerData(section, Qt::Horizontal).toString(), QLatin1String(names[section]));
        EXPECT_EQ(model.headerData(section, Qt::Horizontal, Qt::ToolTipRole).toString(), QLatin1String(tips[section]));
    }
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), one->technicalName());
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("Ready"));
    EXPECT_EQ(model.uploadStatusForRow(0), Status::NoUpload);
    EXPECT_EQ(model.data(model.index(0, 3), DeviceLibUploadModel::UploadStatusRole).value<Status>(), Status::NoUpload);
    EXPECT_EQ(model.data(model.index(0, 3), ZanGui::ProgressRole).toInt(), -1);
    EXPECT_FALSE(model.data(model.index(0, 2), ZanGui::ProgressRole).isValid());
    EXPECT_FALSE(model.anyUploadsInProgress());
}

TEST_F(DeviceLibUploadModelTest, ProgressWeighsResetUploadsAndMapping)
{
    // Ten presets: 20 + 5 * 10 + 1 = 71.
    StagedRequest reset;
    StagedRequest uploads[10];
    StagedRequest mapping;
    DeviceLibUploadModel::DeviceUploadTask task;
    task.resetRequest = &reset;
    reset.value = 0.5;
    EXPECT_EQ(task.uploadPhase(), 0);
    EXPECT_DOUBLE_EQ(task.progress(10), 10.0 / 71);
    reset.done = true;
    for (int i = 0; i < 10; ++i) {
        uploads[i].done = i < 3;
        uploads[i].value = i < 3 ? 1 : 0;
        task.uploadRequests.append(&uploads[i]);
    }
    EXPECT_EQ(task.uploadPhase(), 1);
    EXPECT_DOUBLE_EQ(task.progress(10), 35.0 / 71);
    for (StagedRequest &u : uploads)
        u.done = true;
    task.mappingRequest = &mapping;
    mapping.value = 0.5;
    EXPECT_EQ(task.uploadPhase(), 2);
    EXPECT_DOUBLE_EQ(task.progress(10), 70.5 / 71);
    mapping.done = true;
    EXPECT_EQ(task.uploadPhase(), 3);
    EXPECT_EQ(task.progress(10), -1);
}

TEST_F(DeviceLibUploadModelTest, UploadToThreeDevicesOneRefusing)
{
    BeamDevice *one = device(QStringLiteral("One"));
    BeamDevice *two = device(QStringLiteral("Two"));
    BeamDevice *three = device(QStringLiteral("Three"));
    // The third preset write of the middle device is refused.
    two->refusals.append({BasicHeader::MsgPreset, 2, Zan::DeviceError::Busy, true});
    DeviceListModel devices({one, two, three});
    DeviceLibUploadModel model(&devices);
    model.prepareUpload(library(10), 7);
    QSignalSpy finished(&model, &DeviceLibUploadModel::libUploadFinished);
    uploadAll(model);
    EXPECT_EQ(model.uploadStatusForRow(0), Status::Success);
    EXPECT_EQ(model.uploadStatusForRow(1), Status::Failed);
    EXPECT_EQ(model.uploadStatusForRow(2), Status::Success);
    EXPECT_EQ(model.data(model.index(1, 3)).toString(), QStringLiteral("Failed"));
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("Success"));
    EXPECT_GE(finished.count(), 3);
    // Every preset reached the good devices, in slot order from bank 1; the failed one got no mapping.
    for (const BeamDevice *good : {one, three}) {
        ASSERT_EQ(good->presetWrites.size(), 10);
        EXPECT_EQ(good->presetWrites.first(), Zan::PresetInfoList::Index(0, false, 1));
        EXPECT_EQ(mappingsSent(good), 1);
        EXPECT_EQ(good->writeCounts.value(BasicHeader::MsgEraseFlash), 1);
    }
    EXPECT_EQ(mappingsSent(two), 0);
}

TEST_F(DeviceLibUploadModelTest, RefusedResetEndsTheJob)
{
    const DeviceLibUploadModel::Library lib = library(3);
    for (Zan::DeviceError::ErrCode code : {Zan::DeviceError::BadRequest, Zan::DeviceError::Busy}) {
        SCOPED_TRACE(code);
        BeamDevice *d = device(QStringLiteral("Refusing %1").arg(code));
        d->refusals.append({BasicHeader::MsgEraseFlash, 0, code, true});
        DeviceListModel devices({d});
        DeviceLibUploadModel model(&devices);
        model.prepareUpload(lib, 1);
        QSignalSpy finished(&model, &DeviceLibUploadModel::libUploadFinished);
        model.setData(model.index(0, 3), true, Qt::UserRole + 64);
        EXPECT_EQ(model.uploadStatusForRow(0), Status::InProgress);
        EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("Preparing..."));
        EXPECT_GE(model.data(model.index(0, 3), ZanGui::ProgressRole).toDouble(), 0.0);
        ASSERT_TRUE(waitFor([&] { return !model.anyUploadsInProgress(); }, 10000));
        QTest::qWait(100);
        EXPECT_EQ(model.uploadStatusForRow(0), Status::Failed);
        EXPECT_EQ(finished.count(), 1);
        EXPECT_TRUE(d->presetWrites.isEmpty());
        EXPECT_EQ(mappingsSent(d), 0);
    }
}

// A preset upload that times out, or a device gone offline mid-upload, fails the device's job: no mapping
// tells it its library is complete.
TEST_F(DeviceLibUploadModelTest, UploadTimeOutFailsTheJobWithoutMapping)
{
    BeamDevice *d = device(QStringLiteral("Slow"));
    DeviceListModel devices({d});
    DeviceLibUploadModel model(&devices);
    model.prepareUpload(library(5), 1);
    QSignalSpy finished(&model, &DeviceLibUploadModel::libUploadFinished);
    // The device goes offline once the erase is through: its commands time out.
    bool gone = false;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] {
        if (!gone && model.data(model.index(0, 3)).toString() == QLatin1String("Uploading...")) {
            gone = true;
            d->setOnline(false);
        }
    });
    model.triggerUploadToDevice(d);
    ASSERT_TRUE(waitFor([&] { return !model.anyUploadsInProgress(); }, 20000));
    EXPECT_EQ(model.uploadStatusForRow(0), Status::Failed);
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("Failed"));
    EXPECT_GE(finished.count(), 1);
    EXPECT_TRUE(gone);
    EXPECT_LT(d->presetWrites.size(), 5);
    d->setOnline(true);
    QTest::qWait(300);
    EXPECT_EQ(mappingsSent(d), 0);
}

// An upload aborted from outside fails the job although the others finish: the device is not told its
// library is complete.
TEST_F(DeviceLibUploadModelTest, UploadAbortedFromOutsideSendsNoMapping)
{
    BeamDevice *d = device(QStringLiteral("One"));
    DeviceListModel devices({d});
    DeviceLibUploadModel model(&devices);
    model.prepareUpload(library(6), 1);
    bool aborted = false;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] {
        const DeviceLibUploadModel::DeviceUploadTask task = model.taskForDevice(d);
        if (!aborted && task.uploadRequests.size() == 6 && task.uploadRequests.last()) {
            aborted = true;
            task.uploadRequests.last()->abort();
        }
    });
    model.triggerUploadToDevice(d);
    ASSERT_TRUE(waitFor([&] { return aborted && !model.anyUploadsInProgress(); }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(model.uploadStatusForRow(0), Status::Failed);
    EXPECT_EQ(mappingsSent(d), 0);
}

// With nothing to upload the mapping still closes the job, and the dialogs hear of its end.
TEST_F(DeviceLibUploadModelTest, EmptyLibrarySendsTheMappingAndEnds)
{
    BeamDevice *d = device(QStringLiteral("One"));
    DeviceListModel devices({d});
    DeviceLibUploadModel model(&devices);
    model.prepareUpload({}, 3);
    QSignalSpy finished(&model, &DeviceLibUploadModel::libUploadFinished);
    uploadAll(model);
    EXPECT_EQ(model.uploadStatusForRow(0), Status::Success);
    EXPECT_GE(finished.count(), 1);
    EXPECT_EQ(mappingsSent(d), 1);
}

// Started again mid-job, a device runs one chain: the old requests are aborted and their ends ignored.
TEST_F(DeviceLibUploadModelTest, RestartedDeviceRunsOneChain)
{
    BeamDevice *d = device(QStringLiteral("One"));
    DeviceListModel devices({d});
    DeviceLibUploadModel model(&devices);
    model.prepareUpload(library(4), 2);
    model.triggerUploadToDevice(d);
    ASSERT_TRUE(waitFor([&] { return d->writeCounts.value(BasicHeader::MsgEraseFlash) == 1; }));
    model.triggerUploadToDevice(d);
    ASSERT_TRUE(waitFor([&] { return !model.anyUploadsInProgress(); }, 20000));
    QTest::qWait(200);
    EXPECT_EQ(model.uploadStatusForRow(0), Status::Success);
    EXPECT_EQ(mappingsSent(d), 1);
    EXPECT_EQ(d->writeCounts.value(BasicHeader::MsgEraseFlash), 2);
    EXPECT_EQ(d->presetWrites.size(), 4);
}

TEST_F(DeviceLibUploadModelTest, UploadedCopyLosesOnlyAnExistingBeamBlob)
{
    const std::unique_ptr<Zan::DPreset> beam(repository()->createEmptyPreset(252));
    const Zan::TIAddr blob{"device", "beam-blob"};
    beam->writeValue(blob, QStringLiteral("stored record"), false);
    const std::unique_ptr<Zan::DPreset> beamCopy = DeviceLibUploadModel::presetForUpload(beam.get());
    EXPECT_EQ(beamCopy->readValue(blob).toString(), QString());
    EXPECT_EQ(beam->readValue(blob).toString(), QStringLiteral("stored record"));

    const std::unique_ptr<Zan::DPreset> jov(
        repository()->createEmptyPreset(Qel::DCRUniversal::developerPresetIdByDeviceId(JovType)));
    ASSERT_FALSE(jov->itemForAddressOrNull(blob));
    std::unique_ptr<Zan::DPreset> jovCopy;
    EXPECT_NO_THROW(jovCopy = DeviceLibUploadModel::presetForUpload(jov.get()));
    EXPECT_FALSE(jovCopy->itemForAddressOrNull(blob));
}
