/*
 * Sends encoded commands to the Jov and Amp2 mock devices and checks how they install, list, read,
 * change and erase controllers. The helpers at the top build a device of each kind, a
 * three-control controller called "stage", and readers for preset values and the resource-state
 * record. The MockCusConTest suite runs the same exchange on both kinds, while the two later
 * suites cover what differs between them. Tests install a controller first, then transfer values
 * by control position, and compare the stored values, the patched preset and the live preset. A
 * refusal code of 0 is taken as acceptance throughout.
 */
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "support/deviceids.h"

#include "cusconcommands.h"
#include "support/jovdevicefixture.h"
#include "qel/devices/extensionrecords.h"
#include "qel/preset/logicalchannels.h"
#include "support/hexbytes.h"
#include "support/logcapture.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/cuscondef/tcusconinfowithname.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/live/livecommand.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <functional>

using Zan::BasicHeader;
using Zan::CusConCtlType;
using Zan::CusConMuteValue;
using namespace MockCommands;
using namespace CusConCommands;

namespace {

// Controls in a definition carry the uid of their target device, so each definition is built with
// the same uid as the device it is installed on.
constexpr Zan::DeviceUniqueId JovUid{0xFFFF0000};
constexpr Zan::DeviceUniqueId Amp2Uid{0xFFFF0001};

// Builds an Amp2 device with a preset already in place. Passing null selects the empty preset;
// otherwise the caller's preset is used and stays owned by the caller.
std::unique_ptr<Qel::Amp2MockDevice> amp2(const Zan::DPreset *live = nullptr)
{
    Zan::tDeviceData r;
    r.typeId = 176_dti;
    r.firmwareVersion = 0x00090A00;
    r.vendorId = Zan::VendorId(1);
    auto made = std::make_unique<Qel::Amp2MockDevice>(Zan::DeviceData(r), projectTestRepository(), Amp2Uid, false);
    std::unique_ptr<Zan::DPreset> empty(Qel::Amp2::buildEmptyPreset(projectTestRepository(), DAGlobalBin::SpecVYK260K));
    made->setLivePreset(live ? live : empty.get());
    return made;
}

// One row for each device family, letting a test body run unchanged on both. make builds a new
// device on every call, so installed controllers do not carry over from one use to the next.
struct DeviceKind
{
    const char *name;
    Zan::DeviceUniqueId uid;
    std::function<std::unique_ptr<Zan::MockDevice>()> make;
};

const DeviceKind Kinds[] = {
    {"Jov", JovUid, [] { return std::unique_ptr<Zan::MockDevice>(JovDeviceFixture::device(JovUid)); }},
    {"Amp2", Amp2Uid, [] { return std::unique_ptr<Zan::MockDevice>(amp2()); }},
};

// A gain and a delay on input 0, a mute on input 1.
Zan::CusConDefinition stage(Zan::DeviceUniqueId uid, const QByteArray &id = "stage")
{
    // List order fixes the positions that transfers address: 0 is the gain, 1 the delay and 2 the
    // mute. Position 3 is therefore the first invalid one.
    return controller(id, QStringLiteral("Stage"),
                      {control("Level", CusConCtlType::Gain, uid, {QStringLiteral("/device/input[0]")}),
                       control("Time", CusConCtlType::Delay, uid, {QStringLiteral("/device/input[0]")}),
                       control("Kill", CusConCtlType::Mute, uid, {QStringLiteral("/device/input[1]")})});
}

// Expected bytes of one entry in the list answer, built from the definition itself so that tests
// can append entries to the list's leading four bytes.
QByteArray listRecord(const Zan::CusConDefinition &def)
{
    return Zan::tCusConInfoWithName(def.infoStruct(), def.displayNameLatin1()).toByteArray();
}

// Fetches the live preset as the device sends it, from slot 255. Comparing two such images shows a
// change anywhere in the preset, not just in the fields a test thinks of.
QByteArray liveImage(Zan::MockDevice &dev)
{
    return answer(dev, command(BasicHeader::MsgPreset, true, word(0, 0, 255, 0))).payload;
}

QVariant valueAt(const Zan::DPreset *preset, const char *address)
{
    return preset->readValue(Zan::TIAddr::fromString(QString::fromLatin1(address)));
}

// The address must name an existing item, because the lookup result is dereferenced directly. The
// change affects only the preset passed in; a device sees it once that preset is handed to
// setLivePreset.
void setValueAt(Zan::DPreset *preset, const char *address, const QVariant &value)
{
    preset->itemForAddress(Zan::TIAddr::fromString(QString::fromLatin1(address)))->setData(value);
}

// Bit set k (0-7) of the resource-state record.
quint64 resourceSet(const Zan::MockDevice &dev, int k)
{
    // The record is 66 bytes long: 2 leading bytes and eight sets of 8 bytes each. Set 1, for
    // example, occupies bytes 10 to 17.
    const QByteArray record = Qel::readExtensionRecord(dev.deviceDataExtension(), 0, 5, 66);
    quint64 set = 0;
    // The sets are stored with the lowest byte first, so the loop starts at the highest byte and
    // shifts it up. Bytes 04 00 00 00 00 00 00 00 give 0x4, which is bit 2.
    for (int b = 7; b >= 0; --b)
        set = (set << 8) | quint8(record.at(2 + 8 * k + b));
    return set;
}

} // namespace

