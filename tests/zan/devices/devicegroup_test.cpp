/*
 * Checks that a group of devices behaves as one device: it merges its members' data and state,
 * sends writes to each of them and a preset download to just one. The members are real device
 * objects over a transport double, so the tests read the target addresses from the queued commands
 * and play the answers by hand. The last tests cover the request that bundles several child
 * requests into one outcome. Commands are queued from the event loop, so a test waits for the
 * expected count before it uses queue positions.
 */
#include "zan/devices/devicegroup.h"

#include "support/deviceids.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/groupmetarequest.h"
#include "zan/devices/retrievepresetrequest.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"
#include "zan/protocol/basicheader.h"

#include "v2answer.h"

#include "support/testdevice.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

using Zan::AbstractRequest;
using Zan::DeviceGroup;
using Zan::DirectlyConnectedDevice;
using Index = Zan::PresetInfoList::Index;

namespace {

constexpr int Finished = -1;

// The name tells the tests whose record they got; the flags and start-up preset are the fields a
// group overrides in its members' records.
Zan::tDeviceData record(const char *name, quint16 flags, quint8 startup)
{
    Zan::tDeviceData r;
    qstrncpy(r.name.data(), name, r.name.size());
    r.genericFlags = flags;
    r.startupPreset = startup;
    r.firmwareVersion = 0x01020304;
    return r;
}

class DeviceGroupTest : public ::testing::Test
{
protected:
    // Members at 127.0.0.11, .12, ... with two components each.
    QList<DirectlyConnectedDevice *> makeMembers(int n)
    {
        QList<DirectlyConnectedDevice *> list;
        for (int i = 0; i < n; ++i) {
            const QHostAddress ip(QStringLiteral("127.0.0.%1").arg(11 + i));
            auto member = std::make_unique<DirectlyConnectedDevice>(&communicator, Zan::ConnectionInfo(ip),
                                                                    Zan::DeviceUniqueId(quint32(0x100 + i)), Zan::AbstractHeader::V2);
            const QByteArray name = "member" + QByteArray::number(i);
            // A different name for the second component, so that a group which picked the wrong
            // component of a member would be noticed.
            Zan::tDeviceData second = record("second", 0, 0);
            member->init(Zan::DeviceData({record(name.constData(), 0, 0), second}), nullptr, nullptr, 2, {}, nullptr);
            list << member.get();
            owned.push_back(std::move(member));
        }
        // The reloads are queued only when the event loop runs. Without this wait they would
        // arrive after the clear and shift the queue positions the tests count on.
        QTest::qWait(5);
        communicator.queued.clear(); // the reloads of init
        return list;
    }
    // Addresses in queue order with repeats kept, so a comparison checks both the order and the
    // number of commands. from skips commands that were checked before.
    QList<QHostAddress> targets(int from = 0) const
    {
        QList<QHostAddress> list;
        for (int i = from; i < communicator.queued.size(); ++i)
            list << communicator.queued.at(i).connectionInfo.hostAddress();
        return list;
    }

    // Must stay above the members, which use it: members are destroyed in reverse order of
    // declaration, so the transport goes last.
    FakeCommunicator communicator;
    std::vector<std::unique_ptr<DirectlyConnectedDevice>> owned;
};

} // namespace

