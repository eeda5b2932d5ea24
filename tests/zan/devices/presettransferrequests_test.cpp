/*
 * Covers the requests that move whole presets: download, upload, and rename, which downloads the
 * images, patches the name, uploads them again and, for the active preset, ends with a quiet
 * recall. The communicator double only queues commands, and a test plays the device by answering
 * them by index. Answered commands stay in the queue, so an index counts from the last time it was
 * cleared. Checking the queue size between answers shows which steps wait for an earlier one and
 * which leave together.
 */
#include "zan/binary/binaryconverter.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/renamepresetrequest.h"
#include "zan/devices/retrievepresetrequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include "v2answer.h"

#include "support/logcapture.h"
#include "support/testdevice.h"
#include "support/testrepository.h"
#include "support/tinyfamily.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using Zan::AbstractRequest;
using Zan::BasicHeader;
using Index = Zan::PresetInfoList::Index;

namespace {

// What Ended records for a request that finished; a failed one is recorded by the number of its
// error, such as Broken.
constexpr int Finished = -1;
constexpr int Broken = int(AbstractRequest::ProcessingError);

// A device double with a binary converter over the built-in descriptions.
class ConvertingDevice : public TestDevice
{
public:
    using TestDevice::TestDevice;
    using Zan::Device::setBinaryConverter;
    using Zan::Device::setPresetListSyncer;
};

class PresetTransferTest : public ::testing::Test
{
protected:
    // Sends the request and waits until n commands are queued in all, counting those that were
    // there before. EXPECT is used because the ASSERT macros need a function that returns void.
    template <typename Request>
    Request *sent(Request *request, int n)
    {
        request->send();
        EXPECT_TRUE(waitFor([&] { return communicator.queued.size() == n; }));
        return request;
    }
    // Answers a queued command with a success header; without data it is a plain acknowledgement.
    // The short wait lets work that was put off to the event loop run before the test goes on.
    void answer(int cmd, const QByteArray &data = {})
    {
        emit communicator.receivedResponse(communicator.queued.at(cmd), v2Answer(), data);
        QTest::qWait(5);
    }

