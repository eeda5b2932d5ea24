/*
 * Drives a DeviceSyncer against fake devices that hold a controller's definition and values, and
 * checks what it reads, compares, sends and reports. Adding a device reads its definition, and
 * registering interest loads the values. Edits then change the local values, wait for the batch
 * interval and go out as value commands, which the fake peers record and apply to what they hold.
 * The states of the online devices combine into one total state, and values that differ between
 * them become conflicts, named by control position. Reads and commands run through the event loop,
 * so the tests wait for a state before they look at a peer.
 */
#include "qel/cuscon/devicesyncer.h"

#include "support/deviceids.h"
#include "zan/cuscon/tcusconinfo.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/cuscondef/tcusconinfowithname.h"

#include "support/fakecusconpeer.h"

#include "support/logcapture.h"
#include "support/waitfor.h"

#include "qel/devices/extensionrecords.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/deviceresourcestate.h"
#include "zan/common/lebytes.h"
#include "zan/device/devicedataextension.h"
#include "zan/preset/treetags.h"

#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace Qel::Cus;
using Zan::CusConCtlType;

namespace {

// A gain, a delay, a mute and an EQ of three bands, each on devices 7 and 9.
Zan::CusConDefinition stage()
{
    Zan::CusConDefinition def(QStringLiteral("Stage"), QColor(1, 2, 3));
    const std::pair<const char *, CusConCtlType> controls[] = {
        {"Main", CusConCtlType::Gain}, {"Time", CusConCtlType::Delay}, {"Kill", CusConCtlType::Mute},
        {"Tone", CusConCtlType::EqParametric}};
    // Counts along with the position, so gain, delay, mute and EQ sit on channels 0, 1, 2 and 3,
    // and a mix-up of positions shows up as a wrong channel.
    int channel = 0;
    for (const auto &c : controls) {
        Zan::CusConCtlDefinition control;
        control.name = c.first;
        control.type = c.second;
        // The two devices use different sides, so a check that looks at the wrong side of a device
        // cannot pass by chance.
        control.connections = {{7_uid, Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, channel}}, {9_uid, Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, channel}}};
        if (c.second == CusConCtlType::EqParametric)
            control.defaultValueEq = Zan::CusConEqValue::buildZeroEq(3);
        def.addControl(control);
        ++channel;
    }
    return def;
}

// Works on its own copy and replaces position 0, so the list must not be empty and its first
// control must be the gain, as in stage().
Zan::CusConValues withGain(Zan::CusConValues values, double dB)
{
    values.ctlValues[0].value = QVariant::fromValue(qMakePair(false, dB));
    return values;
}

// The device's resource-state record (tag 5) with the eight sets in record order: inputs controllable,
// gain overflow, delay overflow, biquad conflict, then the same for the outputs.
QByteArray resourceRecord(const std::array<quint64, 8> &sets)
{
    // Two leading bytes and eight sets of eight bytes make 2 + 8 * 8 = 66, the size that the
    // second byte also carries.
    QByteArray r(66, '\0');
    r[0] = 5;
    r[1] = 66;
    for (int i = 0; i < 8; ++i) {
        // Each 64-bit set is written as two 32-bit halves, the low one first. Set 5, the gain
        // overflow of the outputs, has its low half at byte 42 and its high half at byte 46.
        Zan::LeBytes::writeU32(r, 2 + 8 * i, quint32(sets[size_t(i)]));
        Zan::LeBytes::writeU32(r, 6 + 8 * i, quint32(sets[size_t(i)] >> 32));
    }
    return r;
}

// A value that holds no such pair reads as 0.0, the same as a gain of zero, so a zero result alone
// does not prove that values were loaded.
double gainOf(const Zan::CusConValues &values)
{
    return values.ctlValues.value(0).value.value<QPair<bool, double>>().second;
}

