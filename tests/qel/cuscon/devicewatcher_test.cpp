/*
 * Runs a DeviceWatcher against a fake device that carries two controllers and checks what it
 * reports for single output channels: summed gain, mute, delay and EQ bands. The fixture stores
 * definitions and values in the fake; a test then creates the watcher, injects the device into the
 * device manager and waits until the watcher has reached the state it needs. From there the
 * queries combine the definitions, which say what is connected where, with the values loaded from
 * the device. Bypass, missing values and a controller that leaves the device are tested as changes
 * to that path.
 */
#include "qel/cuscon/devicewatcher.h"

#include "qel/cuscon/controllereqs.h"
#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/manager.h"
#include "qel/sync/devicemanager.h"
#include "support/deviceids.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/response/serialfilter.h"

#include "support/fakecusconpeer.h"

#include "support/logcapture.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qel::Cus;
using Zan::CusConCtlType;

namespace {

const Zan::TIAddr Out0{Zan::DeviceTag, Zan::OutputTag, 0};
const Zan::TIAddr Out1{Zan::DeviceTag, Zan::OutputTag, 1};

struct Ctl {
    const char *name;
    CusConCtlType type;
    std::vector<Zan::TIAddr> channels; // on device 7
    // Read for EqParametric controls alone; the other types leave it at 0.
    int nBands = 0;
};

// Turns the short table into a definition whose controls keep the order of the table, so a
// control's position is also its index in ctlValues and in control addresses. A channel listed
// twice yields two connections, and the tests rely on both being kept.
Zan::CusConDefinition controller(const char *name, const std::vector<Ctl> &controls)
{
    Zan::CusConDefinition def(QString::fromLatin1(name), Qt::red);
    for (const Ctl &c : controls) {
        Zan::CusConCtlDefinition control;
        control.name = c.name;
        control.type = c.type;
        for (const Zan::TIAddr &channel : c.channels)
            control.connections.push_back({7_uid, channel});
        // The band number enters the definition here and nowhere else, so counts taken from
        // definitions alone depend on this default value.
        if (c.type == CusConCtlType::EqParametric)
            control.defaultValueEq = Zan::CusConEqValue::buildZeroEq(c.nBands);
        def.addControl(control);
    }
    return def;
}

// Builds n bell bands, all switched on. For n = 3 they sit at 1000, 2000 and 3000. The vector is
// handed over to the returned value through the unique_ptr.
Zan::CusConEqValue activeBands(int n)
{
    auto bands = std::make_unique<Zan::CusConEqValue::Bands>();
    for (int i = 0; i < n; ++i)
        bands->push_back({Zan::BiquadParam{1000.0 * (i + 1), Zan::EqBell, 1.0, 3.0}, true});
    return Zan::CusConEqValue(std::move(bands));
}

// Watchers are locals of the tests, so they are gone before the manager and the device they point
// to are destroyed.
class DeviceWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Gain 3 dB on output 0 twice, a mute on output 0 and 1, a delay of 100 on output 1, an EQ of 3 bands on
        // output 0 twice; a second controller with a bypassed gain of -10 dB and a 2-band EQ on output 0.
        first = controller("First", {{"g", CusConCtlType::Gain, {Out0, Out0}},
                                     {"m", CusConCtlType::Mute, {Out0, Out1}},
                                     {"d", CusConCtlType::Delay, {Out1}},
                                     {"e", CusConCtlType::EqParametric, {Out0, Out0}, 3}});
        // The indices below follow the control table above: 0 is "g", 1 is "m", 2 is "d" and 3 is
        // "e".
        Zan::CusConValues v = first.buildZeroValues();
        v.ctlValues[0].value = QVariant::fromValue(qMakePair(false, 3.0));
        v.ctlValues[1].value = QVariant::fromValue(Zan::CusConMuteValue::PartiallyMuted);
        v.ctlValues[2].value = QVariant(100.0);
        v.ctlValues[3].value = QVariant::fromValue(activeBands(3));
        install(device, first, v);
        second = controller("Second", {{"g", CusConCtlType::Gain, {Out0}},
                                       {"e", CusConCtlType::EqParametric, {Out0}, 2}});
        Zan::CusConValues w = second.buildZeroValues();
        w.ctlValues[0].value = QVariant::fromValue(qMakePair(true, -10.0));
        // If this gain were counted, output 0 would come to 3 + 3 - 10 = -4 dB instead of 6 dB.
        w.ctlValues[0].isBypass = true;
        w.ctlValues[1].value = QVariant::fromValue(activeBands(2));
        // Just the gain is bypassed, not the controller, so the two EQ bands still take effect.
        w.isBypass = false;
        install(device, second, w);
        secondValues = w;
    }

    Qel::DeviceManager devices{nullptr, QHostAddress(QStringLiteral("127.0.0.1"))};
    // Holds a pointer to devices and therefore has to be declared after it, which also means it is
    // destroyed first.
    Manager manager{&devices, nullptr};
    FakeCusConDevice device{7_uid};
    Zan::CusConDefinition first;
    Zan::CusConDefinition second;
    Zan::CusConValues secondValues;
    LogCapture log;
};