// Follows a controller from installation through reading to removal, with two controllers stored
// at once so that removing one can be seen to leave the other.
TEST(MockCusConTest, listDefinitionAndValuesReadBack)
{
    for (const DeviceKind &kind : Kinds) {
        SCOPED_TRACE(kind.name);
        auto dev = kind.make();
        // An empty store still answers with these four bytes. Entries follow them, and the four
        // bytes stay the same however many entries there are.
        EXPECT_EQ(answer(*dev, readList()).payload, hex("02000000"));

        const Zan::CusConDefinition b = stage(kind.uid, "b-stage");
        const Zan::CusConDefinition a = controller("a-side", QStringLiteral("A side with a name of 32 chars!!"),
                                                   {control("Main", CusConCtlType::Gain, kind.uid,
                                                            {QStringLiteral("/device/input[1]")})});
        // "b-stage" goes in before "a-side", so the order of installation cannot produce the list
        // order expected below.
        EXPECT_EQ(refusal(*dev, install(b, kind.uid)), 0);
        EXPECT_EQ(refusal(*dev, install(a, kind.uid)), 0);

        // In id order; a name of 32 characters has no terminating zero.
        EXPECT_EQ(answer(*dev, readList()).payload, hex("02000000") + listRecord(a) + listRecord(b));

        const Answer definition = answer(*dev, readDefinition("b-stage"));
        EXPECT_EQ(definition.header.msgType(), 13);
        // The answer's header data has the same layout as an install request: two zero bytes, then
        // the info structure.
        EXPECT_EQ(definition.header.msgData(), QByteArray(2, '\0') + infoBytes(b.infoStruct()));
        EXPECT_EQ(definition.payload, b.dataForDevice(kind.uid, converter()));

        // No value has been transferred yet, so a new controller has to report the zero values
        // derived from its own definition.
        EXPECT_EQ(answer(*dev, readValues("b-stage")).payload,
                  converter().convertCusConValuesToBinaryPlusHeader(b.buildZeroValues()));

        EXPECT_EQ(refusal(*dev, erase("a-side")), 0);
        EXPECT_EQ(answer(*dev, readList()).payload, hex("02000000") + listRecord(b));
    }
}

