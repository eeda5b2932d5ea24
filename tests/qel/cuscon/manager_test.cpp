/*
 * Checks how the controller manager learns which fake device carries which controller and how it
 * keeps that knowledge current. Injecting a device leads to a list request; the answer creates one
 * syncer per controller id, shared by the devices that carry it, and is announced by
 * receivedListFromDevice. Requests that fail go to a backlog that a timed rescan works off, so
 * much of the checking is done by counting the requests a fake has received. The last test uses
 * the names found this way to validate new ones.
 */
#include "qel/cuscon/manager.h"
#include "qel/cuscon/namevalidator.h"
#include "support/deviceids.h"

#include "qel/cuscon/devicesyncer.h"
#include "qel/sync/devicemanager.h"
#include "zan/cuscondef/cuscondefinition.h"

#include "support/fakecusconpeer.h"

#include "support/logcapture.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qel::Cus;

namespace {

// Connects one gain to output 0 of devices 7 and 9, the ids of the fixture's two fakes.
Zan::CusConDefinition controller(const char *name)
{
    Zan::CusConDefinition def(QString::fromLatin1(name), Qt::red);
    Zan::CusConCtlDefinition gain;
    gain.name = "Main";
    gain.type = Zan::CusConCtlType::Gain;
    gain.connections = {{7_uid, Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0}}, {9_uid, Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0}}};
    def.addControl(gain);
    return def;
}

class ManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Short intervals let several rescans pass within one test: a wait of 80 ms spans about
        // four of them. They are set before a device is injected.
        manager.setRescanIntervalMs(20);
        manager.setSyncerBatchIntervalMs(20);
        // The first device carries One, the second carries both. The tests use this difference to
        // tell shared controllers from those with a single carrier.
        install(a, one);
        install(b, one);
        install(b, two);
    }
    // Controller lists are asked for with the preset list message, so counting that message counts
    // the attempts.
    int listRequests(const FakeCusConDevice &d) const { return d.peer.count(Zan::BasicHeader::MsgPresetList); }

    Qel::DeviceManager devices{nullptr, QHostAddress(QStringLiteral("127.0.0.1"))};
    Manager manager{&devices, nullptr};
    Zan::CusConDefinition one = controller("One");
    Zan::CusConDefinition two = controller("Two");
    // The devices are declared after the manager and are therefore destroyed while it still
    // exists.
    FakeCusConDevice a{7_uid};
    FakeCusConDevice b{9_uid};
    LogCapture log;
};

TEST_F(ManagerTest, OneSyncerPerControllerWhateverCarriesIt)
{
    QSignalSpy found(&manager, &Manager::cusConFound);
    QSignalSpy lists(&manager, &Manager::receivedListFromDevice);
    devices.injectDevice(&a);
    devices.injectDevice(&b);
    ASSERT_TRUE(waitFor([&] { return lists.count() == 2; }));
    // The two devices report three entries in total, but One is found once, which leaves 2
    // signals.
    EXPECT_EQ(found.count(), 2);
    DeviceSyncer *syncer = manager.cusConById(one.id());
    ASSERT_NE(syncer, nullptr);
    EXPECT_EQ(syncer->devices(), (QSet<Zan::Device *>{&a, &b}));
    EXPECT_EQ(manager.cusConIdsByDevice(&a), QVector<QByteArray>{one.id()});
    QVector<QByteArray> all{one.id(), two.id()};
    // cusConIds() returns the ids sorted, so the expected list is sorted too instead of relying on
    // the order of creation.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(manager.cusConIds(), all);
    EXPECT_EQ(manager.cusConDisplayNamesByDevice(&a), QStringList{QStringLiteral("One")});
    ASSERT_TRUE(waitFor([&] { return syncer->definitionState() == DefinitionState::Complete; }))
        << log.text().toStdString();

    // b no longer carries One: it leaves One's syncer, which stays.
    b.peer.controllers.remove(one.id());
    // Makes the manager read the list of this device again, which arrives as the third one.
    emit b.cusConListChangePossible();
    ASSERT_TRUE(waitFor([&] { return lists.count() == 3; }));
    EXPECT_EQ(manager.cusConById(one.id()), syncer);
    EXPECT_EQ(syncer->devices(), QSet<Zan::Device *>{&a});

    // A syncer that ends is forgotten everywhere.
    QSignalSpy removed(&manager, &Manager::cusConRemoved);
    // No wait follows, so the manager has to drop the syncer and report the removal during the
    // delete itself. The second device had lost One before and now has no controller left.
    delete manager.cusConById(two.id());
    EXPECT_EQ(removed.count(), 1);
    EXPECT_TRUE(manager.cusConIdsByDevice(&b).isEmpty());
    EXPECT_EQ(manager.cusConIds(), QVector<QByteArray>{one.id()});
}