// Holds two devices that carry the same controller and a syncer that starts without any device. A
// test that wants other contents on a device installs them before it adds that device.
class DeviceSyncerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        def = stage();
        zero = def.buildZeroValues();
        install(a, def, zero);
        install(b, def, zero);
        // Held by a QPointer because some tests end with the syncer being destroyed on its own;
        // the pointer is then null, which those tests wait for and which TearDown can delete
        // without effect.
        syncer = new DeviceSyncer(Zan::tCusConInfoWithName(def.infoStruct(), def.displayNameLatin1()), nullptr, nullptr);
        syncer->setBatchIntervalMs(20);
    }
    // Runs before the members are destroyed, so the syncer goes while both devices still exist.
    void TearDown() override { delete syncer.data(); }

    // Both devices added, definitions read, interest registered and values loaded.
    void startInSyncOr(ValueState expected)
    {
        syncer->addDevice(&a);
        syncer->addDevice(&b);
        // A failed ASSERT leaves only this helper and the calling test carries on, so look at the
        // first failure reported.
        ASSERT_TRUE(waitFor([&] { return !syncer->isBusy(); }));
        syncer->registerInterest();
        syncer->registerInterest(); // a second observer reads nothing more
        ASSERT_TRUE(waitFor([&] { return syncer->valueState() == expected; })) << log.text().toStdString();
        ASSERT_EQ(a.peer.count(Zan::BasicHeader::MsgCusConValues), 1);
    }
    void startInSync() { startInSyncOr(ValueState::InSync); }

    Zan::CusConDefinition def;
    Zan::CusConValues zero;
    FakeCusConDevice a{7_uid};
    FakeCusConDevice b{9_uid};
    QPointer<DeviceSyncer> syncer;
    LogCapture log;
};

TEST_F(DeviceSyncerTest, DefinitionFromBothDevicesIsComplete)
{
    QSignalSpy discovered(syncer.data(), &DeviceSyncer::deviceDiscovered);
    syncer->addDevice(&a);
    ASSERT_TRUE(waitFor([&] { return !syncer->isBusy(); }));
    // Device 7 alone describes all the controls, but device 9, which they also name, has not been
    // read yet. That gives CtlsComplete, and Complete follows once b has been read.
    EXPECT_EQ(syncer->definitionState(), DefinitionState::CtlsComplete);
    syncer->addDevice(&b);
    syncer->addDevice(&b); // read again, no second discovery
    ASSERT_TRUE(waitFor([&] { return !syncer->isBusy(); }));
    EXPECT_EQ(discovered.count(), 2);
    EXPECT_EQ(syncer->definitionState(), DefinitionState::Complete);
    EXPECT_EQ(syncer->nCtls(), 4);
    EXPECT_EQ(syncer->definition().controls[3].defaultValueEq.nBands(), 3);
    // One connection for each device: reading b twice must not add its connections twice.
    EXPECT_EQ(syncer->definition().controls[0].connections.size(), 2u);

    // One of two devices offline gives PartiallyOffline, and the second one makes it Offline.
    b.setOnline(false);
    EXPECT_EQ(syncer->definitionState(), DefinitionState::PartiallyOffline);
    a.setOnline(false);
    EXPECT_EQ(syncer->definitionState(), DefinitionState::Offline);
}


// The value command's message data: 27-byte block and value bytes.
QList<QByteArray> valueCmds(const FakeCusConPeer &peer)
{
    // Keeps the order of arrival, which the tests rely on when they index into the result.
    QList<QByteArray> cmds;
    for (const Zan::DeviceCommand &cmd : peer.received)
        if (cmd.header->msgType() == Zan::BasicHeader::MsgCusConValue)
            cmds << cmd.header->msgData();
    return cmds;
}