// Runs every case against a fresh device that holds "stage", and checks that the answer code is
// right and that list, values and live preset are byte for byte what they were. Two cases are
// reads of unknown ids, which fail in the same way.
TEST(MockCusConTest, refusalsLeaveTheStoreAndTheLivePresetAsTheyWere)
{
    // Encodes the value with the same type that the transfer names, so the bytes suit that type
    // and the refusal has to come from the id, position, type or flags under test.
    const auto withValue = [](QByteArray id, quint8 position, CusConCtlType type, const QVariant &value, quint8 flags = 0) {
        return transfer(id, position, type, valueBytes(type, value), flags);
    };
    // Count and types match the three controls of "stage", which leaves the mute state as the only
    // reason to refuse these values.
    Zan::CusConValues partlyMuted;
    partlyMuted.ctlValues = {{CusConCtlType::Gain, gain(false, 1.0), false},
                             {CusConCtlType::Delay, QVariant(0), false},
                             {CusConCtlType::Mute, mute(CusConMuteValue::PartiallyMuted), false}};
    // One value for three controls. It is also sent to an unknown id, where the expected code is 2
    // and not 1: the missing id decides the answer before the count does.
    Zan::CusConValues tooFew;
    tooFew.ctlValues = {{CusConCtlType::Gain, gain(false, 1.0), false}};

    // In these cases 2 stands for an id or control that does not match and for a value too short
    // for its type, 1 for requests whose size, flags or data are not accepted, and 5 for the
    // unterminated id.
    struct Case
    {
        const char *name;
        std::function<Zan::DeviceCommand(Zan::DeviceUniqueId uid)> cmd;
        int code;
    };
    const Case cases[] = {
        {"install under a stored id", [](Zan::DeviceUniqueId uid) { return install(stage(uid), uid); }, 2},
        {"short definition request", [](Zan::DeviceUniqueId) {
             // The id "other" is not stored, so the refusal cannot be the duplicate-id one, which
             // has code 2.
             return command(BasicHeader::MsgCusConDefinition, false, request("other").left(33), hex("00"));
         }, 1},
        {"name distance 31", [](Zan::DeviceUniqueId uid) {
             const Zan::CusConDefinition def = stage(uid, "other");
             Zan::tCusConInfo info = def.infoStruct();
             // Definition data and id are valid here; only the name distance is altered.
             info.setTrailerSize(31);
             return command(BasicHeader::MsgCusConDefinition, false, QByteArray(2, '\0') + infoBytes(info),
                            def.dataForDevice(uid, converter()));
         }, 1},
        {"name distance beyond the data", [](Zan::DeviceUniqueId) {
             Zan::tCusConInfo info;
             info.setId("other");
             // The distance is 36 but just 35 bytes follow, so counting back from the end would
             // land one byte before the data begins.
             info.setTrailerSize(36);
             return command(BasicHeader::MsgCusConDefinition, false, QByteArray(2, '\0') + infoBytes(info),
                            QByteArray(35, 'x'));
         }, 1},
        {"definition data that do not read", [](Zan::DeviceUniqueId) {
             Zan::tCusConInfo info;
             info.setId("other");
             // Here the distance fits: of 40 bytes, 36 belong to the trailer and 4 remain for the
             // definition. The refusal must come from reading those 4 bytes.
             info.setTrailerSize(36);
             return command(BasicHeader::MsgCusConDefinition, false, QByteArray(2, '\0') + infoBytes(info),
                            QByteArray(4, 'x') + QByteArray(36, 'y'));
         }, 1},
        {"id without terminator", [](Zan::DeviceUniqueId) {
             QByteArray record = request("x");
             // Fills bytes 9 to 31 of the record so that no zero byte is left to end the id. The
             // answer differs from the 2 that a well-formed but unknown id gets.
             record.replace(9, 23, QByteArray(23, 'i'));
             return command(BasicHeader::MsgEraseCusCon, false, record);
         }, 5},
        {"definition read of an unknown id", [](Zan::DeviceUniqueId) { return readDefinition("nobody"); }, 2},
        {"values read of an unknown id", [](Zan::DeviceUniqueId) { return readValues("nobody"); }, 2},
        {"erase of an unknown id", [](Zan::DeviceUniqueId) { return erase("nobody"); }, 2},
        {"short erase request", [](Zan::DeviceUniqueId) { return command(BasicHeader::MsgEraseCusCon, false, request("stage").left(20)); }, 1},
        {"short values request", [](Zan::DeviceUniqueId) { return command(BasicHeader::MsgCusConValues, true, request("stage").left(33)); }, 1},
        {"value transfer of 26 bytes", [](Zan::DeviceUniqueId) {
             return command(BasicHeader::MsgCusConValue, false, QByteArray(26, '\0'));
         }, 1},
        {"value transfer to an unknown id", [&](Zan::DeviceUniqueId) { return withValue("nobody", 0, CusConCtlType::Gain, gain(false, 1)); }, 2},
        {"control position 3 of three", [&](Zan::DeviceUniqueId) { return withValue("stage", 3, CusConCtlType::Gain, gain(false, 1)); }, 2},
        {"control type mismatch", [&](Zan::DeviceUniqueId) { return withValue("stage", 0, CusConCtlType::Delay, QVariant(4)); }, 2},
        {"value cut short", [](Zan::DeviceUniqueId) { return transfer("stage", 0, CusConCtlType::Gain, hex("00")); }, 2},
        {"controller bypass without its byte", [](Zan::DeviceUniqueId) {
             // With flag 0x02 the payload is the bypass state of the whole controller, one byte,
             // instead of a control value. An empty payload gives 1, whereas a gain value cut
             // short without the flag gives 2.
             return transfer("stage", 0, CusConCtlType::Gain, QByteArray(), 0x02);
         }, 1},
        {"flag bit 2 on a value transfer", [&](Zan::DeviceUniqueId) { return withValue("stage", 0, CusConCtlType::Gain, gain(false, 1), 0x04); }, 1},
        {"flag bit 1 on the values", [](Zan::DeviceUniqueId) { return command(BasicHeader::MsgCusConValues, true, request("stage", 0x02)); }, 1},
        {"flag on an erase", [](Zan::DeviceUniqueId) { return command(BasicHeader::MsgEraseCusCon, false, request("stage", 0x01)); }, 1},
        {"values that set a mute", [&](Zan::DeviceUniqueId) { return writeValues("stage", partlyMuted); }, 1},
        {"values that do not fit the controls", [&](Zan::DeviceUniqueId) { return writeValues("stage", tooFew); }, 1},
        {"values that do not decode", [](Zan::DeviceUniqueId) {
             return command(BasicHeader::MsgCusConValues, false, request("stage"), hex("0000ff"));
         }, 1},
        {"values for an unknown id", [&](Zan::DeviceUniqueId) { return writeValues("nobody", tooFew); }, 2},
    };
    for (const DeviceKind &kind : Kinds) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            auto dev = kind.make();
            ASSERT_EQ(refusal(*dev, install(stage(kind.uid), kind.uid)), 0);
            // The three snapshots are taken after the installation, so they include "stage" and
            // would show it being lost or altered as well as something being added.
            const QByteArray list = answer(*dev, readList()).payload;
            const QByteArray values = answer(*dev, readValues("stage")).payload;
            const QByteArray live = liveImage(*dev);
            LogCapture quiet;
            EXPECT_EQ(refusal(*dev, c.cmd(kind.uid)), c.code);
            EXPECT_EQ(answer(*dev, readList()).payload, list);
            EXPECT_EQ(answer(*dev, readValues("stage")).payload, values);
            EXPECT_EQ(liveImage(*dev), live);
        }
    }
}

