/*
 * Checks which crossover presets an upload writes, into which slots, and what the user is shown
 * when presets are already there, may not be replaced or are refused by the device. Each case
 * prepares a new mock device, and run() uploads to it from a project file and returns once the
 * uploader is gone. The tests then compare the messages and dialogs kept by the prompter and,
 * where slots matter, the device's presetWrites.
 */
#include "qel/sync/projectdeviceuploader.h"

#include "support/projectfile.h"
#include "xoverlibrary.h"
#include "recordingprompter.h"
#include "support/refusingdevice.h"
#include "support/logcapture.h"
#include "support/waitfor.h"
#include "zan/devices/presetlistsynceramp2.h"
#include "zan/preset/treeitem.h"

#include <gtest/gtest.h>

#include <QWidget>

using Zan::BasicHeader;
using Index = Zan::PresetInfoList::Index;
using Choice = RecordingPrompter::Choice;

namespace {

struct Upload
{
    QVector<int> rows; // empty: the whole file
    Choice choice = Choice::Cancel;
};

// The uploader is a child of the local window, so the function has to wait for its end before
// returning. A failed assertion leaves just this function, and the calling test goes on with its
// own checks.
void run(const ProjectFile &file, Zan::Device &device, const Upload &upload, RecordingPrompter &prompter)
{
    QWidget window;
    LogCapture quiet;
    prompter.duplicatesChoice = upload.choice;
    const std::shared_ptr<const Qel::AbstractPresetDb> project =
        Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), file.fileName());
    if (upload.rows.isEmpty())
        Qel::ProjectDeviceUploader::tryUploadXovers(project, &device, &window, &prompter);
    else
        Qel::ProjectDeviceUploader::tryUploadSelectedXovers(project, upload.rows, &device, &window, &prompter);
    ASSERT_TRUE(waitFor([&] { return window.findChildren<Qel::ProjectDeviceUploader *>().isEmpty(); }));
    // Gives a surplus message or write time to arrive, so that the exact counts in the tests can
    // catch it.
    QTest::qWait(20);
}

} // namespace