TEST_F(DeviceSyncerTest, FirstAnswerDefinesLocalValuesAndDifferencesAreConflicts)
{
    Zan::CusConValues other = withGain(zero, -3.0);
    other.isBypass = true;
    other.ctlValues[1].isBypass = true; // a delay bypassed on b only
    // Replaces what SetUp put on b, before the syncer has read anything.
    install(b, def, other);
    QSignalSpy loaded(syncer.data(), &DeviceSyncer::valuesLoaded);
    startInSyncOr(ValueState::InSyncConflict);
    EXPECT_EQ(loaded.count(), 1);
    // Position 0 differs in its value and position 1 only in its bypass flag. The controller's own
    // bypass belongs to no control and has a special position.
    EXPECT_EQ(syncer->conflicts(), (QSet<int>{0, 1, AbstractCusCon::SpecialPosBypass}));
    EXPECT_TRUE(log.has(QtDebugMsg, {"has conflict:", "dB vs", "dB"})) << log.text().toStdString();
    const double local = gainOf(syncer->values());
    // Either device may answer first and so define the local gain, hence both values are accepted
    // here.
    EXPECT_TRUE(local == 0.0 || local == -3.0);
    EXPECT_EQ(gainOf(syncer->valuesOnDevice(&b)), -3.0);

    // Making b equal to a sends b the gain and the bypass, and nothing to a.
    syncer->triggerInterDeviceSync(&a);
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSync; })) << log.text().toStdString();
    EXPECT_EQ(gainOf(syncer->values()), 0.0);
    // Three commands for three differences: the gain, the bypassed delay and the controller
    // bypass. The mute and the EQ were equal and need none.
    EXPECT_EQ(valueCmds(b.peer).size(), 3);
    EXPECT_TRUE(valueCmds(a.peer).isEmpty());
    EXPECT_EQ(gainOf(b.peer.valuesOf(def.id())), 0.0);
    EXPECT_FALSE(b.peer.valuesOf(def.id()).isBypass);
    EXPECT_TRUE(syncer->conflicts().isEmpty());

    // Already equal: nothing is sent.
    syncer->triggerInterDeviceSync(&b);
    EXPECT_TRUE(log.has(QtWarningMsg, {"no commands were sent, 2 devices are online"})) << log.text().toStdString();
}

TEST_F(DeviceSyncerTest, MuteAndMeterPositionsNeverConflict)
{
    Zan::CusConValues other = zero;
    // The mute is the only difference between the devices, and the total state still has to reach
    // InSync without a conflict.
    other.ctlValues[2].value = QVariant::fromValue(Zan::CusConMuteValue::NotMuted);
    install(b, def, other);
    startInSync();
    EXPECT_TRUE(syncer->conflicts().isEmpty());
    // The local mute is the aggregate over the devices: unknown on a, not muted on b.
    EXPECT_EQ(syncer->values().ctlValues[2].value.value<Zan::CusConMuteValue>(), Zan::CusConMuteValue::NotMuted);
}

TEST_F(DeviceSyncerTest, ShorterValueListOnADeviceMakesEveryPositionAConflict)
{
    Zan::CusConValues shorter = zero;
    shorter.ctlValues.removeLast();
    install(b, def, shorter);
    install(a, def, zero);
    // a is loaded alone first, which fixes the local list at four values; the list of three from b
    // then has something to disagree with.
    syncer->addDevice(&a);
    ASSERT_TRUE(waitFor([&] { return !syncer->isBusy(); }));
    syncer->registerInterest();
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSync; }));
    // Interest is already registered, so adding the device is enough to have its values read as
    // well.
    syncer->addDevice(&b);
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSyncConflict; })) << log.text().toStdString();
    // Positions 0 to 2 hold equal values, yet they count too, because lists of different length
    // are not compared position by position.
    EXPECT_EQ(syncer->conflicts(), (QSet<int>{0, 1, 2, 3}));
    EXPECT_TRUE(log.has(QtWarningMsg, {"CusConValue size mismatch: 3 <-> 4"}));
}

