/*
 * Builds live requests for protocol versions 1 and 2 and checks what reaches a fake communicator's
 * queue and which outcome the caller sees. Building and sending are separate steps: a version
 * mismatch throws while building, while a version that changes afterwards is caught when the
 * request is sent. Ended collects the outcomes of a request, and waitFor lets the event loop
 * deliver them before they are compared.
 */
#include "zan/devices/liverequest.h"

#include "zan/common/exception.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/simplecommandrequest.h"

#include "support/testdevice.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

const Zan::ConnectionInfo Contact(QHostAddress(QStringLiteral("127.0.0.5")));

class LiveRequestTest : public ::testing::Test
{
protected:
    // Declared before the devices because they hold its address; members are destroyed in reverse
    // order, so the devices go first.
    FakeCommunicator comm;
    Zan::DirectlyConnectedDevice v1Device{&comm, Contact, Zan::DeviceUniqueId(0x11), Zan::AbstractHeader::V1};
    Zan::DirectlyConnectedDevice v2Device{&comm, Contact, Zan::DeviceUniqueId(0x22), Zan::AbstractHeader::V2};
};

} // namespace

// A version-1 live command goes out byte for byte as the 12-byte record it is.
TEST_F(LiveRequestTest, VersionOneCommandGoesOutAsItStands)
{
    Zan::tDevParHeader cmd(15, false, false);
    cmd.selector = {1, 0, 5, 3};
    cmd.value = 0x1234;
    Zan::SimpleCommandRequest *request = Zan::buildV1LiveRequest(&v1Device, cmd);
    Ended ended(request);
    // Building must not start the request; the caller decides when by calling send().
    EXPECT_FALSE(request->isStarted());
    request->send();
    ASSERT_TRUE(waitFor([&] { return comm.queued.size() == 1; }));
    const QByteArray bytes = comm.queued.first().header->data();
    ASSERT_EQ(bytes.size(), 12);
    // Multi-byte values are little-endian: 15 gives 0f 00 00 00, the selector follows as 01 00 05
    // 03, and 0x1234 becomes 34 12. The last two bytes hold the sequence number, which is compared
    // separately with the one in cmd.
    EXPECT_EQ(bytes.left(10).toHex(), QByteArray("0f000000010005033412"));
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 10), cmd.seqNumber);
    EXPECT_TRUE(comm.queued.first().payload.isEmpty());
    // Nothing in this test answers the command, so the test ends the request itself.
    request->abort();
}

TEST_F(LiveRequestTest, EmptyGroupFinishesWithoutSending)
{
    Zan::SimpleCommandRequest *request = Zan::buildV2LiveRequest(&v2Device, {});
    Ended ended(request);
    request->send();
    ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
    // An empty group counts as done, with the same -1 that an answered command gives, not as an
    // error.
    EXPECT_EQ(ended.outcomes, QList<int>{-1});
    EXPECT_TRUE(comm.queued.isEmpty());
}

TEST_F(LiveRequestTest, RefusesDevicesOfTheOtherProtocolVersion)
{
    const auto group = Zan::LiveCmdGroup{*Zan::buildV2LiveCmdFromValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::MuteTag}, 1, false)};
    // The refusal comes from the builder, so there is no request left to send or end.
    EXPECT_THROW(Zan::buildV2LiveRequest(&v1Device, group), Zan::Exception);
    EXPECT_THROW(Zan::buildV1LiveRequest(&v2Device, Zan::tDevParHeader(11, false, false)), Zan::Exception);
}

// The device moved to the other protocol version after the request was made: nothing of the old
// version is queued, and the caller learns that the command did not reach the device.
TEST_F(LiveRequestTest, ProtocolChangeBeforeSendingQueuesNothing)
{
    const auto group = Zan::LiveCmdGroup{*Zan::buildV2LiveCmdFromValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::MuteTag}, 1, false)};
    Zan::SimpleCommandRequest *request = Zan::buildV2LiveRequest(&v2Device, group);
    Ended ended(request);
    // The address stays the same and just the version changes, so the outcome below depends on the
    // version alone.
    v2Device.setContactData(Contact, Zan::AbstractHeader::V1);
    request->send();
    ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
    // The outcome is already in; the extra wait gives a late queue entry or a second outcome the
    // chance to show up.
    QTest::qWait(5);
    EXPECT_EQ(ended.outcomes, QList<int>{int(Zan::AbstractRequest::ProcessingError)});
    EXPECT_TRUE(comm.queued.isEmpty());
}
