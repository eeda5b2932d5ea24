/*
 * Runs whole project uploads against a mock device and compares the boxes shown and the state the
 * device ends in. deviceWith() fills a device and brings its preset list up to date, upload()
 * starts the uploader on a project file and waits until it has gone, and a scripted prompter
 * answers the questions on the way. The tables cover the developer and the user path, refused
 * commands, missing hardware features, too many rows and exported definitions without presets.
 */
#include "qel/sync/projectdeviceuploader.h"

#include "support/projectfile.h"
#include "qel/devices/extensionrecords.h"
#include "qel/preset/devicetypenames.h"
#include "recordingprompter.h"
#include "support/refusingdevice.h"
#include "support/logcapture.h"
#include "support/waitfor.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/devicespecmini.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>

using Zan::BasicHeader;
using Zan::DeviceError;
using Zan::PresetInfoList;
using Icon = Qel::UploadPrompter::Icon;

namespace {

// Preset names per bank, listed in the order in which they are added to the device.
struct DeviceContent
{
    QStringList factory;
    QStringList user;
};

std::unique_ptr<RefusingJovDevice> deviceWith(const DeviceContent &content)
{
    auto device = refusingJovDevice();
    for (const QString &name : content.factory)
        device->addPreset(JovDeviceFixture::factoryPreset(name).get(), false);
    for (const QString &name : content.user)
        device->addPreset(JovDeviceFixture::factoryPreset(name).get(), true);
    // The program's view of the list, as after discovery.
    Zan::AbstractRequest *sync = device->presetListSyncer()->resyncPresetList();
    // The signal is connected after the sync has started, so this relies on the answer coming
    // through the event loop; an earlier signal would be missed and the wait would fail. EXPECT is
    // used because gtest's fatal assertions cannot stand in a function that returns a value.
    bool done = false;
    QObject::connect(sync, &Zan::AbstractRequest::finished, [&] { done = true; });
    EXPECT_TRUE(waitFor([&] { return done; }));
    // Drops what the sync above was counted for, so that a later count of zero list reads speaks
    // about the upload. writeCounts is left alone, and the tests that expect it to be empty depend
    // on this setup adding nothing to it.
    device->counts.clear();
    return device;
}

std::shared_ptr<const Qel::AbstractPresetDb> open(const ProjectFile &file)
{
    return Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), file.fileName());
}

// Runs one upload to its end (the uploader is gone).
void upload(const ProjectFile &file, Zan::Device &device, bool developer, RecordingPrompter &prompter)
{
    // The uploader lives as a child of this window, which is how its end is noticed below. The
    // window therefore has to outlast the wait.
    QWidget window;
    LogCapture quiet;
    Qel::ProjectDeviceUploader::tryUpload(open(file), &device, developer, &window, &prompter);
    ASSERT_TRUE(waitFor([&] { return window.findChildren<Qel::ProjectDeviceUploader *>().isEmpty(); }, 30000));
    // Lets events still pending after the uploader's end run before the caller looks at the
    // device.
    QTest::qWait(20);
}

// Names keep the order of the preset list, so comparing the result with a QStringList checks order
// as well as content.
QStringList listed(const Qel::JovMockDevice &device, bool user)
{
    QStringList names;
    for (const auto &entry : device.presetInfoList().data()) {
        if (entry.index.up == user)
            names.append(entry.name);
    }
    return names;
}

// The model name sits in the extension record, apart from the type id in the device data, so a
// test can see one change without the other.
QString modelName(const Zan::Device &device)
{
    return Zan::modelName(device.deviceDataExtension(), 0);
}

// Takes in questions and messages alike, so a match with the expected titles also rules out an
// additional failure box.
QStringList titles(const RecordingPrompter &prompter)
{
    QStringList t;
    for (const auto &shown : prompter.shown)
        t.append(shown.title);
    return t;
}

} // namespace