// Checks that transfers and a full write end up in the controller's stored values, and that
// transfers leave the live preset untouched while the controller is installed.
TEST(MockCusConTest, valueTransfersAndTheControllerBypassAreStored)
{
    for (const DeviceKind &kind : Kinds) {
        SCOPED_TRACE(kind.name);
        auto dev = kind.make();
        ASSERT_EQ(refusal(*dev, install(stage(kind.uid), kind.uid)), 0);
        const QByteArray live = liveImage(*dev);

        // The Jov module takes both flag bits on a value transfer, as the Amp2 device does.
        EXPECT_EQ(refusal(*dev, transfer("stage", 0, CusConCtlType::Gain, valueBytes(CusConCtlType::Gain, gain(false, 4.5)))), 0);
        // Flag 0x01 bypasses this one control and still stores the value sent with it: control 1
        // reads back as both 40 and bypassed.
        EXPECT_EQ(refusal(*dev, transfer("stage", 1, CusConCtlType::Delay, valueBytes(CusConCtlType::Delay, QVariant(40)), 0x01)), 0);
        // This sets the bypass of the whole controller. Position 0 and the gain type are sent
        // along, but the byte is not stored as a gain: control 0 must still read 4.5 and not be
        // bypassed itself.
        EXPECT_EQ(refusal(*dev, transfer("stage", 0, CusConCtlType::Gain, hex("01"), 0x02)), 0);

        const std::optional<Zan::CusConValues> values =
            converter().buildCusConValuesFromBinaryPlusHeader(answer(*dev, readValues("stage")).payload);
        // The lines below dereference the optional and index three controls, so a failure here or
        // in the size check has to end the test.
        ASSERT_TRUE(values);
        EXPECT_TRUE(values->isBypass);
        ASSERT_EQ(values->ctlValues.size(), 3);
        // The extra parentheses keep the comma in QPair<bool, double> from being taken as a
        // separator between macro arguments.
        EXPECT_DOUBLE_EQ((values->ctlValues.at(0).value.value<QPair<bool, double>>().second), 4.5);
        EXPECT_FALSE(values->ctlValues.at(0).isBypass);
        EXPECT_EQ(values->ctlValues.at(1).value.toInt(), 40);
        EXPECT_TRUE(values->ctlValues.at(1).isBypass);
        // Installed controllers leave the live preset alone.
        EXPECT_EQ(liveImage(*dev), live);

        // Writing all values (the Jov module once answered this as a read).
        Zan::CusConValues written = stage(kind.uid).buildZeroValues();
        written.ctlValues[0].value = gain(true, -6.0);
        EXPECT_EQ(refusal(*dev, writeValues("stage", written)), 0);
        // The whole answer must equal what was written, so the earlier 4.5, 40 and both bypasses
        // may survive only where the written values contain them.
        EXPECT_EQ(answer(*dev, readValues("stage")).payload, converter().convertCusConValuesToBinaryPlusHeader(written));
    }
}

