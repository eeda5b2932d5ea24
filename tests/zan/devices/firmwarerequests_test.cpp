#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/firmwareuploadrequest.h"
#include "zan/devices/firmwareversionrequest.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/responseheader.h"

#include "v2answer.h"
#include "support/versionrecord.h"

#include "support/testdevice.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

using Zan::AbstractRequest;
using Zan::BasicHeader;
using Zan::FirmwareUploadRequest;
using Zan::FirmwareVersionNumber;
using Zan::FirmwareVersionRequest;

namespace {

constexpr int Finished = -1;
constexpr int Broken = int(AbstractRequest::ProcessingError);

class FirmwareRequestTest : public ::testing::Test
{
protected:
    void SetUp() override { device.cmdFactories().at(0)->setNumComponents(3); }

    // Sends the request and lets the queued hand-over to the transport happen.
    void sendAndWaitQueued(Zan::BasicRequest *r, int n)
    {
        r->send();
        ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == n; }));
    }

    FakeCommunicator communicator;
    TestDevice device{&communicator, Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.9")))};
};

} // namespace

// An upload to component 255 goes to every component, as message type 11 with the image as block
// data and the mode in the first message-data byte, and ends with the last answer; the progress
// counts the answered components.
TEST_F(FirmwareRequestTest, UploadToEveryComponentFinishesWithTheLastAnswer)
{
    for (const auto mode : {FirmwareUploadRequest::Firmware, FirmwareUploadRequest::Bootloader}) {
        SCOPED_TRACE(int(mode));
        communicator.queued.clear();
        const QByteArray image(3000, 'i');
        auto *r = new FirmwareUploadRequest(&device, mode, image, FirmwareUploadRequest::AllComponents);
        Ended ended(r);
        QSignalSpy progress(r, &AbstractRequest::progressed);
        sendAndWaitQueued(r, 3);
        for (int i = 0; i < 3; ++i) {
            const Zan::DeviceCommand &cmd = communicator.queued.at(i);
            const BasicHeader h(cmd.header->data());
            EXPECT_EQ(h.msgType(), BasicHeader::MsgFirmwareUpload);
            EXPECT_EQ(h.componentId(), i);
            EXPECT_TRUE(h.isFlagSet(BasicHeader::EXP));
            EXPECT_TRUE(h.isFlagSet(BasicHeader::BLS));
            EXPECT_EQ(h.msgData().mid(4), QByteArray::fromHex(mode == FirmwareUploadRequest::Bootloader ? "01000000" : "00000000"));
            EXPECT_EQ(cmd.payload, image);
        }
        emit communicator.cmdProgressed(communicator.queued.at(0), 0.5);
        emit communicator.receivedResponse(communicator.queued.at(0), v2AnswerTo(communicator.queued.at(0)), {});
        emit communicator.cmdProgressed(communicator.queued.at(1), 0.5);
        emit communicator.receivedResponse(communicator.queued.at(1), v2AnswerTo(communicator.queued.at(1)), {});
        ASSERT_TRUE(waitFor([&] { return progress.count() == 2; }));
        EXPECT_DOUBLE_EQ(progress.at(0).at(0).toDouble(), 0.5 / 3);
        EXPECT_DOUBLE_EQ(progress.at(1).at(0).toDouble(), 1.5 / 3);
        EXPECT_TRUE(ended.outcomes.isEmpty());
        emit communicator.receivedResponse(communicator.queued.at(2), v2AnswerTo(communicator.queued.at(2)), {});
        ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
        EXPECT_EQ(ended.outcomes, QList<int>{Finished});
    }
}

TEST_F(FirmwareRequestTest, UploadToOneComponentSendsOneCommand)
{
    auto *r = new FirmwareUploadRequest(&device, FirmwareUploadRequest::Bootloader, "bl", 1);
    Ended ended(r);
    sendAndWaitQueued(r, 1);
    EXPECT_EQ(communicator.queued.at(0).header->componentId(), 1);
    emit communicator.receivedResponse(communicator.queued.at(0), v2AnswerTo(communicator.queued.at(0)), {});
    ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
    EXPECT_EQ(ended.outcomes, QList<int>{Finished});
}