TEST_F(DeviceSyncerTest, EditsAreBatchedPerPositionAndDevice)
{
    startInSync();
    // Longer than the interval from SetUp, so that the five edits below fall into one batch.
    syncer->setBatchIntervalMs(100);
    // Three edits of the same position become one command with the last value, -6.5. With the two
    // bypass edits that makes three commands for each device instead of five.
    for (double dB : {-1.0, -2.0, -6.5})
        syncer->setValue(0, QVariant::fromValue(qMakePair(false, dB)));
    syncer->setBypassCtl(1, true);
    syncer->setBypassCusCon(true);
    // The queued state shows at once, before the event loop has run and before anything is sent.
    EXPECT_EQ(syncer->valueState(), ValueState::CmdsQueued);
    EXPECT_TRUE(syncer->isBusy());
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSync && !syncer->isBusy(); }));
    for (FakeCusConDevice *device : {&a, &b}) {
        const QList<QByteArray> cmds = valueCmds(device->peer);
        ASSERT_EQ(cmds.size(), 3);
        // Byte 25 of the block is the control's position, so these checks also fix the order in
        // which the commands arrive.
        EXPECT_EQ(quint8(cmds[0][25]), 0);  // the gain first
        EXPECT_EQ(quint8(cmds[1][25]), 1);  // then the delay's bypass
        EXPECT_EQ(quint8(cmds[1][0]), 0x01);
        EXPECT_EQ(cmds[2].mid(0, 2), QByteArray("\x02\x00", 2)); // controller bypass last
        // The controller bypass belongs to no control, so position and type are both 0xFF.
        EXPECT_EQ(quint8(cmds[2][25]), 0xFF);
        EXPECT_EQ(quint8(cmds[2][26]), 0xFF);
        EXPECT_EQ(cmds[2].mid(27), QByteArray(1, '\x01'));
        const Zan::CusConValues there = device->peer.valuesOf(def.id());
        EXPECT_EQ(gainOf(there), -6.5);
        EXPECT_TRUE(there.isBypass);
        // The syncer's own record of the device must follow the command too, without another read.
        EXPECT_EQ(gainOf(syncer->valuesOnDevice(device)), -6.5);
    }
}

TEST_F(DeviceSyncerTest, ValueCommandIdField)
{
    // The id takes a fixed field of 23 bytes. An id of 23 bytes fills it with no terminator, and
    // "short" with its 5 bytes is followed by 18 zeros.
    struct Case {
        QByteArray id;
        QByteArray field;
    };
    const Case cases[] = {
        {QByteArray(23, 'x'), QByteArray(23, 'x')},
        {"short", QByteArray("short") + QByteArray(18, '\0')},
    };
    for (const Case &c : cases) {
        Zan::CusConDefinition d = def;
        d.setId(c.id);
        // Uses one of the ids named in the definition, so that the controls have connections on
        // this device.
        FakeCusConDevice device(7_uid);
        install(device, d, zero);
        DeviceSyncer s(Zan::tCusConInfoWithName(d.infoStruct(), d.displayNameLatin1()), nullptr, nullptr);
        s.setBatchIntervalMs(10);
        s.addDevice(&device);
        s.registerInterest();
        ASSERT_TRUE(waitFor([&] { return s.valueState() == ValueState::InSync; }));
        s.setValue(1, QVariant(480.0));
        ASSERT_TRUE(waitFor([&] { return !s.isBusy(); }));
        const QList<QByteArray> cmds = valueCmds(device.peer);
        ASSERT_EQ(cmds.size(), 1);
        // The field starts after two bytes and ends at byte 24, just before the position in byte
        // 25 and the type in byte 26. The value bytes begin at 27.
        EXPECT_EQ(cmds[0].mid(2, 23), c.field);
        EXPECT_EQ(quint8(cmds[0][26]), quint8(CusConCtlType::Delay));
        // Compared with the output of the device's own converter, so the test does not fix the
        // coding of a delay itself.
        EXPECT_EQ(cmds[0].mid(27), device.binaryConverter()->convertSingleValueToBinary(
                                       {CusConCtlType::Delay, QVariant(480.0), false}));
    }
}

TEST_F(DeviceSyncerTest, OfflineDeviceMissesTheBatchAndIsReadWhenBack)
{
    startInSync();
    b.setOnline(false);
    syncer->setValue(0, QVariant::fromValue(qMakePair(false, -4.0)));
    ASSERT_TRUE(waitFor([&] { return !syncer->isBusy(); }));
    // b missed the edit and is marked for it, although it is offline and was sent nothing.
    EXPECT_EQ(syncer->valueStateForDevice(&b), ValueState::OutOfSync);
    EXPECT_EQ(syncer->valueState(), ValueState::InSync); // b does not count while offline
    EXPECT_TRUE(valueCmds(b.peer).isEmpty());
    EXPECT_EQ(valueCmds(a.peer).size(), 1);

    b.setOnline(true); // read again: it still holds the old gain
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSyncConflict; })) << log.text().toStdString();
    // The edited gain of -4 on a meets the old gain on b. The difference is reported as a conflict
    // at position 0 and is not settled by sending the edit again.
    EXPECT_EQ(syncer->conflicts(), QSet<int>{0});
}