// Follows one controller through three views: the resource-state record, the patched preset that
// combines it with the live preset, and the live preset itself, which changes only on erase.
TEST(JovMockDeviceCusConTest, controllersCountInTheResourceStateAndLandInTheLivePresetWhenErased)
{
    auto dev = JovDeviceFixture::device(JovUid);
    std::unique_ptr<Zan::DPreset> live = dev->getLivePresetClone();
    // The base gain of 10 is chosen so that the controller's 15 goes past the input's upper limit
    // of 20.
    setValueAt(live.get(), "/device/input[0]/gain", 10.0);
    dev->setLivePreset(live.get());
    const Zan::CusConDefinition def =
        controller("mix", QStringLiteral("Mix"),
                   {control("Level", CusConCtlType::Gain, JovUid, {QStringLiteral("/device/input[0]")}),
                    control("Time", CusConCtlType::Delay, JovUid,
                            {QStringLiteral("/device/input[0]"), QStringLiteral("/device/output[0]")})});
    ASSERT_EQ(refusal(*dev, install(def, JovUid)), 0);
    ASSERT_EQ(refusal(*dev, transfer("mix", 0, CusConCtlType::Gain, valueBytes(CusConCtlType::Gain, gain(false, 15.0)))), 0);
    ASSERT_EQ(refusal(*dev, transfer("mix", 1, CusConCtlType::Delay, valueBytes(CusConCtlType::Delay, QVariant(10)))), 0);

    // 10 + 15 dB is beyond the input's range: gain overflow of input 0, live preset untouched.
    EXPECT_EQ(resourceSet(*dev, 1), 0x1u);
    EXPECT_DOUBLE_EQ(valueAt(dev->getLivePresetClone().get(), "/device/input[0]/gain").toDouble(), 10.0);
    // The patched preset holds the plain sum, 10 + 15 = 25, without clamping. That is what makes
    // the overflow visible in the resource state.
    const std::unique_ptr<Zan::DPreset> patched = dev->buildCusConPatchedPreset();
    EXPECT_DOUBLE_EQ(valueAt(patched.get(), "/device/input[0]/gain").toDouble(), 25.0);
    // A delay of 10 at 192 kHz is 2 samples here; outputs take it before and after the FIR.
    EXPECT_EQ(valueAt(patched.get(), "/device/input[0]/delay").toInt(), 2);
    EXPECT_EQ(valueAt(patched.get(), "/device/output[0]/delay").toInt(), 2);
    EXPECT_EQ(valueAt(patched.get(), "/device/output[0]/post-fir-delay").toInt(), 2);

    // Erasing moves the controller's effect into the live preset. The sum of 25 is limited to 20
    // on the way, and with a gain in range the overflow bit clears.
    ASSERT_EQ(refusal(*dev, erase("mix")), 0);
    const std::unique_ptr<Zan::DPreset> after = dev->getLivePresetClone();
    EXPECT_DOUBLE_EQ(valueAt(after.get(), "/device/input[0]/gain").toDouble(), 20.0); // clamped
    EXPECT_EQ(valueAt(after.get(), "/device/output[0]/post-fir-delay").toInt(), 2);
    EXPECT_EQ(resourceSet(*dev, 1), 0u);
    // The live slot holds what the device plays.
    const std::unique_ptr<Zan::DPreset> stored = projectTestRepository()->binaryConverter()->buildPresetFromBinary(
        dev->responsePreset(Zan::PresetInfoList::Index(255, false, 0)));
    EXPECT_DOUBLE_EQ(valueAt(stored.get(), "/device/input[0]/gain").toDouble(), 20.0);
}