    // Declared before the device, which is given its address, so it is built first and destroyed
    // last.
    FakeCommunicator communicator;
    ConvertingDevice device{&communicator};
    LogCapture log;
};

// The bank of the slot rides in byte 3 of the download, where a preset upload puts it too.
TEST_F(PresetTransferTest, DownloadNamesTheSlotsBank)
{
    const Index cases[] = {{4, false, 0}, {4, true, 2}, {9, true, 7}};
    for (const Index &slot : cases) {
        SCOPED_TRACE(slot.bank);
        communicator.queued.clear();
        auto *r = sent(new Zan::RetrievePresetRequest(&device, slot, quint8(0), true), 1);
        const QByteArray msg = communicator.queued.first().header->msgData();
        // Slot 4 of bank 2 with up set gives 01 00 04 02. The sum has to start with a QByteArray:
        // each char is then appended, whereas chars alone would be added as numbers.
        const QByteArray expected = QByteArray(1, char(slot.up ? 1 : 0)) + char(0) + char(slot.position) + char(slot.bank);
        EXPECT_EQ(msg, expected);
        // No answer ever comes in this test, so the request is ended by hand before the next round
        // clears the queue.
        r->abort();
    }
}

// Version 1 cannot carry a bank: a slot outside bank 0 is refused instead of reading bank 0's slot.
TEST_F(PresetTransferTest, VersionOneRefusesOtherBanks)
{
    Zan::DirectlyConnectedDevice v1(&communicator, Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.5"))),
                                    Zan::DeviceUniqueId(0x1234), Zan::AbstractHeader::V1);
    auto *refused = new Zan::RetrievePresetRequest(&v1, {3, true, 1}, quint8(0), true);
    Ended ended(refused);
    refused->send();
    ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
    EXPECT_EQ(ended.outcomes, QList<int>{Broken});
    EXPECT_TRUE(communicator.queued.isEmpty());

    // The same position in bank 0 is sent, which shows that the bank alone caused the refusal.
    auto *bank0 = new Zan::RetrievePresetRequest(&v1, {3, true, 0}, quint8(0), true);
    bank0->send();
    EXPECT_TRUE(waitFor([&] { return communicator.queued.size() == 1; }));
    bank0->abort();
}

// Without a component every component answers; the request ends after the last, keeping the raw
// answers in component order.
TEST_F(PresetTransferTest, RawDownloadOfEveryComponent)
{
    // A raw download keeps the bytes as they came, so it has to work without a converter.
    device.setBinaryConverter(nullptr);
    // The count comes from the command factory, so the test holds for however many components it
    // addresses.
    const int n = device.cmdFactories().first()->retrievePresetCmds(Zan::PresetInfoList::Index(1, false, 0), std::nullopt).size();
    auto *r = sent(new Zan::RetrievePresetRequest(&device, {1, false, 0}, std::nullopt, true), n);
    Ended ended(r);
    QVector<QByteArray> raw;
    QObject::connect(r, &AbstractRequest::finished, [&] { raw = r->rawParts(); });
    QVector<QByteArray> expected;
    for (int i = 0; i < n; ++i) {
        // Checked before each answer, the last included, so that ending one component too early
        // would fail here.
        EXPECT_TRUE(ended.outcomes.isEmpty());
        expected << QByteArray("image") + char('0' + i);
        answer(i, expected.last());
    }
    EXPECT_EQ(ended.outcomes, QList<int>{Finished});
    EXPECT_EQ(raw, expected);
}

// An answer that is no preset image ends the download with a processing error, not an exception
// thrown into the transport; with dumping on, its bytes are kept for inspection.
TEST_F(PresetTransferTest, UnreadableAnswerFailsTheDownload)
{
    // Test mode moves the standard locations away from the user's real data. It has to be on
    // before the path is built, or the test would remove a real dump.
    QStandardPaths::setTestModeEnabled(true);
    const QString dump =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("preset_dump.bin");
    QFile::remove(dump);
    Zan::BinaryConverter converter(&testRepository());
    struct Case
    {
        const char *name;
        Zan::BinaryConverter *converter;
        bool dumpOn;
    };
    // Both cases fail in the same way, but only the first has dumping on and leaves a file. The
    // case without a converter comes last, so the device keeps no pointer to the local one.
    const Case cases[] = {{"unknown type", &converter, true}, {"no converter", nullptr, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        communicator.queued.clear();
        QFile::remove(dump);
        device.setBinaryConverter(c.converter);
        Zan::RetrievePresetRequest::dumpBinaryIfBroken = c.dumpOn;
        auto *r = sent(new Zan::RetrievePresetRequest(&device, {1, false, 0}, quint8(0), false), 1);
        Ended ended(r);
        answer(0, QByteArray(64, '\x07'));
        EXPECT_EQ(ended.outcomes, QList<int>{Broken});
        EXPECT_TRUE(log.has(QtWarningMsg, {"Failed to import the received preset:"})) << log.text().toStdString();
        EXPECT_EQ(QFile::exists(dump), c.dumpOn);
    }
    // The switch is static and would otherwise stay on for later tests.
    Zan::RetrievePresetRequest::dumpBinaryIfBroken = false;
    QFile::remove(dump);
}

// Part i goes to component i of every member; the next part leaves only when every member
// acknowledged the last one.
TEST_F(PresetTransferTest, UploadSendsPartsOneAtATimeToEveryMember)
{
    TestDevice group(&communicator, {}, 2);
    const Index slot{5, true, 3};
    // Two parts for two members make four commands: 0 and 1 carry part0 to component 0, 2 and 3
    // carry part1 to component 1.
    auto *r = sent(new Zan::SubmitPresetRequest(&group, {"part0", "part1"}, slot), 2);
    Ended ended(r);
    QList<double> progress;
    QObject::connect(r, &AbstractRequest::progressed, [&](double p) { progress << p; });
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(communicator.queued.at(i).header->componentId(), 0);
        EXPECT_EQ(communicator.queued.at(i).payload, QByteArray("part0"));
        EXPECT_EQ(communicator.queued.at(i).header->msgData(),
                  group.cmdFactories().first()->sendPresetCmd(slot, "part0", 0).header->msgData());
    }
    answer(0);
    // One member has acknowledged and the other has not, so part1 must still be held back.
    EXPECT_EQ(communicator.queued.size(), 2);
    answer(1);
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 4; }));
    EXPECT_EQ(communicator.queued.at(2).header->componentId(), 1);
    EXPECT_EQ(communicator.queued.at(3).payload, QByteArray("part1"));
    answer(2);
    // Every part has left by now, but the upload is not over until the last member has
    // acknowledged too.
    EXPECT_TRUE(ended.outcomes.isEmpty());
    answer(3);
    EXPECT_EQ(ended.outcomes, QList<int>{Finished});
}