TEST_F(DeviceSyncerTest, FailingCommandAbortsTheOthers)
{
    startInSync();
    // Has b leave a value command unanswered, so the edit cannot be confirmed there.
    b.peer.silentAnswers[Zan::BasicHeader::MsgCusConValue] = 1;
    syncer->setValue(0, QVariant::fromValue(qMakePair(false, -4.0)));
    ASSERT_TRUE(waitFor([&] { return !syncer->isBusy(); }));
    // The failure on one online device is enough to take the total out of InSync.
    EXPECT_EQ(syncer->valueState(), ValueState::OutOfSync);
    EXPECT_TRUE(log.has(QtDebugMsg, {"cmd to", "FAILED, reason: 2"})) << log.text().toStdString();
}

TEST_F(DeviceSyncerTest, EditsWhileOutOfSyncAreSentOnceInSync)
{
    startInSync();
    // b comes back and is read again: the total is Syncing meanwhile.
    b.setOnline(false);
    b.setOnline(true);
    ASSERT_EQ(syncer->valueState(), ValueState::Syncing);
    syncer->setValue(0, QVariant::fromValue(qMakePair(false, -9.0)));
    // The edit is held while b is being read, so no command may have reached a at this point.
    EXPECT_FALSE(syncer->isBusy() && valueCmds(a.peer).size() > 0);
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSync && !syncer->isBusy(); }))
        << log.text().toStdString();
    for (FakeCusConDevice *device : {&a, &b})
        EXPECT_EQ(gainOf(device->peer.valuesOf(def.id())), -9.0);

    // A reload replaces the local values: an edit made meanwhile on the old ones is dropped.
    syncer->triggerValueReload();
    syncer->setBypassCusCon(true);
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSync && !syncer->isBusy(); }));
    // Longer than the batch interval of 20 ms, so a bypass that was still queued would have been
    // sent by now.
    QTest::qWait(30);
    EXPECT_FALSE(syncer->values().isBypass);
    EXPECT_FALSE(a.peer.valuesOf(def.id()).isBypass);
}

TEST_F(DeviceSyncerTest, NoDeviceOnlineIsOutOfSyncAndReleasesCallbacks)
{
    startInSync();
    a.setOnline(false);
    b.setOnline(false);
    EXPECT_EQ(syncer->valueState(), ValueState::OutOfSync);
    EXPECT_TRUE(syncer->conflicts().isEmpty());
    bool ran = false;
    // With no device online there is no attempt to wait for, so the callback runs inside the call
    // and needs no event loop.
    syncer->afterSyncAttempt([&] { ran = true; });
    EXPECT_TRUE(ran);

    // One device is enough: b stays offline and does not hold back the total.
    a.setOnline(true);
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSync; }));
    int calls = 0;
    syncer->triggerValueReload();
    syncer->afterSyncAttempt([&] { ++calls; });
    // A reload is under way, so this callback is kept until it ends and then runs once.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(waitFor([&] { return calls == 1; }));
}

TEST_F(DeviceSyncerTest, ReadFailureReasons)
{
    startInSync();
    // Three bytes that do not form a value list: the read itself is answered, but its content
    // cannot be used, which is what the reason below tells apart.
    a.peer.controllers[def.id()].values = QByteArray(3, '\x07'); // unreadable
    syncer->triggerValueReload();
    ASSERT_TRUE(waitFor([&] { return !syncer->isBusy(); }));
    EXPECT_EQ(syncer->valueStateForDevice(&a), ValueState::OutOfSync);
    EXPECT_EQ(syncer->syncLossReason(), SyncLossReason::UnreadableFormat);
    EXPECT_EQ(syncer->valueState(), ValueState::OutOfSync);
    install(a, def, zero);
    // Asks for a new attempt on the device that is out of sync, now that a holds readable values
    // again. Success also sets the reason back to Unknown.
    syncer->updateSyncLevel();
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSync; }));
    EXPECT_EQ(syncer->syncLossReason(), SyncLossReason::Unknown);
}