// Sends each mute state to a device of its own. The Jov device accepts all four, unlike the Amp2
// device, which refuses the partly muted state and the one without a state.
TEST(JovMockDeviceCusConTest, onlyAMutedControlMutes)
{
    struct Case
    {
        CusConMuteValue value;
        bool muted;
    };
    // Partly muted and no state once muted the channel: the value was read as a boolean.
    const Case cases[] = {
        {CusConMuteValue::NotMuted, false},
        {CusConMuteValue::Muted, true},
        {CusConMuteValue::PartiallyMuted, false},
        {CusConMuteValue::NoState, false},
    };
    const Zan::CusConDefinition kill = controller(
        "kill", QStringLiteral("Kill"), {control("Kill", CusConCtlType::Mute, JovUid, {QStringLiteral("/device/input[0]")})});
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.value));
        auto dev = JovDeviceFixture::device(JovUid);
        ASSERT_EQ(refusal(*dev, install(kill, JovUid)), 0);
        ASSERT_EQ(refusal(*dev, transfer("kill", 0, CusConCtlType::Mute, valueBytes(CusConCtlType::Mute, mute(c.value)))), 0);
        // Read from the patched preset, because the controller is still installed and its mute has
        // not been moved to the live preset.
        EXPECT_EQ(valueAt(dev->buildCusConPatchedPreset().get(), "/device/input[0]/mute").toBool(), c.muted);
    }
}