// The device is never injected here, so the watcher finds no controllers although SetUp has
// installed two on the fake. The queries then give neutral answers, and the filter is a null
// pointer rather than a filter without stages.
TEST_F(DeviceWatcherTest, WithoutControllers)
{
    DeviceWatcher watcher(&manager, &device);
    EXPECT_EQ(watcher.state(), DeviceWatcher::NoCusCons);
    EXPECT_EQ(watcher.cusConGainValueForChannel(Out0), qMakePair(false, 0.0));
    EXPECT_EQ(watcher.cusConDelay192ValueForChannel(Out0), 0);
    EXPECT_EQ(watcher.gainCtlOnChannel(Out0), 0);
    EXPECT_FALSE(watcher.hasDelayCtlOnChannel(Out0));
    EXPECT_EQ(watcher.buildCusConFilterForChannel(Out0), nullptr);
}

TEST_F(DeviceWatcherTest, ChannelQueriesAndState)
{
    DeviceWatcher watcher(&manager, &device);
    // Created before the device is injected, so that the first announcement of definitions is not
    // missed.
    QSignalSpy definitions(&watcher, &DeviceWatcher::cusConDefinitionsChanged);
    devices.injectDevice(&device);
    // The watcher's interest loads the values.
    ASSERT_TRUE(waitFor([&] { return watcher.state() == DeviceWatcher::InSync; })) << log.text().toStdString();
    EXPECT_GE(definitions.count(), 1);

    // Output 0 has four gain or mute connections, three from the first controller and one from the
    // second, yet the answer is 2, so connections are not counted singly. Output 1 gets its 1 from
    // the mute alone: a mute counts as a gain control here.
    EXPECT_EQ(watcher.gainCtlOnChannel(Out0), 2);
    EXPECT_EQ(watcher.gainCtlOnChannel(Out1), 1);
    EXPECT_TRUE(watcher.hasDelayCtlOnChannel(Out1));
    EXPECT_FALSE(watcher.hasDelayCtlOnChannel(Out0));
    // 2 x 3 dB; the partial mute does not mute; the bypassed gain of the second counts nothing.
    EXPECT_EQ(watcher.cusConGainValueForChannel(Out0), qMakePair(false, 6.0));
    EXPECT_EQ(watcher.cusConDelay192ValueForChannel(Out1), 100);
    // Three bands connected twice plus two from the second controller make 8.
    EXPECT_EQ(watcher.nCusConEqsOnChannel(Out0), 2 * 3 + 2);
    EXPECT_EQ(watcher.cusConEqsForChannel(Out0).size(), 8);
    auto filter = watcher.buildCusConFilterForChannel(Out0);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->stages().size(), 8u);

    const QByteArray id = first.id();
    // An address is a controller id with a control index. Index 2 is the delay, which is connected
    // to output 1 and so does not relate to output 0.
    EXPECT_TRUE(watcher.doesAddrRelateToGainOnChannel({id, 1}, Out1));  // the mute
    EXPECT_FALSE(watcher.doesAddrRelateToDelayOnChannel({id, 2}, Out0));
    // Index -1 stands for the controller as a whole, which has an EQ on output 0. Index 9 lies
    // beyond the four controls, and an unknown id matches nothing even with -1.
    EXPECT_TRUE(watcher.doesAddrRelateToEqOnChannel({id, -1}, Out0));
    EXPECT_FALSE(watcher.doesAddrRelateToEqOnChannel({id, 9}, Out0));
    EXPECT_FALSE(watcher.doesAddrRelateToGainOnChannel({"unknown", -1}, Out0));

    // Bypassing the second controller as a whole: its bands come inactive and leave the filter.
    DeviceSyncer *syncer = manager.cusConById(second.id());
    syncer->setBypassCusCon(true);
    // The bypass has to show up in the values held for the device before the queries can be
    // compared.
    ASSERT_TRUE(waitFor([&] { return syncer->valuesOnDevice(&device).isBypass; }));
    // Bypassed bands stay in the list, so it still has 8 entries, while the filter takes the
    // active ones: 8 - 2 = 6.
    EXPECT_EQ(watcher.cusConEqsForChannel(Out0).size(), 8);
    EXPECT_EQ(watcher.buildCusConFilterForChannel(Out0)->stages().size(), 6u);
}

