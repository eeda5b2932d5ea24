#include "zan/devices/presetbackup.h"

#include "zan/binary/binaryconverter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/trivialpresetpreprocessor.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include "presetlistsyncerfixture.h"

#include "support/tinyfamily.h"
#include "zan/preset/treetags.h"

#include <QSignalSpy>

using Zan::PresetBackup;

namespace {

class PresetBackupTest : public PresetListSyncerFixture
{
protected:
    PresetBackupTest()
    {
        device.setBinaryConverter(&converter);
        device.setPresetPreprocessor(&preprocessor);
    }
    QByteArray image(const QString &name) const { return converter.convertPresetToBinary(namedPreset(name).get()); }
    static QString nameOf(const Zan::DPreset *p)
    {
        return p->deviceItem()->childData(Zan::NameTag, 0).toString();
    }
    // The slot a download or upload names, from its message data.
    Index slotOf(int cmd) const
    {
        const QByteArray d = sentPayload(cmd);
        const int at = d.size() - 4;
        return Index(quint8(d.at(at + 2)), d.at(at) != 0, quint8(d.at(at + 3)));
    }
    // Answers the downloads one by one with an image named after each slot's position.
    void answerDownloads(int n, int from)
    {
        for (int i = 0; i < n; ++i) {
            waitQueued(from + i + 1);
            answer(from + i, v2Answer(), image(QStringLiteral("P%1").arg(slotOf(from + i).position)));
        }
    }
    // A backup of the live preset (named "P255") and the three stored ones of syncThree.
    void downloadThree()
    {
        syncThree();
        backup.downloadPresetsFrom(&syncer, 0xFE);
        answerDownloads(4, 0);
        communicator.queued.clear();
    }

    TinyRepository repository;
    Zan::BinaryConverter converter{&repository};
    Zan::TrivialPresetPreprocessor preprocessor;
    PresetBackup backup;
};

} // namespace

// The live preset first, then positions 0, 1, 2, one after the other; progress counts presets.
TEST_F(PresetBackupTest, DownloadsTheLivePresetThenEveryPosition)
{
    syncThree();
    QSignalSpy finished(&backup, &PresetBackup::downloadFinished);
    QList<double> progress;
    QObject::connect(&backup, &PresetBackup::operationProgressed, [&](double p) { progress << p; });
    backup.downloadPresetsFrom(&syncer, 0xFE);
    waitQueued(1);
    EXPECT_EQ(slotOf(0), Zan::PresetInfoList::ActiveIndex);
    EXPECT_EQ(communicator.queued.at(0).header->componentId(), 0xFE);
    answer(0, v2Answer(), image(QStringLiteral("Live")));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_DOUBLE_EQ(progress.last(), 0.25);
    waitQueued(2);
    EXPECT_EQ(slotOf(1), Index(0, false, 0));
    answerDownloads(3, 1);
    ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }));
    QStringList names;
    backup.processAllPresets([&](Zan::DPreset *p) { names << nameOf(p); });
    EXPECT_EQ(names, (QStringList{"Live", "P0", "P1", "P2"}));
    EXPECT_FALSE(backup.isEmpty());
    backup.clear();
    EXPECT_TRUE(backup.isEmpty());
}

// A backup used again holds the new download only, fetched from position 0.
TEST_F(PresetBackupTest, ASecondDownloadReplacesTheFirst)
{
    downloadThree();
    QSignalSpy finished(&backup, &PresetBackup::downloadFinished);
    backup.downloadPresetsFrom(&syncer, 0xFE);
    answerDownloads(4, 0);
    ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }));
    EXPECT_EQ(slotOf(1), Index(0, false, 0));
    EXPECT_EQ(backup.storedPresets().size(), 3);
}

