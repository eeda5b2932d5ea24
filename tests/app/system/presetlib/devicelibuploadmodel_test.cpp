/*
 * Drives DeviceLibUploadModel through whole upload jobs on mock beam devices and checks both what
 * the table shows and what reached the device. A job erases the flash, writes the presets and
 * closes with a preset mapping. A test hands over the library with prepareUpload, starts a row
 * through setData or triggerUploadToDevice, and waits until anyUploadsInProgress turns false. The
 * mapping tells a device that its library is complete, so the failing jobs are checked for its
 * absence. What arrived is read from the counters and write lists of the mocks, and the last two
 * tests send the same job through a loopback peer.
 */
#include "presetlibfixture.h"
#include "qel/sync/devicemanager.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/preset/treetags.h"

#include <QSet>

namespace {
using DeviceLibUploadModelTest = PresetLibTest;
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
    // An idle row gives -1 as progress in the status column, where a running job gives 0 or more;
    // the version column has no progress and returns an invalid variant.
    EXPECT_EQ(model.data(model.index(0, 3), ZanGui::ProgressRole).toInt(), -1);
    EXPECT_FALSE(model.data(model.index(0, 2), ZanGui::ProgressRole).isValid());
    EXPECT_FALSE(model.anyUploadsInProgress());
}

TEST_F(DeviceLibUploadModelTest, ProgressWeighsResetUploadsAndMapping)
{
    // Ten presets: 20 + 5 * 10 + 1 = 71.
    StagedRequest reset;
    // The requests are declared before the task that points at them, so they outlive it.
    StagedRequest uploads[10];
    StagedRequest mapping;
    DeviceLibUploadModel::DeviceUploadTask task;
    task.resetRequest = &reset;
    reset.value = 0.5;
    EXPECT_EQ(task.uploadPhase(), 0);
    EXPECT_DOUBLE_EQ(task.progress(10), 10.0 / 71);
    // A finished request counts in full, whatever progress it last gave: reset.value stays at 0.5,
    // yet the sum below is 20 for the reset plus 3 * 5 for the first three uploads, 35 of 71.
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
    // 20 + 10 * 5 + 0.5 = 70.5. Seven of the uploads still hold value 0 and count whole because
    // they are done.
    EXPECT_DOUBLE_EQ(task.progress(10), 70.5 / 71);
    mapping.done = true;
    EXPECT_EQ(task.uploadPhase(), 3);
    // With the mapping done no phase is left, and progress returns to the -1 of an idle row.
    EXPECT_EQ(task.progress(10), -1);
}

TEST_F(DeviceLibUploadModelTest, UploadToThreeDevicesOneRefusing)
{
    BeamDevice *one = device(QStringLiteral("One"));
    BeamDevice *two = device(QStringLiteral("Two"));
    BeamDevice *three = device(QStringLiteral("Three"));
    // The third preset write of the middle device is refused.
    two->refusals.append({BasicHeader::MsgPreset, 2, Zan::DeviceError::Busy, true});
    // The refusal has to be in place before the upload starts; its position counts from 0, so 2
    // hits the third MsgPreset write.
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
    // The test asks for at least one signal per device, not for an exact number.
    EXPECT_GE(finished.count(), 3);
    // Every preset reached the good devices, in slot order from bank 1; the failed one got no mapping.
    for (const BeamDevice *good : {one, three}) {
        // Stops the test on a wrong size, because first() must not be called on an empty list.
        ASSERT_EQ(good->presetWrites.size(), 10);
        EXPECT_EQ(good->presetWrites.first(), Zan::PresetInfoList::Index(0, false, 1));
        EXPECT_EQ(mappingsSent(good), 1);
        EXPECT_EQ(good->writeCounts.value(BasicHeader::MsgEraseFlash), 1);
    }
    EXPECT_EQ(mappingsSent(two), 0);
}