TEST_F(DeviceGroupTest, MergesItsMembers)
{
    EXPECT_THROW(DeviceGroup(QList<DirectlyConnectedDevice *>{}), Zan::Exception);

    const QList<DirectlyConnectedDevice *> members = makeMembers(3);
    DeviceGroup group(members);
    EXPECT_EQ(group.name(), QStringLiteral("Group of 3 devices"));
    EXPECT_EQ(group.nMembers(), 3);
    EXPECT_EQ(group.nComponents(), 2);
    EXPECT_EQ(group.cmdFactories().size(), 3);
    EXPECT_EQ(group.communicator(), &communicator);
    // All bits set, an id that belongs to none of the members, whose ids start at 0x100.
    EXPECT_EQ(group.uniqueId(), 0xFFFFFFFF_uid);
    for (DirectlyConnectedDevice *m : members)
        EXPECT_EQ(m->group(), &group);

    // One record per member: the first component of each.
    const Zan::DeviceData data = group.deviceData();
    // Three members with two components each hold six records, but the group shows three, so here
    // an index is a member position and not a component.
    ASSERT_EQ(data.components().size(), 3);
    EXPECT_STREQ(data.components().at(1).name.data(), "member1");

    QSignalSpy online(&group, &Zan::Device::onlineStateChanged);
    // One member going offline is reported once, clears just that member's bit and makes the whole
    // group count as offline. The other bits are expected to be set because new members start
    // online.
    members.at(1)->setConnectionAlive(false);
    EXPECT_EQ(online.size(), 1);
    QBitArray expected(3, true);
    expected.clearBit(1);
    EXPECT_EQ(group.onlineStatus(), expected);
    EXPECT_FALSE(group.isOnline());

    // Only the first member's data changes are relayed.
    QSignalSpy changed(&group, &Zan::Device::deviceDataChanged);
    members.at(1)->setContactData(Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.99"))), Zan::AbstractHeader::V2);
    EXPECT_EQ(changed.size(), 0);
    members.at(0)->setContactData(Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.98"))), Zan::AbstractHeader::V2);
    EXPECT_EQ(changed.size(), 1);

    // A member's own record with the group's flags and start-up preset.
    const Zan::tDeviceData patched = group.patchDeviceDataForMember(record("other", 0x0A0B, 7), 2);
    EXPECT_STREQ(patched.name.data(), "member2");
    EXPECT_EQ(patched.genericFlags, 0x0A0B);
    EXPECT_EQ(patched.startupPreset, 7);
    EXPECT_EQ(patched.firmwareVersion, 0x01020304u);
}

// The component names the member by its position; 254 or none the first. A position the group
// does not have is refused instead of reading past the member list.
TEST_F(DeviceGroupTest, DownloadAsksOneMember)
{
    DeviceGroup group(makeMembers(2));
    struct Case
    {
        std::optional<quint8> component;
        int member; // -1: refused
    };
    // With two members, positions 0 and 1 exist. 2 is the first one past the end, and 253 lies
    // right beside the special value 254, so a range check that treats high values alike is
    // caught.
    const Case cases[] = {{std::nullopt, 0}, {quint8(254), 0}, {quint8(1), 1}, {quint8(2), -1}, {quint8(253), -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.component.value_or(-1));
        communicator.queued.clear();
        if (c.member < 0) {
            // The refusal comes from the call itself, before a request exists. The wait after it
            // gives a wrongly queued command time to show up.
            EXPECT_THROW(group.sendRetrievePresetRequest(Index(1, false, 0), c.component), Zan::GroupMemberOutOfRange);
            QTest::qWait(5);
            EXPECT_TRUE(communicator.queued.isEmpty());
            continue;
        }
        Zan::RetrievePresetRequest *r = group.sendRetrievePresetRequest(Index(1, false, 0), c.component);
        ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 1; }));
        EXPECT_EQ(targets(), QList<QHostAddress>{group.members().at(c.member)->contactData().hostAddress()});
        // The component chose the member and is not passed on: the command asks for 254 even when
        // the group was called with 1.
        EXPECT_EQ(communicator.queued.first().header->componentId(), 254);
        r->abort();
    }
}

// Presets and device data go to every member; a device data write is read back from all of them
// whether it went through or not.
TEST_F(DeviceGroupTest, WritesReachEveryMember)
{
    DeviceGroup group(makeMembers(2));
    const QList<QHostAddress> both{group.members().at(0)->contactData().hostAddress(),
                                   group.members().at(1)->contactData().hostAddress()};
    // Two submissions to two members make four commands, those for the active preset first.
    // Writing the active preset has its own timeout of 2000 ms, while a stored one keeps the
    // default.
    Zan::SubmitPresetRequest *active = group.submitRawPresetToPresetIdx({"p"}, Zan::PresetInfoList::ActiveIndex);
    Zan::SubmitPresetRequest *stored = group.submitRawPresetToPresetIdx({"p"}, Index(2, true, 0));
    EXPECT_EQ(active->cmdTimeout(), 2000);
    EXPECT_EQ(stored->cmdTimeout(), Zan::DeviceCommand::DefaultTimeout_ms);
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 4; }));
    EXPECT_EQ(targets(), both + both);
    active->abort();
    stored->abort();

    // Runs the write once with both members accepting it and once with the first timing out. That
    // single timeout fails the request, and the second member is read back all the same.
    for (bool accepted : {true, false}) {
        SCOPED_TRACE(accepted);
        communicator.queued.clear();
        group.submitName(QStringLiteral("Stage"));
        ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 2; }));
        EXPECT_EQ(targets(), both);
        if (accepted) {
            emit communicator.receivedResponse(communicator.queued.at(0), v2Answer({}, 0_uid), {});
            emit communicator.receivedResponse(communicator.queued.at(1), v2Answer({}, 0_uid), {});
        } else {
            emit communicator.cmdTimedOut(communicator.queued.at(0));
        }
        // Each member reads its two records again.
        ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 6; }));
        EXPECT_EQ(targets(2), (QList<QHostAddress>{both.at(0), both.at(0), both.at(1), both.at(1)}));
    }
}