TEST_F(ManagerTest, DevicesWithoutSupportAreNotAsked)
{
    // The second argument gives this fake a device type that the manager does not ask for lists by
    // itself.
    FakeCusConDevice other(11_uid, 257_dti);
    install(other, one);
    devices.injectDevice(&other);
    manager.forceFullRescan();
    // Longer than the 20 ms rescan interval, so at least one rescan could have asked by then.
    QTest::qWait(30);
    EXPECT_EQ(listRequests(other), 0);
    // Naming the device explicitly gets it asked in spite of its type.
    manager.updateCusConListForDevices({&other});
    ASSERT_TRUE(waitFor([&] { return listRequests(other) == 1; }));
}

TEST_F(ManagerTest, BusyDeviceIsRetriedByTheBacklog)
{
    // Nine busy answers and then a proper one make 10 requests in all. Success also resets the
    // backlog count to 0.
    a.peer.busyAnswers[Zan::BasicHeader::MsgPresetList] = 9;
    QSignalSpy lists(&manager, &Manager::receivedListFromDevice);
    devices.injectDevice(&a);
    ASSERT_TRUE(waitFor([&] { return lists.count() == 1; }, 10000)) << log.text().toStdString();
    EXPECT_EQ(listRequests(a), 10);
    EXPECT_EQ(manager.backlogCount(&a), 0);
    EXPECT_NE(manager.cusConById(one.id()), nullptr);
}

TEST_F(ManagerTest, RetriesEndAfterTenTimeOutsAndSkipOfflineDevices)
{
    // Far more silent answers than the manager has attempts, so that its own limit ends the
    // retries.
    a.peer.silentAnswers[Zan::BasicHeader::MsgPresetList] = 100;
    devices.injectDevice(&a);
    ASSERT_TRUE(waitFor([&] { return manager.backlogCount(&a) == 3; }));
    a.status = QBitArray(1, false); // offline without telling: the rescan skips it
    const int asked = listRequests(a);
    // About four rescans pass. The offline device is neither asked nor charged with a failed
    // attempt, so its count stays at 3.
    QTest::qWait(80);
    EXPECT_EQ(listRequests(a), asked);
    EXPECT_EQ(manager.backlogCount(&a), 3);
    a.status = QBitArray(1, true);
    // The attempts made before the pause still count: the total stops at 10, not at 10 more. After
    // giving up, the device is no longer in the backlog.
    ASSERT_TRUE(waitFor([&] { return listRequests(a) == 10; }));
    QTest::qWait(80);
    EXPECT_EQ(listRequests(a), 10);
    EXPECT_EQ(manager.backlogCount(&a), 0);

    // A rejection for another reason leaves the backlog at once.
    FakeCusConDevice c(13_uid);
    // The fake rejects with this code wherever busyAnswers applies, so the 100 rejections below
    // are no longer busy answers. One request is sent and not repeated.
    c.peer.rejectionCode = Zan::DeviceError::BadRequest;
    c.peer.busyAnswers[Zan::BasicHeader::MsgPresetList] = 100;
    devices.injectDevice(&c);
    ASSERT_TRUE(waitFor([&] { return log.has(QtWarningMsg, {"CusConListRequest to", "failed:"}); }));
    QTest::qWait(80);
    EXPECT_EQ(listRequests(c), 1);
    EXPECT_EQ(manager.backlogCount(&c), 0);
}

TEST_F(ManagerTest, InconsistentListChangesNothing)
{
    // The device answers in two components, and component 1 gives a shorter list, so the two do
    // not agree. Such a list is dropped as a whole: no signal, no syncer and no retry.
    b.setComponents(2);
    b.peer.componentWithShortList = 1;
    QSignalSpy lists(&manager, &Manager::receivedListFromDevice);
    devices.injectDevice(&b);
    ASSERT_TRUE(waitFor([&] { return log.has(QtWarningMsg, {"Got inconsistent CusCon from"}); }))
        << log.text().toStdString();
    EXPECT_EQ(lists.count(), 0);
    EXPECT_TRUE(manager.cusConIds().isEmpty());
    EXPECT_EQ(manager.backlogCount(&b), 0);
}