// Covers both levels of bypass: first a single control, compared with the same value applied, then
// the whole controller, including what is left after it is erased.
TEST(JovMockDeviceCusConTest, bypassedControlsAndControllersAreNotApplied)
{
    struct Case
    {
        const char *name;
        quint8 flags;
        QByteArray value;
        // Expected input gain in the patched preset. The device's own gain is 0 here, so the
        // number equals what the control contributes.
        double gainDb;
    };
    const Case cases[] = {
        {"applied", 0x00, valueBytes(CusConCtlType::Gain, gain(false, 5.0)), 5.0},
        {"control bypassed", 0x01, valueBytes(CusConCtlType::Gain, gain(false, 5.0)), 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dev = JovDeviceFixture::device(JovUid);
        ASSERT_EQ(refusal(*dev, install(stage(JovUid), JovUid)), 0);
        ASSERT_EQ(refusal(*dev, transfer("stage", 0, CusConCtlType::Gain, c.value, c.flags)), 0);
        EXPECT_DOUBLE_EQ(valueAt(dev->buildCusConPatchedPreset().get(), "/device/input[0]/gain").toDouble(), c.gainDb);
    }
    auto dev = JovDeviceFixture::device(JovUid);
    ASSERT_EQ(refusal(*dev, install(stage(JovUid), JovUid)), 0);
    ASSERT_EQ(refusal(*dev, transfer("stage", 0, CusConCtlType::Gain, valueBytes(CusConCtlType::Gain, gain(false, 5.0)))), 0);
    // The 5 dB stored just before is valid and its control is not bypassed, so only the
    // controller's bypass can bring the patched gain back to 0.
    ASSERT_EQ(refusal(*dev, transfer("stage", 0, CusConCtlType::Gain, hex("01"), 0x02)), 0);
    EXPECT_DOUBLE_EQ(valueAt(dev->buildCusConPatchedPreset().get(), "/device/input[0]/gain").toDouble(), 0.0);
    // Erasing normally adds the controller's values to the live preset. A bypassed controller must
    // add nothing, so the gain stays 0 and does not become 5.
    ASSERT_EQ(refusal(*dev, erase("stage")), 0);
    EXPECT_DOUBLE_EQ(valueAt(dev->getLivePresetClone().get(), "/device/input[0]/gain").toDouble(), 0.0);
}

// The erase-flash command carries an all-zero word here, and the list must return to the four
// bytes of an empty store.
TEST(JovMockDeviceCusConTest, resetErasesTheControllers)
{
    auto dev = JovDeviceFixture::device(JovUid);
    ASSERT_EQ(refusal(*dev, install(stage(JovUid), JovUid)), 0);
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgEraseFlash, false, word(0, 0, 0, 0))), 0);
    EXPECT_EQ(answer(*dev, readList()).payload, hex("02000000"));
}

// On the Amp2 device a mute acts at once on the live preset, on the outputs fed by the control's
// input, and the controller's stored values do not record it.
TEST(Amp2MockDeviceCusConTest, muteTransferMutesTheChannelsOutputsAndKeepsNoValue)
{
    std::unique_ptr<Zan::DPreset> live(Qel::Amp2::buildEmptyPreset(projectTestRepository(), DAGlobalBin::SpecVYK260K));
    // Channel 1 drives outputs 0 and 2.
    setValueAt(live.get(), "/device/output[0]/input-ref", 1);
    setValueAt(live.get(), "/device/output[2]/input-ref", 1);
    setValueAt(live.get(), "/device/output[2]/speaker-component-channel-id", 1);
    auto dev = amp2(live.get());
    ASSERT_EQ(refusal(*dev, install(stage(Amp2Uid), Amp2Uid)), 0);
    // Taken before the first mute, so every later comparison shows that no mute state was stored.
    const QByteArray values = answer(*dev, readValues("stage")).payload;

    // muted is the state of the outputs after the transfer, including when the transfer was
    // refused.
    struct Case
    {
        CusConMuteValue value;
        int code;
        bool muted;
    };
    // The order matters, since one device serves all rows. Each refused state follows an accepted
    // one and must leave its result standing: partly muted keeps the outputs muted, and no state
    // keeps them unmuted.
    const Case cases[] = {
        {CusConMuteValue::Muted, 0, true},
        {CusConMuteValue::PartiallyMuted, 1, true},
        {CusConMuteValue::NotMuted, 0, false},
        {CusConMuteValue::NoState, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.value));
        LogCapture quiet;
        EXPECT_EQ(refusal(*dev, transfer("stage", 2, CusConCtlType::Mute, valueBytes(CusConCtlType::Mute, mute(c.value)))),
                  c.code);
        const std::unique_ptr<Zan::DPreset> now = dev->getLivePresetClone();
        EXPECT_EQ(valueAt(now.get(), "/device/output[0]/mute").toBool(), c.muted);
        EXPECT_EQ(valueAt(now.get(), "/device/output[2]/mute").toBool(), c.muted);
        // Output 1 was not assigned to channel 1 above and shows that the mute does not spread to
        // other outputs.
        EXPECT_FALSE(valueAt(now.get(), "/device/output[1]/mute").toBool());
        EXPECT_EQ(answer(*dev, readValues("stage")).payload, values);
    }
}