TEST(ProjectDeviceUploaderTest, developerPathQuestionsAndWhatTheDeviceHoldsAfterwards)
{
    struct Case
    {
        const char *name;
        DeviceContent before;
        int projectType;
        int projectVendor;
        QStringList projectPresets;
        QList<bool> answers;
        QStringList expectedTitles;
        QStringList factoryAfter;
        QStringList userAfter;
        QString modelAfter;
        int typeAfter;
        // Whether factory slot 0 is the active preset at the end, which happens only after an
        // upload that ran through.
        bool recalled;
    };
    // Each row expects exactly one box, even where several things change: in the surplus row C and
    // Mine both go and the model becomes Stage 7 after a single yes. The two presets-only rows
    // still replace the list and recall the first preset but leave the identity alone, so a
    // project of type 135 does not turn the type 132 device into a 135.
    const Case cases[] = {
        {"same presets, new model identity", {{"A", "B"}, {}}, 132, 1, {"A", "B"}, {true},
         {"Model ID Change"}, {"A", "B"}, {}, "Stage 7", 132, true},
        {"model change declined: nothing is sent", {{"A", "B"}, {}}, 132, 1, {"A", "B"}, {false},
         {"Model ID Change"}, {"A", "B"}, {}, "Virtual Device", 132, false},
        {"surplus factory preset and a user preset", {{"A", "B", "C"}, {"Mine"}}, 132, 1, {"A", "B"}, {true},
         {"Uploading Designer Project Requires Deleting User Presets"}, {"A", "B"}, {}, "Stage 7", 132, true},
        {"user presets kept when declined", {{"A", "B", "C"}, {"Mine"}}, 132, 1, {"A", "B"}, {false},
         {"Uploading Designer Project Requires Deleting User Presets"}, {"A", "B", "C"}, {"Mine"}, "Virtual Device",
         132, false},
        {"vendor 300 is no vendor: presets only", {{"A"}, {}}, 132, 300, {"X", "Y"}, {true},
         {"Project Vendor Id NOT_SET"}, {"X", "Y"}, {}, "Virtual Device", 132, true},
        {"generic project on another type: presets only", {{"A"}, {}}, 135, 1, {"X"}, {true},
         {"Uploading \"" + Qel::deviceTypeName(Zan::DeviceTypeId(135)) + "\" Project to Different Device Type"}, {"X"}, {},
         "Virtual Device", 132, true},
        {"new vendor and type", {{}, {}}, 140, 9, {"X"}, {true}, {"Model ID Change"}, {"X"}, {}, "Stage 7", 140, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto device = deviceWith(c.before);
        const ProjectFile file(c.projectType, c.projectVendor, c.projectPresets);
        RecordingPrompter prompter;
        prompter.answers = c.answers;
        upload(file, *device, true, prompter);
        EXPECT_EQ(titles(prompter), c.expectedTitles);
        EXPECT_EQ(listed(*device, false), c.factoryAfter);
        EXPECT_EQ(listed(*device, true), c.userAfter);
        EXPECT_EQ(modelName(*device), c.modelAfter);
        EXPECT_EQ(device->deviceData().typeId().value(), c.typeAfter);
        // This can tell the rows apart only because a freshly filled device does not start on
        // factory slot 0; the declined rows rest on that.
        EXPECT_EQ(device->activeIndex() == PresetInfoList::Index(0, false, 0), c.recalled);
        // In this table the rows without a recall are the declined ones. Not one preset command
        // may have gone out there, so the question has to come before the writes.
        if (!c.recalled) {
            EXPECT_EQ(device->counts.value(BasicHeader::MsgPreset), 0);
        }
    }
}

TEST(ProjectDeviceUploaderTest, firstFailureIsTheOnlyBoxAndStopsWhatDependsOnTheWrites)
{
    struct Case
    {
        const char *name;
        // A refusal names the command, which occurrence of it to refuse, counted from zero, and
        // the error to answer with. MsgPreset with 1 hits the second write, that of B;
        // MsgPresetList with 1 hits the read that follows the syncer's own.
        QList<RefusingJovDevice::Refusal> refusals;
        QString title;
        QString text;
        QString modelAfter;
        bool recalled;
    };
    // Read together, the rows show what depends on what. A failed erasure or preset write keeps
    // the identity from being written, and a failed identity write prevents the recall. A failed
    // re-read prevents the recall too, but by then the model is already Stage 7. In the first row
    // both an erasure and a write are set to be refused, yet only the erasure is reported.
    const Case cases[] = {
        {"erase and preset write refused",
         {{BasicHeader::MsgErasePreset, 0, DeviceError::BadRequest}, {BasicHeader::MsgPreset, 0, DeviceError::Busy}},
         "Failed Uploading Project",
         "Deleting old presets on \"Mock Device\" failed: The request was rejected by device (Code 1).",
         "Virtual Device", false},
        {"preset write refused",
         {{BasicHeader::MsgPreset, 1, DeviceError::OutOfResource}},
         "Failed Uploading Project",
         "Uploading the preset \"B\" to \"Mock Device\" failed: The request was rejected by device (Code 4).",
         "Virtual Device", false},
        {"model identity refused",
         {{BasicHeader::MsgDeviceData, 0, DeviceError::Busy}},
         "Failed Uploading Project",
         "Presets were uploaded, but updating model identification on \"Mock Device\" failed: The request was "
         "rejected by device (Code 3).",
         "Virtual Device", false},
        {"list re-read refused",
         {{BasicHeader::MsgPresetList, 1, DeviceError::Busy}},
         "Error After Uploading Project",
         "Refreshing preset list failed after uploading the project to \"Mock Device\": The request was rejected by "
         "device (Code 3).",
         "Stage 7", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Slot 2 is surplus: one erasure (and the syncer's own re-read after it), then two writes.
        auto device = deviceWith({{"A", "B", "C"}, {}});
        device->refusals = c.refusals;
        const ProjectFile file(132, 1, {"A", "B"});
        RecordingPrompter prompter;
        prompter.answers = {true};
        upload(file, *device, true, prompter);
        // Entry 0 is the question answered with yes, entry 1 the failure. Asserting the size
        // guards the access to entry 1 and proves that no second failure box followed.
        ASSERT_EQ(prompter.shown.size(), 2);
        EXPECT_EQ(prompter.shown[1].icon, Icon::Critical);
        EXPECT_EQ(prompter.shown[1].title, c.title);
        EXPECT_EQ(prompter.shown[1].text, c.text);
        EXPECT_EQ(prompter.shown[1].button, "Ok");
        EXPECT_EQ(modelName(*device), c.modelAfter);
        EXPECT_EQ(device->activeIndex() == PresetInfoList::Index(0, false, 0), c.recalled);
    }
}

TEST(ProjectDeviceUploaderTest, missingHardwareFeaturesEndTheDeveloperUpload)
{
    struct Case
    {
        quint64 required;
        QString text;
    };
    // The text spells the mask in binary with the lowest bit last: 0x101 gives ones in the last
    // and the ninth place from the right, 0x4 a one in the third.
    const Case cases[] = {
        {0x101, "Device lacks required hardware features. (00000000000000000000000100000001)"},
        {0x4, "Device lacks required hardware features. (00000000000000000000000000000100)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.required);
        auto device = deviceWith({{"A"}, {}});
        const ProjectFile file(132, 1, {"A"}, QString(), c.required);
        RecordingPrompter prompter;
        upload(file, *device, true, prompter);
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].title, "Project incompatible with \"Mock Device\"");
        EXPECT_EQ(prompter.shown[0].text, c.text);
        EXPECT_EQ(prompter.shown[0].button, "Close");
        // The refusal comes ahead of the upload's traffic: neither a write nor a list read may
        // have been sent.
        EXPECT_TRUE(device->writeCounts.isEmpty());
        EXPECT_EQ(device->counts.value(Zan::BasicHeader::MsgPresetList), 0);
    }
}

TEST(ProjectDeviceUploaderTest, userPathAsksOnlyAboutUserPresetsAndTheIdentity)
{
    struct Case
    {
        const char *name;
        DeviceContent before;
        QList<bool> answers;
        QStringList expectedTitles;
        QStringList factoryAfter;
    };
    // Replacing factory presets brings no question of its own on this path: A gives way to X and Y
    // after the one yes about the identity. With a user preset present, the compatibility question
    // takes the place of the identity question instead of adding to it.
    const Case cases[] = {
        {"identity assigned", {{"A"}, {}}, {true}, {"Assigning Model Identity"}, {"X", "Y"}},
        {"identity declined", {{"A"}, {}}, {false}, {"Assigning Model Identity"}, {"A"}},
        {"user presets in the way", {{"A"}, {"Mine"}}, {true}, {"Update Breaks User Preset Compatibility"}, {"X", "Y"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto device = deviceWith(c.before);
        const ProjectFile file(132, 1, {"X", "Y"});
        RecordingPrompter prompter;
        prompter.answers = c.answers;
        upload(file, *device, false, prompter);
        EXPECT_EQ(titles(prompter), c.expectedTitles);
        EXPECT_EQ(listed(*device, false), c.factoryAfter);
    }
    // No answer is scripted here, so the question is declined; the prompter still records its text
    // and button before answering.
    auto device = deviceWith({{"A"}, {}});
    const ProjectFile file(132, 1, {"X"});
    RecordingPrompter prompter;
    upload(file, *device, false, prompter);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].text,
              "<p>The DDD you are uploading will assign the following identity to the device:</p>"
              "<ul><li>Stage 7 (Vendor 1)</li></ul><p><b>This action cannot be undone.</b></p>");
    EXPECT_EQ(prompter.shown[0].button, "Do it!");
}

TEST(ProjectDeviceUploaderTest, projectWithMoreRowsThanSlotsIsRefused)
{
    QStringList names;
    // P0 to P255 make 256 rows, which is already over the limit.
    for (int i = 0; i < 256; ++i)
        names.append(QStringLiteral("P%1").arg(i));
    auto device = deviceWith({{"A"}, {}});
    const ProjectFile file(132, 1, names);
    RecordingPrompter prompter;
    // Answers of yes lie ready, so the failure cannot stem from a declined question.
    prompter.answers = {true, true, true};
    upload(file, *device, true, prompter);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, "Failed Uploading Project");
    // Nothing written and the list not read again; the device's own poll of what it plays may come in
    // while a slow machine opens the project.
    EXPECT_TRUE(device->writeCounts.isEmpty());
    EXPECT_EQ(device->counts.value(Zan::BasicHeader::MsgPresetList), 0);
    EXPECT_EQ(listed(*device, false), QStringList{"A"});
}

// Definitions written by the project's own export, with binary images, with preset rows only, and without
// any preset: one that holds nothing to upload is refused before anything is asked or written, so the
// device keeps its identity and its presets.
TEST(ProjectDeviceUploaderTest, exportedDefinitionWithoutPresetsIsRefusedBeforeAnyWrite)
{
    struct Case
    {
        const char *name;
        QStringList presets;
        bool withBinary;
        bool withRows;
        bool refused;
        QStringList factoryAfter;
    };
    // Both export forms are tried with and without presets, so the refusal is tied to the missing
    // presets and not to the form of the file. A refused row leaves the earlier preset A in place.
    const Case cases[] = {
        {"binary images", {"X", "Y"}, true, false, false, {"X", "Y"}},
        {"preset rows only", {"X"}, false, true, false, {"X"}},
        {"no preset, binary export", {}, true, false, true, {"A"}},
        {"no preset, rows export", {}, false, true, true, {"A"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectFile project(132, 1, c.presets);
        QTemporaryDir exports;
        const QString definition = exports.filePath(QStringLiteral("exported.ddd"));
        {
            // The block drops this handle on the project before the exported file is opened for
            // the upload.
            const auto db = Qel::DbManager::makeProjectDbManager(projectTestRepository(), project.fileName());
            ASSERT_EQ(db->exportProject(definition, c.withBinary, c.withRows), Qel::ExportErrorCode::Success);
        }
        auto device = deviceWith({{"A"}, {}});
        const QString modelBefore = modelName(*device);
        RecordingPrompter prompter;
        prompter.answers = {true};
        // Same wait as in upload(), which takes a ProjectFile, whereas the source here is the
        // exported definition.
        QWidget window;
        {
            LogCapture quiet;
            Qel::ProjectDeviceUploader::tryUpload(Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), definition),
                                                  device.get(), false, &window, &prompter);
            ASSERT_TRUE(waitFor([&] { return window.findChildren<Qel::ProjectDeviceUploader *>().isEmpty(); }, 30000));
            QTest::qWait(20);
        }
        EXPECT_EQ(listed(*device, false), c.factoryAfter);
        if (c.refused) {
            // The single box is the failure message, so the identity question was not asked first.
            ASSERT_EQ(prompter.shown.size(), 1);
            EXPECT_EQ(prompter.shown[0].title, "Failed Uploading Project");
            EXPECT_EQ(prompter.shown[0].text,
                      "The DDD holds no presets that could be uploaded to \"" + device->name() + "\". The device was not changed.");
            EXPECT_TRUE(device->writeCounts.isEmpty());
            EXPECT_EQ(modelName(*device), modelBefore);
        } else {
            EXPECT_EQ(titles(prompter), QStringList{"Assigning Model Identity"});
            EXPECT_EQ(modelName(*device), QStringLiteral("Stage 7"));
        }
    }
}