TEST_F(DeviceSyncerTest, MuteGoesByValueCommandToDevicesWithoutPresetAccess)
{
    startInSync();
    // This syncer was given no device manager, so neither device offers a preset to write and the
    // mute travels like the other values.
    syncer->setValue(2, QVariant::fromValue(Zan::CusConMuteValue::Muted));
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSync && !syncer->isBusy(); }));
    for (FakeCusConDevice *device : {&a, &b}) {
        ASSERT_EQ(valueCmds(device->peer).size(), 1);
        EXPECT_EQ(device->peer.valuesOf(def.id()).ctlValues[2].value.value<Zan::CusConMuteValue>(),
                  Zan::CusConMuteValue::Muted);
    }
}

TEST_F(DeviceSyncerTest, UncodableValueMarksTheDeviceOutOfSync)
{
    startInSync();
    // An EQ of 22 bands has no coded form here. The failure comes before sending, so the peer sees
    // no command and the device is out of sync all the same.
    syncer->setValue(3, QVariant::fromValue(Zan::CusConEqValue::buildZeroEq(22)));
    ASSERT_TRUE(waitFor([&] { return !syncer->isBusy(); }));
    EXPECT_EQ(syncer->valueStateForDevice(&a), ValueState::OutOfSync);
    EXPECT_EQ(syncer->valueState(), ValueState::OutOfSync);
    EXPECT_TRUE(valueCmds(a.peer).isEmpty());
}

TEST_F(DeviceSyncerTest, EraseWaitsForOfflineDevices)
{
    startInSync();
    b.setOnline(false);
    QSignalSpy state(syncer.data(), &DeviceSyncer::stateChanged);
    // False, because the erase cannot finish while b is offline. It starts on a nevertheless, and
    // the state stays BeingErased until b has been dealt with.
    EXPECT_FALSE(syncer->triggerErase());
    EXPECT_EQ(syncer->definitionState(), DefinitionState::BeingErased);
    ASSERT_TRUE(waitFor([&] { return !a.peer.controllers.contains(def.id()); }));
    QTest::qWait(20);
    // Checked with ASSERT because the next line goes through the pointer, which is null once the
    // syncer has gone.
    ASSERT_TRUE(syncer);
    EXPECT_EQ(syncer->definitionState(), DefinitionState::BeingErased); // b still carries it
    b.setOnline(true);
    // The return of b completes the erase, and the syncer then ends itself; the QPointer turning
    // null is the sign of that.
    ASSERT_TRUE(waitFor([&] { return !syncer; })) << log.text().toStdString();
    EXPECT_FALSE(b.peer.controllers.contains(def.id()));
    EXPECT_TRUE(log.has(QtDebugMsg, {"is exterminated"}));
}

TEST_F(DeviceSyncerTest, RemovingTheLastOnlineDeviceEndsTheSyncer)
{
    startInSync();
    b.setOnline(false);
    // What remains is b, which is offline, and that does not keep the syncer alive.
    syncer->removeDevice(&a);
    ASSERT_TRUE(waitFor([&] { return !syncer; }));
}

TEST_F(DeviceSyncerTest, DestroyedDeviceIsDropped)
{
    // Kept in a unique_ptr so that it can be destroyed in mid-test. Its id, 11, is not named in
    // the definition, yet it counts as a device of the syncer.
    auto c = std::make_unique<FakeCusConDevice>(11_uid);
    install(*c, def, zero);
    startInSync();
    syncer->addDevice(c.get());
    ASSERT_TRUE(waitFor([&] { return !syncer->isBusy(); }));
    EXPECT_EQ(syncer->devices().size(), 3);
    c.reset();
    // Checked without waiting: the device must be dropped while it is being destroyed, or the
    // syncer would keep a dangling pointer.
    EXPECT_EQ(syncer->devices().size(), 2);
    // A later edit must complete with the two devices left and not wait for the one that has gone.
    syncer->setValue(0, QVariant::fromValue(qMakePair(false, -1.0)));
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSync && !syncer->isBusy(); }));
}

TEST_F(DeviceSyncerTest, SabotageNeedsTheDeveloperSetting)
{
    startInSync();
    // Removes a value that may be stored on the machine, so that the result does not depend on
    // local settings.
    QSettings().remove(QStringLiteral("developer/cusConSabotage"));
    syncer->sabotage();
    QTest::qWait(10);
    EXPECT_TRUE(valueCmds(a.peer).isEmpty() && valueCmds(b.peer).isEmpty());
}