// Checks that erasing adds gain, mute and delay to what the live preset already held.
TEST(Amp2MockDeviceCusConTest, removedControllerLeavesItsOffsetsInTheLivePreset)
{
    auto dev = amp2();
    ASSERT_EQ(refusal(*dev, install(stage(Amp2Uid), Amp2Uid)), 0);
    ASSERT_EQ(refusal(*dev, transfer("stage", 0, CusConCtlType::Gain, valueBytes(CusConCtlType::Gain, gain(true, 3.0)))), 0);
    ASSERT_EQ(refusal(*dev, transfer("stage", 1, CusConCtlType::Delay, valueBytes(CusConCtlType::Delay, QVariant(96)))), 0);
    // Taken after the transfers and before the erase. The differences below equal the full
    // offsets, so the transfers alone cannot have changed the live preset.
    const std::unique_ptr<Zan::DPreset> before = dev->getLivePresetClone();
    const double gainBefore = valueAt(before.get(), "/device/input[0]/gain").toDouble();
    const int delayBefore = valueAt(before.get(), "/device/input[0]/delay192").toInt();

    ASSERT_EQ(refusal(*dev, erase("stage")), 0);
    const std::unique_ptr<Zan::DPreset> after = dev->getLivePresetClone();
    EXPECT_DOUBLE_EQ(valueAt(after.get(), "/device/input[0]/gain").toDouble(), gainBefore + 3.0);
    // The mute comes from the gain control, whose value pairs a mute flag with the level;
    // gain(true, 3.0) sets both.
    EXPECT_TRUE(valueAt(after.get(), "/device/input[0]/mute").toBool());
    // The Amp2 delay is added one to one in delay192, so 96 stays 96. The Jov test above sees 10
    // turn into 2.
    EXPECT_EQ(valueAt(after.get(), "/device/input[0]/delay192").toInt(), delayBefore + 96);
    EXPECT_EQ(liveImage(*dev), projectTestRepository()->binaryConverter()->convertPresetToBinary(after.get()));
}

// Checks that only the input with too many bands is marked, and that an input within its limit
// still receives its bands.
TEST(Amp2MockDeviceCusConTest, eqBandsThatDoNotFitMarkTheirInput)
{
    auto dev = amp2();
    // Two EQ controls of 13 bands on input 2 need 26 bands; an input takes 24.
    const Zan::CusConDefinition def =
        controller("tone", QStringLiteral("Tone"),
                   {control("Low", CusConCtlType::EqParametric, Amp2Uid, {QStringLiteral("/device/input[2]")}, 13),
                    control("High", CusConCtlType::EqParametric, Amp2Uid,
                            {QStringLiteral("/device/input[2]"), QStringLiteral("/device/input[0]")}, 13)});
    ASSERT_EQ(refusal(*dev, install(def, Amp2Uid)), 0);
    // Bit n stands for input n, so 0x4 marks input 2 alone. Input 0 takes 13 bands from the second
    // control and stays unmarked.
    EXPECT_EQ(resourceSet(*dev, 3), 0x4u);
    const auto patched = dev->buildCusConPatchedPreset();
    // For this device the patched preset comes with the set of inputs whose bands did not fit,
    // which has to agree with the resource-state record.
    EXPECT_EQ(patched.second, 0x4u);
    EXPECT_EQ(patched.first->itemForAddress(Zan::TIAddr::fromString(QStringLiteral("/device/input[0]")))
                  ->childCountByXmlTag(Zan::EqTag),
              13);

    // Bypassing the controller frees the bands again.
    ASSERT_EQ(refusal(*dev, transfer("tone", 0, CusConCtlType::EqParametric, hex("01"), 0x02)), 0);
    EXPECT_EQ(resourceSet(*dev, 3), 0u);
}

// Uses 0x04 in the first byte of the command word, where the Jov reset sends zero, and expects the
// same empty list.
TEST(Amp2MockDeviceCusConTest, eraseFlashOfControllersEmptiesTheList)
{
    auto dev = amp2();
    ASSERT_EQ(refusal(*dev, install(stage(Amp2Uid), Amp2Uid)), 0);
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgEraseFlash, false, word(0x04, 0, 0, 0))), 0);
    EXPECT_EQ(answer(*dev, readList()).payload, hex("02000000"));
}