namespace {

class GroupMetaRequestTest : public ::testing::Test
{
protected:
    // A request with exactly one command, so queue position and child match. It is already sent
    // when it is returned, but its command is queued later, which leaves time to put the child
    // into a meta request.
    Zan::SimpleCommandRequest *child()
    {
        auto *r = new Zan::SimpleCommandRequest(&device, [](const Zan::AbstractDeviceCommandFactory *f) {
            return QList<Zan::DeviceCommand>{f->activePresetIdCmd()};
        });
        r->send();
        return r;
    }
    void answer(int cmd)
    {
        emit communicator.receivedResponse(communicator.queued.at(cmd), v2Answer({}, 0_uid), {});
        QTest::qWait(5);
    }

    FakeCommunicator communicator;
    TestDevice device{&communicator};
};

} // namespace

TEST_F(GroupMetaRequestTest, EndsWhenEveryChildHas)
{
    // The braced list creates the children from left to right, so command 0 belongs to the first.
    // Answering command 1 first shows that the order of the answers does not matter.
    auto *meta = new Zan::GroupMetaRequest({child(), child()});
    Ended ended(meta);
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 2; }));
    answer(1);
    EXPECT_TRUE(ended.outcomes.isEmpty());
    answer(0);
    EXPECT_EQ(ended.outcomes, QList<int>{Finished});
    // Lets the event loop run once more to show that the end is reported a single time.
    QTest::qWait(5);
    EXPECT_EQ(ended.outcomes, QList<int>{Finished});
}

// Nothing to wait for still ends; a failing child fails the whole and the others are withdrawn
// from the transport instead of running on unobserved; so does an abort.
TEST_F(GroupMetaRequestTest, EmptyFailedAndAborted)
{
    // Ended is attached after construction and still sees the end, so an empty bundle finishes
    // from the event loop and not in its constructor.
    auto *empty = new Zan::GroupMetaRequest({});
    Ended emptyEnded(empty);
    ASSERT_TRUE(waitFor([&] { return !emptyEnded.outcomes.isEmpty(); }));
    EXPECT_EQ(emptyEnded.outcomes, QList<int>{Finished});

    for (bool abort : {false, true}) {
        SCOPED_TRACE(abort);
        communicator.queued.clear();
        communicator.cancelled.clear();
        Zan::SimpleCommandRequest *first = child();
        Zan::SimpleCommandRequest *second = child();
        // The meta request is never sent; it follows its children from construction on.
        auto *meta = new Zan::GroupMetaRequest({first, second});
        Ended ended(meta);
        Ended secondEnded(second);
        ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 2; }));
        if (abort)
            meta->abort();
        else
            emit communicator.cmdTimedOut(communicator.queued.at(0));
        ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
        // The bundle takes over the error of the child that failed, here TimedOut, while the
        // sibling it stops reports Aborted. Aborting the bundle gives Aborted for both.
        EXPECT_EQ(ended.outcomes, QList<int>{int(abort ? AbstractRequest::Aborted : AbstractRequest::TimedOut)});
        EXPECT_EQ(secondEnded.outcomes, QList<int>{int(AbstractRequest::Aborted)});
        // The sibling's command must also be withdrawn from the transport. This may happen a
        // little after the request has ended, hence the wait.
        ASSERT_TRUE(waitFor([&] { return communicator.cancelled.contains(communicator.queued.at(1)); }));
        QTest::qWait(5);
        EXPECT_EQ(ended.outcomes.size(), 1);
    }
}