TEST_F(PresetTransferTest, UploadOfNothingFailsAfterSend)
{
    auto *r = new Zan::SubmitPresetRequest(&device, {}, {1, false, 0});
    r->send();
    // Attached only after send(), so the failure must arrive later through the event loop; one
    // emitted inside send() would be missed and the wait would run out.
    Ended ended(r);
    ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
    EXPECT_EQ(ended.outcomes, QList<int>{Broken});
    EXPECT_TRUE(communicator.queued.isEmpty());
}

// Storing into the active slot makes the device apply the preset: its commands wait longer.
TEST_F(PresetTransferTest, DirectDeviceUploadsToTheActiveSlotWaitLonger)
{
    Zan::DirectlyConnectedDevice direct(&communicator, Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.5"))),
                                        Zan::DeviceUniqueId(0x1234), Zan::AbstractHeader::V2);
    // Both calls send their request themselves. Only the timeouts are of interest here, so neither
    // upload is answered.
    Zan::SubmitPresetRequest *active = direct.submitRawPresetToPresetIdx({"a"}, Zan::PresetInfoList::ActiveIndex);
    Zan::SubmitPresetRequest *stored = direct.submitRawPresetToPresetIdx({"a"}, {2, true, 0});
    EXPECT_EQ(active->cmdTimeout(), 2000);
    EXPECT_EQ(stored->cmdTimeout(), Zan::DeviceCommand::DefaultTimeout_ms);
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 2; }));
    active->abort();
    stored->abort();

    Zan::RetrievePresetRequest *download = direct.sendRetrievePresetRequest({2, true, 1}, quint8(0));
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 3; }));
    // Byte 3 is the bank, which shows that the device's own download call passes it on.
    EXPECT_EQ(quint8(communicator.queued.last().header->msgData().at(3)), 1);
    download->abort();
}

// Gives the device a converter, so that answers and uploads can hold real preset images: image()
// builds one with a given name and nameIn() reads the name back out of an upload.
class RenameTest : public PresetTransferTest
{
protected:
    RenameTest() { device.setBinaryConverter(&converter); }

    QByteArray image(const QString &name) const
    {
        return converter.convertPresetToBinary(namedPreset(name).get());
    }
    QString nameIn(const QByteArray &img) const
    {
        return converter.buildPresetFromBinary(img)->deviceItem()->childData(Zan::NameTag, 0).toString();
    }
    // The commands queued from index from on, once there are n in all.
    void waitQueued(int n) { ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == n; })); }

    // Must stay above the converter, which takes its address: members are built in this order and
    // destroyed in reverse.
    TinyRepository repository;
    Zan::BinaryConverter converter{&repository};
};

// Fills in the hooks of PresetListSyncer with stubs that do nothing. The rename test needs it only
// to hold the active preset set through setActivePreset.
class SlotSyncer : public Zan::PresetListSyncer
{
public:
    using Zan::PresetListSyncer::PresetListSyncer;
    Index startupIdx(const Zan::DeviceData &) const override { return {}; }
    Index scheduleNewIdx(bool) override { return {}; }
    void registerEraseReq(Zan::SimpleCommandRequest *, const Index &, bool) override {}
    void registerReorderReq(Zan::SimpleCommandRequest *) override {}
    void registerSubmitReq(Zan::SubmitPresetRequest *, bool) override {}
    void notifyFlashReset() override {}
};

