/*
 * Runs the request API of a device against a MockDevice subclass that builds every reply itself in
 * executeCmd. Each test starts a request, waits until Ended holds an outcome, and then checks that
 * outcome together with the command types the device recorded. An outcome of -1 means the request
 * finished; a failure shows up as its error number.
 */
#include "zan/devices/activepresetidrequest.h"
#include "zan/devices/mockdevice.h"
#include "zan/devices/retrievepresetrequest.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zan/devices/submitpresetrequest.h"

#include "support/testdevice.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

using Zan::AbstractRequest;
using Zan::BasicHeader;
using Zan::DeviceCommand;
using Index = Zan::PresetInfoList::Index;

namespace {

// A simulated device whose active preset is user slot 3 of bank 1, edited, based on slot 5 of
// bank 2; it records the message data of every command it executes.
class SimulatedDevice : public Zan::MockDevice
{
public:
    SimulatedDevice() : MockDevice(nullptr, nullptr) {}
    Zan::DeviceData deviceData() const override { return Zan::DeviceData(); }
    Zan::DeviceDataExtension deviceDataExtension() const override { return {}; }

    QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray> executeCmd(const DeviceCommand &cmd) override
    {
        // The header is parsed again from its raw bytes, so the recorded type is the one that was
        // really encoded in the command.
        const BasicHeader request(cmd.header->data());
        executed << request.msgTypeEnum();
        auto h = QSharedPointer<BasicHeader>::create();
        h->setMsgType(request.msgTypeEnum());
        h->setSeqNo(request.seqNo());
        h->setFlag(BasicHeader::RES, true);
        // The last four bytes are all different, so a mix-up would show: 03 and 01 come back as
        // position and bank of the active preset, 05 and 02 as those of its base.
        if (request.msgTypeEnum() == BasicHeader::MsgPresetRecall)
            h->addByteArray(QByteArray::fromHex("000f03050102"));
        return {h, QByteArray()};
    }

    // In order of execution. Tests clear it between two requests so that the checks see the
    // commands of the latest one only.
    QList<BasicHeader::MsgType> executed;
};

} // namespace

TEST(MockDeviceRequestsTest, ActivePresetIsReadFromTheSimulatedDevice)
{
    SimulatedDevice device;
    Zan::ActivePresetIdRequest *r = device.sendActivePresetIdRequest();
    ASSERT_NE(r, nullptr);
    Ended ended(r);
    Index active, base;
    bool dirty = false;
    // The results are copied while finished is being emitted, so the checks below need not touch
    // the request after its end.
    QObject::connect(r, &AbstractRequest::finished, [&] {
        active = r->activeIndex();
        base = r->baseIndex();
        dirty = r->isDirty();
    });
    ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
    EXPECT_EQ(ended.outcomes, QList<int>{-1});
    EXPECT_EQ(active, (Index{3, true, 1}));
    EXPECT_EQ(base, (Index{5, false, 2}));
    EXPECT_TRUE(dirty);
}

TEST(MockDeviceRequestsTest, DeviceDataSubmissionsReachTheSimulatedDevice)
{
    SimulatedDevice device;
    Zan::tDeviceData record;
    // qstrncpy stops at the size of the array and always terminates the text.
    qstrncpy(record.name.data(), "Renamed", record.name.size());
    Ended named(device.submitDeviceData(Zan::DeviceData(record), 0));
    ASSERT_TRUE(waitFor([&] { return !named.outcomes.isEmpty(); }));
    EXPECT_EQ(named.outcomes, QList<int>{-1});
    ASSERT_FALSE(device.executed.isEmpty());
    // Only the first command is pinned down; others may follow it.
    EXPECT_EQ(device.executed.first(), BasicHeader::MsgDeviceData);

    device.executed.clear();
    Ended extension(device.submitDeviceDataExtension(QByteArray("\x03\x04\x01\x02", 4), 0));
    ASSERT_TRUE(waitFor([&] { return !extension.outcomes.isEmpty(); }));
    EXPECT_EQ(extension.outcomes, QList<int>{-1});
    EXPECT_FALSE(device.executed.isEmpty());
}

// The simulated device stores uploads and answers downloads like a real one; without a binary
// converter a download cannot be read and fails instead of ending without a preset.
TEST(MockDeviceRequestsTest, PresetTransfersReachTheSimulatedDevice)
{
    SimulatedDevice device;
    Ended upload(device.submitRawPresetToPresetIdx({QByteArray("image")}, Index{2, true, 0}));
    ASSERT_TRUE(waitFor([&] { return !upload.outcomes.isEmpty(); }));
    EXPECT_EQ(upload.outcomes, QList<int>{-1});
    EXPECT_EQ(device.executed, QList<BasicHeader::MsgType>{BasicHeader::MsgPreset});

    // Upload and download share the type MsgPreset, so without this the second check could not
    // tell them apart.
    device.executed.clear();
    Ended download(device.sendRetrievePresetRequest(Index{2, true, 0}, quint8(0)));
    ASSERT_TRUE(waitFor([&] { return !download.outcomes.isEmpty(); }));
    EXPECT_EQ(download.outcomes, QList<int>{int(AbstractRequest::ProcessingError)});
    EXPECT_EQ(device.executed, QList<BasicHeader::MsgType>{BasicHeader::MsgPreset});
}