TEST(XoverUploadTest, duplicatesAreSkippedOrOverwrittenInTheirSlots)
{
    const ProjectFile file(176, 1, ProjectFile::NamedXml{library()});
    struct Stored
    {
        const char *component;
        const char *preset;
        Index slot;
    };
    struct Case
    {
        const char *name;
        QVector<Stored> onDevice;
        Upload upload;
        int dialogRows; // -1: no dialog
        QList<Index> overwritten;
        int newPresets;
    };
    // Numbers follow from the library's rows: top a, top b, sub a and one of another type. Rows 1
    // and 2 selected with top a and top b on the device give one dialog row, since top a was not
    // selected; top b is then overwritten in slot 2 and sub a is new. Rows 2 and 3 give one new
    // preset, because row 3 is no crossover.
    const Case cases[] = {
        {"no duplicates", {}, {}, -1, {}, 3},
        {"one duplicate skipped", {{"top", "b", Index(4, false, 0)}}, {{}, Choice::Skip}, 1, {}, 2},
        {"one duplicate uploaded again", {{"top", "b", Index(4, false, 0)}}, {{}, Choice::Reupload}, 1,
         {Index(4, false, 0)}, 2},
        {"cancelled", {{"top", "b", Index(4, false, 0)}}, {{}, Choice::Cancel}, 1, {}, 0},
        {"all on the device", {{"top", "a", Index(1, false, 0)}, {"top", "b", Index(2, false, 0)},
                               {"sub", "a", Index(3, false, 0)}},
         {{}, Choice::Reupload}, 3, {Index(1, false, 0), Index(2, false, 0), Index(3, false, 0)}, 0},
        // Rows 1 and 3 were once sent as new presets although neither was asked for or a crossover preset.
        {"selection of rows 0 and 2", {}, {{0, 2}, Choice::Cancel}, -1, {}, 2},
        {"selection with a preset of another type", {}, {{2, 3}, Choice::Cancel}, -1, {}, 1},
        {"selection lists only selected duplicates", {{"top", "a", Index(1, false, 0)}, {"top", "b", Index(2, false, 0)}},
         {{1, 2}, Choice::Reupload}, 1, {Index(2, false, 0)}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto device = refusingAmp2Device();
        for (const Stored &stored : c.onDevice)
            device->setPreset(stored.slot, image(crossover(stored.component, stored.preset).get()));
        // Forgets the writes made while preparing the device.
        device->presetWrites.clear();
        RecordingPrompter prompter;
        run(file, *device, c.upload, prompter);
        EXPECT_TRUE(prompter.shown.isEmpty());
        if (c.dialogRows < 0) {
            EXPECT_TRUE(prompter.dialogs.isEmpty());
        } else {
            ASSERT_EQ(prompter.dialogs.size(), 1);
            EXPECT_EQ(prompter.dialogs[0].duplicates.size(), c.dialogRows);
            EXPECT_EQ(prompter.dialogs[0].deviceName, "Amp Two");
        }
        QList<Index> overwritten;
        int fresh = 0;
        // A new preset that landed in an occupied slot would count as overwritten here, so the
        // check also shows that skipped duplicates keep their slots.
        for (const Index &slot : device->presetWrites) {
            if (std::any_of(c.onDevice.begin(), c.onDevice.end(), [&](const Stored &s) { return s.slot == slot; }))
                overwritten.append(slot);
            else
                ++fresh;
        }
        // The order of the writes is not under test. The expected lists in the cases must
        // therefore be in ascending slot order.
        std::sort(overwritten.begin(), overwritten.end());
        EXPECT_EQ(overwritten, c.overwritten);
        EXPECT_EQ(fresh, c.newPresets);
    }
}

TEST(XoverUploadTest, refusalsBeforeAnythingIsSent)
{
    struct Case
    {
        const char *name;
        QVector<QPair<QString, QString>> presets;
        Upload upload;
        QString title;
        QString text;
    };
    // Appends top a once more, which gives five rows with rows 0 and 4 equal.
    const auto twice = [] {
        QVector<QPair<QString, QString>> rows = library();
        rows.append(rows.first());
        return rows;
    };
    // Choosing Reupload does not help against a pre-installed preset: with rows 0 and 1 selected,
    // top a alone refuses the whole upload, and no dialog is opened for top b, the duplicate that
    // could be replaced. The last case meets the same device, but the fault in the file is
    // reported instead of the conflict.
    const Case cases[] = {
        {"pre-installed duplicate", library(), {}, "Preset Library Upload Forbidden",
         "The preset library \"Stage 7\" conflicts with pre-installed presets on \"Amp Two\"."},
        {"pre-installed duplicate selected", library(), {{0, 1}, Choice::Reupload}, "Preset Upload Forbidden",
         "The selected presets conflicts with pre-installed presets on \"Amp Two\"."},
        {"same preset twice in the file", twice(), {}, "Invalid DDD",
         "The preset library \"Stage 7\" is invalid, as it contains duplicate presets."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectFile file(176, 1, ProjectFile::NamedXml{c.presets});
        auto device = refusingAmp2Device();
        // Top b in a user bank, top a pre-installed.
        device->setPreset(Index(4, false, 0), image(crossover("top", "b").get()));
        device->setPreset(Index(0, false, 16), image(crossover("top", "a").get()));
        device->presetWrites.clear();
        RecordingPrompter prompter;
        run(file, *device, c.upload, prompter);
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].title, c.title);
        EXPECT_EQ(prompter.shown[0].text, c.text);
        EXPECT_EQ(prompter.shown[0].button, "Close");
        EXPECT_TRUE(prompter.dialogs.isEmpty());
        EXPECT_TRUE(device->presetWrites.isEmpty());
    }
}

TEST(XoverUploadTest, failedWritesAndCatalogueReadsAreReportedOnce)
{
    struct Case
    {
        const char *name;
        QList<RefusingAmp2Device::Refusal> refusals;
        QString title;
        QString textStart;
    };
    // Without the catalogue, duplicates cannot be recognised, so the upload ends before it begins.
    // In the second case two presets are refused but one message is expected, and it names the
    // first, top a.
    const Case cases[] = {
        {"catalogue unknown before the upload", {{BasicHeader::MsgPresetList, 0, Zan::DeviceError::Busy}},
         "Failed Uploading Project",
         "Failed to check device state before upload on Amp Two: The request was rejected by device (no error code)."},
        {"two writes refused", {{BasicHeader::MsgPreset, 0, Zan::DeviceError::Busy},
                                {BasicHeader::MsgPreset, 1, Zan::DeviceError::Busy}},
         "Failed Uploading Project", "Uploading the preset \"top a\" to \"Amp Two\" failed: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectFile file(176, 1, ProjectFile::NamedXml{library()});
        auto device = refusingAmp2Device();
        device->refusals = c.refusals;
        RecordingPrompter prompter;
        run(file, *device, {}, prompter);
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].title, c.title);
        // Compares the beginning only, as the second case leaves the device's reason at the end of
        // the message open.
        EXPECT_TRUE(prompter.shown[0].text.startsWith(c.textStart)) << prompter.shown[0].text.toStdString();
    }
}