// Download, patch, upload; a stored slot that is not active needs no recall. Each component of a
// multi-component device keeps its own image, and every one of them gets the new name.
TEST_F(RenameTest, RenamesEveryComponentsImage)
{
    for (int components : {1, 2}) {
        SCOPED_TRACE(components);
        communicator.queued.clear();
        device.setComponents(components);
        const Index slot{3, true, 0};
        // The rename starts by itself; no send() is needed.
        auto *rename = new Zan::RenamePresetRequest(&device, QStringLiteral("Renamed"), slot);
        Ended ended(rename);
        QList<double> progress;
        QObject::connect(rename, &AbstractRequest::progressed, [&](double p) { progress << p; });
        // The downloads of all components leave together, unlike the uploads below. With two
        // components, commands 0 and 1 are downloads, and 2 and 3 uploads.
        waitQueued(components);
        for (int c = 0; c < components; ++c) {
            EXPECT_EQ(communicator.queued.at(c).header->componentId(), c);
            EXPECT_TRUE(communicator.queued.at(c).header->isFlagSet(BasicHeader::REQ));
        }
        for (int c = 0; c < components; ++c)
            answer(c, image(QStringLiteral("Old %1").arg(c)));
        EXPECT_EQ(rename->state(), Zan::RenamePresetRequest::SendingPreset);
        // One part per component, each with the new name, into the same slot.
        for (int c = 0; c < components; ++c) {
            // The next upload appears only after the previous one was answered: with two
            // components the queue grows to 3, then to 4.
            waitQueued(components + c + 1);
            const Zan::DeviceCommand &upload = communicator.queued.at(components + c);
            EXPECT_EQ(upload.header->componentId(), c);
            EXPECT_EQ(upload.header->msgData(), device.cmdFactories().first()->sendPresetCmd(slot, upload.payload, quint8(c)).header->msgData());
            EXPECT_EQ(nameIn(upload.payload), QStringLiteral("Renamed"));
            EXPECT_TRUE(ended.outcomes.isEmpty());
            answer(components + c);
        }
        EXPECT_EQ(ended.outcomes, QList<int>{Finished});
        ASSERT_FALSE(progress.isEmpty());
        EXPECT_DOUBLE_EQ(progress.last(), 1.0);
        // An exact comparison works here because 0.5 has an exact binary form.
        EXPECT_TRUE(progress.contains(0.5));
    }
}

// Renaming the active preset recalls it quietly, keeping its dirty state, so the device shows the name.
TEST_F(RenameTest, ActivePresetIsRecalledQuietly)
{
    SlotSyncer syncer(&device);
    device.setPresetListSyncer(&syncer);
    const Index slot{2, false, 0};
    for (bool dirty : {false, true}) {
        SCOPED_TRACE(dirty);
        communicator.queued.clear();
        // Makes the renamed slot the active one, which is what adds the recall as a third step.
        syncer.setActivePreset(slot, slot, dirty);
        auto *rename = new Zan::RenamePresetRequest(&device, QStringLiteral("Live"), slot);
        Ended ended(rename);
        waitQueued(1);
        answer(0, image(QStringLiteral("Old")));
        // Index 0 is the download, 1 the upload and 2 the recall; each is queued only once the one
        // before it was answered.
        waitQueued(2);
        answer(1);
        waitQueued(3);
        EXPECT_EQ(rename->state(), Zan::RenamePresetRequest::SilentRecalling);
        // A clean preset is recalled with the quiet flag alone; a dirty one adds PresetRecallBit3.
        const Zan::PresetRecallFlags flags = dirty ? (Zan::PresetRecallQuiet | Zan::PresetRecallBit3) : Zan::PresetRecallQuiet;
        EXPECT_EQ(communicator.queued.at(2).header->msgData(), device.cmdFactories().first()->recallPresetCmd(slot, flags).header->msgData());
        // The upload is done, but the rename ends only with the answer to the recall.
        EXPECT_TRUE(ended.outcomes.isEmpty());
        answer(2);
        EXPECT_EQ(ended.outcomes, QList<int>{Finished});
    }
    // The syncer is local and goes before the fixture's device, so the device must let go of it
    // first.
    device.setPresetListSyncer(nullptr);
}

// What cannot be patched, or a failing step, ends the rename and nothing more is sent.
TEST_F(RenameTest, FailuresEndTheRename)
{
    struct Case
    {
        const char *name;
        bool errorAnswer;
        QByteArray answerBytes;
        int reason;
    };
    // The first answer reports success and fails when its bytes are read as a preset; the second
    // carries a device error in its header, so its bytes play no part.
    const Case cases[] = {
        {"not an image", false, QByteArray(64, '\x07'), Broken},
        {"download rejected", true, {}, int(AbstractRequest::Rejected)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        communicator.queued.clear();
        auto *rename = new Zan::RenamePresetRequest(&device, QStringLiteral("X"), {1, false, 0});
        Ended ended(rename);
        waitQueued(1);
        if (c.errorAnswer) {
            auto h = QSharedPointer<BasicHeader>::create();
            h->setFlag(BasicHeader::RES, true);
            h->setError(Zan::DeviceError(3));
            emit communicator.receivedResponse(communicator.queued.at(0), h, {});
            QTest::qWait(5);
        } else {
            answer(0, c.answerBytes);
        }
        ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
        EXPECT_EQ(ended.outcomes, QList<int>{c.reason});
        QTest::qWait(10);
        // Still just the download: neither an upload nor a recall followed the failure.
        EXPECT_EQ(communicator.queued.size(), 1);
    }
}

} // namespace