// A list without components holds no stored presets: the live preset alone ends the download.
// A failing download ends it too, and nothing further is fetched.
TEST_F(PresetBackupTest, EmptyListAndFailedDownload)
{
    QSignalSpy finished(&backup, &PresetBackup::downloadFinished);
    QSignalSpy failed(&backup, &PresetBackup::downloadFailed);
    backup.downloadPresetsFrom(&syncer, 0xFE);
    waitQueued(1);
    answer(0, v2Answer(), image(QStringLiteral("Live")));
    ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }));
    EXPECT_EQ(communicator.queued.size(), 1);

    communicator.queued.clear();
    syncThree();
    backup.clear();
    backup.downloadPresetsFrom(&syncer, 0xFE);
    answerDownloads(1, 0);
    waitQueued(2);
    emit communicator.cmdTimedOut(communicator.queued.at(1));
    ASSERT_TRUE(waitFor([&] { return failed.size() == 1; }));
    QTest::qWait(10);
    EXPECT_EQ(communicator.queued.size(), 2);
    EXPECT_EQ(finished.size(), 1);
}

// In place: positions the device still lists are overwritten, the rest go in as new presets; all
// uploads leave at once and the live preset first.
TEST_F(PresetBackupTest, RestoresInPlaceAsFarAsTheListGoes)
{
    downloadThree();
    syncer.resyncPresetList();
    waitQueued(1);
    answer(0, v2Answer(), listAnswer({0, 1}, 7));
    communicator.queued.clear();

    QSignalSpy finished(&backup, &PresetBackup::restoreFinished);
    backup.restore(&syncer);
    waitQueued(4);
    EXPECT_EQ(slotOf(0), Index(255, false, 0));
    EXPECT_EQ(slotOf(1), Index(0, false, 0));
    EXPECT_EQ(slotOf(2), Index(1, false, 0));
    EXPECT_EQ(slotOf(3), Index(9, false, 0)); // the syncer's new slot
    EXPECT_EQ(nameOf(converter.buildPresetFromBinary(communicator.queued.at(3).payload).get()), "P2");
    for (int i = 3; i >= 0; --i) {
        EXPECT_TRUE(finished.isEmpty());
        answer(i, v2Answer());
    }
    EXPECT_EQ(finished.size(), 1);
}

// The first failure counts: the other uploads are withdrawn and restoreFailed comes once.
// Reset-and-restore erases only the user settings, and its erase failing fails the restore.
TEST_F(PresetBackupTest, FailuresAndResetAndRestore)
{
    downloadThree();
    struct Case
    {
        const char *name;
        bool reset;
        int failing; // the command that times out
    };
    const Case cases[] = {{"upload", false, 1}, {"erase", true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        communicator.queued.clear();
        communicator.cancelled.clear();
        QSignalSpy failed(&backup, &PresetBackup::restoreFailed);
        QSignalSpy finished(&backup, &PresetBackup::restoreFinished);
        if (c.reset)
            backup.resetAndRestore(&syncer);
        else
            backup.restore(&syncer);
        const int n = c.reset ? 5 : 4;
        waitQueued(n);
        if (c.reset) {
            EXPECT_EQ(sentPayload(0), factory()->eraseFlashCmds(Zan::EraseFlashUserSettingsOnly).first().header->msgData());
            for (int i = 2; i < n; ++i)
                EXPECT_EQ(slotOf(i), Index(9, false, 0));
        }
        emit communicator.cmdTimedOut(communicator.queued.at(c.failing));
        emit communicator.cmdTimedOut(communicator.queued.at(n - 1));
        ASSERT_TRUE(waitFor([&] { return failed.size() == 1; }));
        ASSERT_TRUE(waitFor([&] { return communicator.cancelled.size() == n - 1; }));
        QTest::qWait(10);
        EXPECT_EQ(failed.size(), 1);
        EXPECT_TRUE(finished.isEmpty());
    }
}

// A backup that holds nothing cannot be restored: it says so and sends nothing.
TEST_F(PresetBackupTest, NothingToRestore)
{
    QSignalSpy failed(&backup, &PresetBackup::restoreFailed);
    backup.restore(&syncer);
    backup.resetAndRestore(&syncer);
    EXPECT_EQ(failed.size(), 2);
    QTest::qWait(10);
    EXPECT_TRUE(communicator.queued.isEmpty());
}