TEST_F(DeviceWatcherTest, FullMuteMutesTheChannel)
{
    Zan::CusConValues v = first.buildZeroValues();
    v.ctlValues[1].value = QVariant::fromValue(Zan::CusConMuteValue::Muted);
    v.ctlValues[3].value = QVariant::fromValue(activeBands(3));
    // Replaces the values SetUp stored for the first controller, and has to do so before the
    // device is injected and read. Unlike the partial mute, a full one sets the first member of
    // the channel's gain pair.
    install(device, first, v);
    DeviceWatcher watcher(&manager, &device);
    devices.injectDevice(&device);
    ASSERT_TRUE(waitFor([&] { return watcher.state() == DeviceWatcher::InSync; }));
    EXPECT_TRUE(watcher.cusConGainValueForChannel(Out1).first);
}

TEST_F(DeviceWatcherTest, ControllerWithoutValuesIsSkippedByTheEqQuery)
{
    // Leaves up to 100 value requests unanswered, so the definitions arrive but their values do
    // not, and the watcher ends up Broken.
    device.peer.silentAnswers[Zan::BasicHeader::MsgCusConValues] = 100;
    DeviceWatcher watcher(&manager, &device);
    devices.injectDevice(&device);
    // The state may turn Broken before the second definition has been read on a loaded machine.
    ASSERT_TRUE(waitFor([&] { return watcher.state() == DeviceWatcher::Broken && watcher.nCusConEqsOnChannel(Out0) == 8; }));
    EXPECT_TRUE(watcher.cusConEqsForChannel(Out0).isEmpty()); // counted from the definitions, none with values

    // Once the second controller's values are known its bands count; the first's count only once its
    // own values have come too (its retry may answer first when the machine is slow).
    device.peer.silentAnswers.clear();
    manager.cusConById(second.id())->triggerValueReload();
    ASSERT_TRUE(waitFor([&] { return !manager.cusConById(second.id())->valuesOnDevice(&device).ctlValues.isEmpty(); }));
    // Read directly before the query, with no event processing in between, so that both see the
    // same state.
    const bool firstKnown = !manager.cusConById(first.id())->valuesOnDevice(&device).ctlValues.isEmpty();
    EXPECT_EQ(watcher.cusConEqsForChannel(Out0).size(), firstKnown ? 8 : 2);
}

TEST_F(DeviceWatcherTest, LeavingTheListWithdrawsInterest)
{
    DeviceWatcher watcher(&manager, &device);
    devices.injectDevice(&device);
    ASSERT_TRUE(waitFor([&] { return watcher.state() == DeviceWatcher::InSync; }));
    // Created after the first sync, so it counts just the change caused below.
    QSignalSpy definitions(&watcher, &DeviceWatcher::cusConDefinitionsChanged);
    // The controller has to be gone before the signal is sent, because the signal makes the
    // manager read the list again. Of the 8 bands, the 6 of the first controller remain.
    device.peer.controllers.remove(second.id());
    emit device.cusConListChangePossible();
    ASSERT_TRUE(waitFor([&] { return definitions.count() >= 1; }));
    EXPECT_EQ(watcher.nCusConEqsOnChannel(Out0), 6);
}

// Calls the counting function directly on a list of controls, without manager, watcher or values.
// Three bands over two connections give 6, and the gain control adds nothing.
TEST(ControllerEqCount, ChannelConnectedTwiceCountsTwice)
{
    FakeCusConDevice device(7_uid);
    const Zan::CusConDefinition def = controller("x", {{"e", CusConCtlType::EqParametric, {Out0, Out0}, 3},
                                                      {"g", CusConCtlType::Gain, {Out0}}});
    EXPECT_EQ(nCusConEqsOnDeviceChannelInDefs(def.controls, &device, Out0), 6);
    EXPECT_EQ(nCusConEqsOnDeviceChannelInDefs(def.controls, &device, Out1), 0);
}

} // namespace