TEST_F(ManagerTest, DestroyedDeviceLeavesTheBacklog)
{
    // Held by a unique_ptr so that the device can be destroyed in the middle of the test.
    auto c = std::make_unique<FakeCusConDevice>(13_uid);
    c->peer.silentAnswers[Zan::BasicHeader::MsgPresetList] = 100;
    devices.injectDevice(c.get());
    ASSERT_TRUE(waitFor([&] { return manager.backlogCount(c.get()) >= 1; }));
    // Kept as a key for the lookup after the device is destroyed; the lookup must work without
    // dereferencing it.
    const Zan::Device *gone = c.get();
    c.reset();
    EXPECT_EQ(manager.backlogCount(gone), 0);
    QTest::qWait(50); // the rescans find nothing to ask
}

// A destroyed device's controller list goes with it: the manager no longer names its controllers, and a
// later device under the same id starts with no list until its own is read.
TEST_F(ManagerTest, DestroyedDeviceTakesItsControllerListAlong)
{
    QSignalSpy lists(&manager, &Manager::receivedListFromDevice);
    devices.injectDevice(&a);
    auto c = std::make_unique<FakeCusConDevice>(13_uid);
    install(*c, two);
    devices.injectDevice(c.get());
    ASSERT_TRUE(waitFor([&] { return lists.count() == 2; }));
    QVector<QByteArray> both{one.id(), two.id()};
    std::sort(both.begin(), both.end());
    ASSERT_EQ(manager.cusConIds(), both);
    // The destroyed device was the only carrier of Two, so Two has to vanish at once, while One
    // stays because the first device has it.
    c.reset();
    EXPECT_EQ(manager.cusConIds(), QVector<QByteArray>{one.id()});
    // Has the same id but is not injected, so an entry kept under the id instead of the object
    // would show up here.
    FakeCusConDevice again(13_uid);
    EXPECT_TRUE(manager.cusConIdsByDevice(&again).isEmpty());
    EXPECT_EQ(manager.cusConIdsByDevice(&a), QVector<QByteArray>{one.id()});
}

} // namespace

namespace {

TEST_F(ManagerTest, ControllerNameValidator)
{
    Qel::Cus::NameValidator validator(&manager);
    QSignalSpy changed(&validator, &QValidator::changed);
    devices.injectDevice(&a);
    // The validator can reject a name as taken only once the manager knows the controller.
    ASSERT_TRUE(waitFor([&] { return manager.cusConById(one.id()) != nullptr; }));
    EXPECT_GE(changed.count(), 1);

    struct Case {
        QString name;
        QValidator::State state;
    };
    // An empty or taken name is Intermediate, so that typing can go on. Names are compared with
    // case, 31 characters is the longest length, and the euro sign, which Latin-1 lacks, is
    // refused while the u with diaeresis passes.
    const Case cases[] = {
        {QString(), QValidator::Intermediate},
        {QStringLiteral("One"), QValidator::Intermediate},
        {QStringLiteral("one"), QValidator::Acceptable},
        {QString(31, QLatin1Char('x')), QValidator::Acceptable},
        {QString(32, QLatin1Char('x')), QValidator::Invalid},
        {QStringLiteral("B\u00fchne"), QValidator::Acceptable},
        {QStringLiteral("Stage \u20ac"), QValidator::Invalid},
    };
    for (const Case &c : cases) {
        // validate() takes its text by non-const reference, so it gets a copy and the table stays
        // unchanged.
        QString input = c.name;
        int pos = 0;
        EXPECT_EQ(validator.validate(input, pos), c.state) << c.name.toStdString();
    }
    validator.setAllowReplace(QStringLiteral("One"));
    QString one = QStringLiteral("One");
    int pos = 0;
    EXPECT_EQ(validator.validate(one, pos), QValidator::Acceptable);

    // Runs of white space shrink to one space, the ends are trimmed and the rest is cut to 31
    // characters, which ends in the middle of "and". The euro sign falls behind the cut, so its
    // replacement by a question mark is tested separately below.
    QString pasted = QStringLiteral("  A   very\tlong   name   that goes on and on \u20ac ");
    validator.fixup(pasted);
    EXPECT_EQ(pasted, QStringLiteral("A very long name that goes on a"));
    QString euro = QStringLiteral("Stage \u20ac");
    validator.fixup(euro);
    EXPECT_EQ(euro, QStringLiteral("Stage ?"));
}

} // namespace