// Nothing is sent for an image that could not be read, nor to a device without the in-band
// messages: the request fails instead of reporting an upload that never happened.
TEST_F(FirmwareRequestTest, UnsendableUploadsFailBeforeSending)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bl.sfwu"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("bootloader image");
    file.close();
    auto *fromFile = FirmwareUploadRequest::fromFnam(&device, path, FirmwareUploadRequest::Bootloader, 0);
    EXPECT_EQ(fromFile->image(), QByteArray("bootloader image"));
    delete fromFile;

    Zan::DirectlyConnectedDevice v1(&communicator, Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.5"))),
                                    Zan::DeviceUniqueId(1), Zan::AbstractHeader::V1);
    const std::vector<std::pair<const char *, Zan::BasicRequest *>> cases = {
        {"missing file", FirmwareUploadRequest::fromFnam(&device, dir.filePath(QStringLiteral("none")),
                                                         FirmwareUploadRequest::Bootloader, 0)},
        {"empty image", new FirmwareUploadRequest(&device, FirmwareUploadRequest::Firmware, {}, 255)},
        {"version-1 upload", new FirmwareUploadRequest(&v1, FirmwareUploadRequest::Firmware, "fw", 255)},
        {"version-1 version request", new FirmwareVersionRequest(&v1)},
    };
    for (const auto &[label, r] : cases) {
        SCOPED_TRACE(label);
        Ended ended(r);
        r->send();
        ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
        EXPECT_EQ(ended.outcomes, QList<int>{Broken});
    }
    QTest::qWait(10);
    EXPECT_TRUE(communicator.queued.isEmpty());
}

// The version request asks each component with message type 2 and the selector 1; the answers
// are kept by the component id of their header, whatever order they arrive in. A short answer
// leaves the fields it lacks at zero.
TEST_F(FirmwareRequestTest, VersionAnswersAreKeyedByComponent)
{
    QPointer<FirmwareVersionRequest> r = new FirmwareVersionRequest(&device);
    std::vector<std::array<QString, 3>> seen;
    QObject::connect(r, &AbstractRequest::finished, [&] {
        for (int i = 0; i < 3; ++i)
            seen.push_back({r->firmwareVersion(i).toString(), r->currentBootloaderVersion(i).toString(),
                            r->requiredBootloaderVersion(i).toString()});
    });
    sendAndWaitQueued(r, 3);
    for (int i = 0; i < 3; ++i) {
        const BasicHeader h(communicator.queued.at(i).header->data());
        EXPECT_EQ(h.msgType(), BasicHeader::MsgDeviceData);
        EXPECT_EQ(h.componentId(), i);
        EXPECT_TRUE(h.isFlagSet(BasicHeader::EXP));
        EXPECT_TRUE(h.isFlagSet(BasicHeader::REQ));
        EXPECT_EQ(h.msgData(), QByteArray::fromHex("01000000"));
    }
    const auto &q = communicator.queued;
    emit communicator.receivedResponse(q.at(2), v2AnswerTo(q.at(2), versionRecord(0x03000001, 0x01020300, 0x01030000)),
                                       {});
    emit communicator.receivedResponse(q.at(0), v2AnswerTo(q.at(0), versionRecord(0x01000001, 0x01020304, 0x01020304)),
                                       {});
    emit communicator.receivedResponse(q.at(1), v2AnswerTo(q.at(1), versionRecord(0x02000001, 0x11, 0x12).left(6)), {});
    ASSERT_TRUE(waitFor([&] { return seen.size() == 3; }));
    const std::vector<std::array<QString, 3>> expected = {
        {"1.0.0.1", "1.2.3.4", "1.2.3.4"},
        {"2.0.0.1", "0.0.0.0", "0.0.0.0"},
        {"3.0.0.1", "1.2.3.0", "1.3.0.0"},
    };
    EXPECT_EQ(seen, expected);
}

// An answer the request cannot read as a version record ends it with ProcessingError instead of
// leaving it waiting: one in the other protocol version, one from a component it did not ask,
// a second one from the same component.
TEST_F(FirmwareRequestTest, UnreadableVersionAnswersFail)
{
    struct Case
    {
        const char *label;
        std::function<Zan::AbstractHeaderPtr(const Zan::DeviceCommand &)> answer;
        int answerTo;
    };
    const std::vector<Case> cases = {
        {"version 1", [](const Zan::DeviceCommand &) {
             QByteArray successful(12, '\0');
             successful[3] = 0x40;
             return Zan::AbstractHeaderPtr(new Zan::ResponseHeader(successful));
         }, 0},
        {"unknown component", [](const Zan::DeviceCommand &c) { return v2AnswerTo(c, versionRecord(1, 1, 1), 7); }, 0},
        {"component twice", [](const Zan::DeviceCommand &c) { return v2AnswerTo(c, versionRecord(1, 1, 1), 0); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        communicator.queued.clear();
        auto *r = new FirmwareVersionRequest(&device);
        Ended ended(r);
        sendAndWaitQueued(r, 3);
        const auto &q = communicator.queued;
        if (c.answerTo > 0)
            emit communicator.receivedResponse(q.at(0), v2AnswerTo(q.at(0), versionRecord(1, 1, 1)), {});
        emit communicator.receivedResponse(q.at(c.answerTo), c.answer(q.at(c.answerTo)), {});
        ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
        EXPECT_EQ(ended.outcomes, QList<int>{Broken});
    }
}