TEST_F(DeviceLibUploadModelTest, RefusedResetEndsTheJob)
{
    // Built once, outside the loop: a further library(3) would add a second A01 to A03 of the same
    // spec to the scenario.
    const DeviceLibUploadModel::Library lib = library(3);
    for (Zan::DeviceError::ErrCode code : {Zan::DeviceError::BadRequest, Zan::DeviceError::Busy}) {
        SCOPED_TRACE(code);
        BeamDevice *d = device(QStringLiteral("Refusing %1").arg(code));
        // Position 0 refuses the first erase, so the job ends in its reset phase and no preset may
        // be written.
        d->refusals.append({BasicHeader::MsgEraseFlash, 0, code, true});
        DeviceListModel devices({d});
        DeviceLibUploadModel model(&devices);
        model.prepareUpload(lib, 1);
        QSignalSpy finished(&model, &DeviceLibUploadModel::libUploadFinished);
        // Writing true under this role to the status column starts the row. No wait stands between
        // this and the next checks, so they see the job while the erase is still pending.
        model.setData(model.index(0, 3), true, Qt::UserRole + 64);
        EXPECT_EQ(model.uploadStatusForRow(0), Status::InProgress);
        EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("Preparing..."));
        EXPECT_GE(model.data(model.index(0, 3), ZanGui::ProgressRole).toDouble(), 0.0);
        ASSERT_TRUE(waitFor([&] { return !model.anyUploadsInProgress(); }, 10000));
        // The extra time lets a late second end signal or a stray write arrive before the exact
        // counts below are taken.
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
    // The status text is the only hook for the moment between erase and uploads: "Preparing..."
    // turns into "Uploading..." when the reset is through. The flag makes the device go offline
    // once, although dataChanged keeps coming.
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
    // Back online, the device could receive a mapping again. The wait gives a wrongly queued one
    // time to arrive, so the count of 0 means that none was sent.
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
    // Waits for the change at which all six upload requests exist, then aborts the last one. The
    // flag is set before abort(), so a dataChanged raised by the abort itself cannot lead to a
    // second one.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] {
        const DeviceLibUploadModel::DeviceUploadTask task = model.taskForDevice(d);
        if (!aborted && task.uploadRequests.size() == 6 && task.uploadRequests.last()) {
            aborted = true;
            task.uploadRequests.last()->abort();
        }
    });
    model.triggerUploadToDevice(d);
    // Requiring the flag as well makes the test fail by timeout if the job ends without the abort
    // having taken place.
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
    // The restart has to fall into a running job, so the test first waits until the erase of the
    // first chain has reached the device.
    ASSERT_TRUE(waitFor([&] { return d->writeCounts.value(BasicHeader::MsgEraseFlash) == 1; }));
    model.triggerUploadToDevice(d);
    ASSERT_TRUE(waitFor([&] { return !model.anyUploadsInProgress(); }, 20000));
    // Leaves time for leftovers of the first chain. Two erases are expected, one per start, but a
    // single mapping and 4 preset writes; a surviving first chain would raise those numbers.
    QTest::qWait(200);
    EXPECT_EQ(model.uploadStatusForRow(0), Status::Success);
    EXPECT_EQ(mappingsSent(d), 1);
    EXPECT_EQ(d->writeCounts.value(BasicHeader::MsgEraseFlash), 2);
    EXPECT_EQ(d->presetWrites.size(), 4);
}

TEST_F(DeviceLibUploadModelTest, UploadedCopyLosesOnlyAnExistingBeamBlob)
{
    const std::unique_ptr<Zan::DPreset> beam(repository()->createEmptyPreset(252));
    const Zan::TIAddr blob{Zan::DeviceTag, Zan::BeamBlobTag};
    beam->writeValue(blob, QStringLiteral("stored record"), false);
    // presetForUpload works on a copy: the blob is emptied there, while the stored preset must
    // keep its record.
    const std::unique_ptr<Zan::DPreset> beamCopy = DeviceLibUploadModel::presetForUpload(beam.get());
    EXPECT_EQ(beamCopy->readValue(blob).toString(), QString());
    EXPECT_EQ(beam->readValue(blob).toString(), QStringLiteral("stored record"));

    const std::unique_ptr<Zan::DPreset> jov(
        repository()->createEmptyPreset(Qel::DCRUniversal::developerPresetIdByDeviceId(JovType)));
    // This preset type has no blob item at all. The copy must neither throw on the missing address
    // nor create the item.
    ASSERT_FALSE(jov->itemForAddressOrNull(blob));
    std::unique_ptr<Zan::DPreset> jovCopy;
    EXPECT_NO_THROW(jovCopy = DeviceLibUploadModel::presetForUpload(jov.get()));
    EXPECT_FALSE(jovCopy->itemForAddressOrNull(blob));
}

namespace {

// The same job over the real transport, to a device behind a loopback peer that drops packets.
void uploadBehindPeer(PresetLibTest &test, Qel::DeviceManager &manager, BeamDevice *beam,
                      const DeviceLibUploadModel::Library &lib)
{
    // The remote device is a different object from the mock: the manager finds it by the same
    // unique id once it has been discovered. The model uploads to the remote, while the counters
    // are read from the mock behind it.
    Zan::Device *remote = nullptr;
    ASSERT_TRUE(waitFor([&] { return (remote = manager.deviceForUniqueId(beam->uniqueId())) != nullptr; }, 10000));
    ASSERT_TRUE(waitFor([&] { return remote->presetListSyncer() != nullptr; }, 10000));
    DeviceListModel devices({remote});
    DeviceLibUploadModel model(&devices);
    model.prepareUpload(lib, 4);
    model.triggerUploadToDevice(remote);
    ASSERT_TRUE(waitFor([&] { return !model.anyUploadsInProgress(); }, 60000));
    EXPECT_EQ(model.uploadStatusForRow(0), Status::Success);
    // Indexes are collected in a set because a write may arrive more than once when packets are
    // lost; three distinct slots must be there. The mapping has only a lower bound for the same
    // reason.
    QSet<Zan::PresetInfoList::Index> written(beam->presetWrites.begin(), beam->presetWrites.end());
    EXPECT_EQ(written.size(), 3);
    EXPECT_GE(beam->writeCounts.value(BasicHeader::MsgPresetList), 1);
    Q_UNUSED(test);
}

} // namespace

TEST_F(DeviceLibUploadModelTest, UploadBehindLoopbackPeer)
{
    // The peers are set up before the device is created, here and in the lossy test.
    useLoopbackPeers({}, 3);
    BeamDevice *beam = device(QStringLiteral("Remote"));
    uploadBehindPeer(*this, deviceManager(), beam, library(3));
}

TEST_F(DeviceLibUploadModelTest, UploadBehindLossyLoopbackPeer)
{
    useLoopbackPeers({0.1, 0, 0}, 5);
    BeamDevice *beam = device(QStringLiteral("Remote"));
    uploadBehindPeer(*this, deviceManager(), beam, library(3));
}