TEST_F(DeviceSyncerTest, OverflowPerControlFollowsTheResourceRecords)
{
    Qel::DeviceManager devices(nullptr, QHostAddress(QStringLiteral("127.0.0.1")));
    for (FakeCusConDevice *device : {&a, &b}) {
        // Gives each device a record with empty sets, which setRecord below then replaces.
        device->extension = Zan::DeviceDataExtension({resourceRecord({})});
        devices.injectDevice(device);
    }
    DeviceSyncer overflowing(Zan::tCusConInfoWithName(def.infoStruct(), def.displayNameLatin1()), &devices, nullptr);
    QSignalSpy overflowChanged(&overflowing, &DeviceSyncer::overflowStateChanged);
    overflowing.addDevice(&a);
    ASSERT_TRUE(waitFor([&] { return !overflowing.isBusy(); }));
    const auto setRecord = [&](FakeCusConDevice &device, const std::array<quint64, 8> &sets) {
        // Changing the bytes tells nobody, so the signal has to follow each replacement for the
        // syncer to look at the record again.
        Qel::replaceResourceStateBlock(device.extension, resourceRecord(sets), 0);
        emit device.deviceDataChanged(&device);
    };
    // Reported only once the definition is complete.
    setRecord(a, {0, 0, 0, 0, 0, 1u << 0, 0, 0});
    EXPECT_EQ(overflowChanged.count(), 0);
    overflowing.addDevice(&b);
    ASSERT_TRUE(waitFor([&] { return overflowing.definitionState() == DefinitionState::Complete; }));

    // Each control sits on output n of device 7 and input n of device 9 (n = its position).
    constexpr quint64 All = ~quint64(0);
    // The sets of a record are 0 to 3 for the inputs and 4 to 7 for the outputs. In the first case
    // set 5 has bit 0: a gain overflow on output 0 of device 7, where the gain sits, so the gain
    // reports a. In the second case bit 1 means output 1, where the delay sits, and a gain
    // overflow does not concern a delay, so nothing is reported.
    struct Case {
        const char *what;
        std::array<quint64, 8> onA;
        std::array<quint64, 8> onB;
        std::array<QSet<Zan::Device *>, 4> expected; // gain, delay, mute, EQ
    } cases[] = {
        {"gain overflow on the gain's output", {0, 0, 0, 0, 0, 1u << 0, 0, 0}, {}, {{{&a}, {}, {}, {}}}},
        {"gain overflow on another output", {0, 0, 0, 0, 0, 1u << 1, 0, 0}, {}, {}},
        {"delay overflow on the delay's input", {}, {0, 0, 1u << 1, 0, 0, 0, 0, 0}, {{{}, {&b}, {}, {}}}},
        {"overflow on the input side of device 7 only", {0, 1u << 0, 1u << 1, 1u << 3, 0, 0, 0, 0}, {}, {}},
        {"biquad conflict on the EQ's channels", {0, 0, 0, 0, 0, 0, 0, 1u << 3}, {0, 0, 0, 1u << 3, 0, 0, 0, 0},
         {{{}, {}, {}, {&a, &b}}}},
        {"every bit set: the mute is never reported", {All, All, All, All, All, All, All, All},
         {All, All, All, All, All, All, All, All}, {{{&a, &b}, {&a, &b}, {}, {&a, &b}}}},
    };
    for (const Case &c : cases) {
        // Clears both records so that no case inherits bits from the one before. The count is
        // taken afterwards, so the signals of the clearing are not included.
        setRecord(a, {});
        setRecord(b, {});
        const int before = overflowChanged.count();
        setRecord(a, c.onA);
        setRecord(b, c.onB);
        // At least one signal is expected even in the cases where no control is affected, because
        // the sets have changed.
        EXPECT_GE(overflowChanged.count(), before + 1) << c.what;
        for (int pos = 0; pos < 4; ++pos)
            EXPECT_EQ(overflowing.devicesWithOverflowForControl(pos), c.expected[size_t(pos)])
                << c.what << ", control " << pos;
    }
}

} // namespace
