/*
 * Checks that Jov presets survive the way into a binary image and back, and which places the image
 * gives to their items. The helpers build or fill a tree, PresetBinaryFileMapper writes it, and
 * the tests look at the records through JovFile or at the tree that is read back. The order of
 * biquad slots, virtual and switched-off outputs, limits of the fields and checksums each have
 * their own test, because a round trip alone would not notice an error made alike in both
 * directions. Damaged images, the tree helpers and the pattern for preset names close the file.
 */
#include "support/testrepository.h"
#include "support/testtrees.h"
#include "zan/binary/jov/presetbinaryfilemapper.h"
#include "zan/binary/jov/presetnameregexp.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/binary/partialcrc.h"
#include "zan/common/exception.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

using namespace JovBin;
using namespace TestTrees;
using Zan::DPreset;
using Zan::TreeItem;

namespace {

const Zan::TIAddr Device{Zan::DeviceTag};

TreeItem *device(const DPreset *p)
{
    return p->deviceItem();
}

// The index counts the outputs of the tree, virtual ones included. It can differ from the index of
// the output record, since virtual outputs get no record.
TreeItem *output(const DPreset *p, int i)
{
    return p->itemForAddress(Zan::outputItemAddress(i));
}

// A preset with every stored item off its default: three EQs per input (the user one first), three
// EQs and three filters per output, FIRs, crossover data, limiters, hardware outputs.
std::unique_ptr<DPreset> fullPreset(Zan::PresetTypeId id, int nInputs, int nOutputs)
{
    // The order matters: first the children are created, then perturb changes their values, and at
    // last the items that need particular values are set, overriding what perturb gave them.
    std::unique_ptr<DPreset> p = emptyPreset(id);
    p->setNChildren(Device, Zan::InputTag, nInputs);
    p->setNChildren(Device, Zan::OutputTag, nOutputs);
    TreeItem *dev = device(p.get());
    // Descriptions without stereo links are left as they are. Otherwise there is one link fewer
    // than inputs, the number the reader creates too.
    if (dev->description()->hasChild(QStringLiteral("stereo-link")))
        p->setNChildren(Device, Zan::StereoLinkTag, nInputs - 1);
    for (TreeItem *channel : dev->childItems()) {
        // New EQs and filters are added below the channel, not below the device, so the list being
        // walked does not change.
        if (channel->xmlTag() != QLatin1String("input") && channel->xmlTag() != QLatin1String("output"))
            continue;
        for (int e = 0; e < 3; ++e)
            channel->createChild(Zan::EqTag);
        if (channel->xmlTag() == QLatin1String("output")) {
            for (int f = 0; f < 3; ++f)
                channel->createChild(Zan::FilterTag);
        }
    }
    int salt = 0;
    // The two tags named here are treated apart, because a virtual output would get no record at
    // all and the input type for "off" would suppress the other fields.
    perturb(dev, salt, {QStringLiteral("virtual"), QStringLiteral("inputtype")});
    for (int i = 0; i < nInputs; ++i) {
        TreeItem *in = p->itemForAddress(Zan::inputItemAddress(i));
        // With up to 8 inputs and 6 outputs the types run to 10 here and to 12 for the outputs,
        // all below 16, the stored value of InputOff.
        setChild(in, QStringLiteral("inputtype"), 3 + i);
        const QList<TreeItem *> eqs = in->childrenByXmlTag(Zan::EqTag);
        // The writer puts special EQs first. Marking the first one keeps the tree order equal to
        // the slot order, without which the comparison after the round trip would pair different
        // EQs.
        for (int e = 0; e < eqs.size(); ++e)
            setChild(eqs.at(e), QStringLiteral("is-special"), e == 0);
    }
    for (int o = 0; o < nOutputs; ++o) {
        TreeItem *out = output(p.get(), o);
        setChild(out, QStringLiteral("inputtype"), 7 + o);
        // The total agrees with its two parts: 300 + o = 100 + (200 + o).
        setChild(out, QStringLiteral("delay"), 300 + o);
        setChild(out, QStringLiteral("post-fir-delay"), 100);
        setChild(out, QStringLiteral("pre-fir-delay"), 200 + o);
        // Each output gets a FIR of another length, so coefficients fetched from a neighbour's
        // place would be noticed.
        setChild(out, QStringLiteral("fir"), Zan::variantFromFloatVector(ramp(16 + o, -1.5f, 0.25f)));
        const QList<TreeItem *> eqs = out->childrenByXmlTag(Zan::EqTag);
        for (int e = 0; e < eqs.size(); ++e)
            setChild(eqs.at(e), QStringLiteral("is-special"), e == 0);
        const QList<TreeItem *> filters = out->childrenByXmlTag(Zan::FilterTag);
        for (int f = 0; f < filters.size(); ++f) {
            TreeItem *filter = filters.at(f);
            // The three filters differ in type, order and frequency and cover three cases: active,
            // special and active, and switched off.
            setChild(filter, QStringLiteral("filtertype"), f % 2);
            setChild(filter, QStringLiteral("characteristic"), 2);
            setChild(filter, QStringLiteral("order"), 2 + f);
            setChild(filter, QStringLiteral("frequency"), 400.0 + 100 * f);
            setChild(filter, QStringLiteral("active"), f != 2);
            setChild(filter, QStringLiteral("is-special"), f == 1);
        }
        TreeItem *xo = out->child(Zan::CrossoverFirTag, 0);
        // The taps match the length of the FIR set above.
        setChild(xo, QStringLiteral("taps"), 16 + o);
        // Becomes the code 125. The field is one byte, so values from 25.6 upwards would not come
        // back.
        setChild(xo, QStringLiteral("target-spl"), 12.5);
        setChild(xo, QStringLiteral("algorithm-id"), 2 + o);
    }
    return p;
}

// One mapper writes and reads with the preset's own description. The result is a new tree that
// shares no items with the source.
std::unique_ptr<DPreset> roundTrip(const DPreset *preset)
{
    PresetBinaryFileMapper mapper(preset->presetDescription());
    return mapper.binaryToPreset(mapper.presetToBinary(preset));
}

// The flags of a biquad record are the 16-bit word at byte 4; a slot that is not used reads 0.
quint16 flagsOf(const Zan::tBiquad *b)
{
    return Zan::Rec::get<quint16, 4>(b);
}

} // namespace

// Items the image has no room for; everything else must come back as it was written.
const QSet<QString> &formatLosses()
{
    // A tag listed here is ignored by the tree comparison, so a real loss under the same name
    // would go unnoticed. That is why the test below compares "active" once more by itself.
    static const QSet<QString> tags = {
        QStringLiteral("powerlimiter"),             // region kept zero by the family
        QStringLiteral("measurement-mic-distance"), // device items without a field
        QStringLiteral("spl-locked"),
        QStringLiteral("delay-locked"),
        QStringLiteral("xover-lock"),
        QStringLiteral("is-eq-pre-fir"), // output items without a field
        QStringLiteral("iirs-configurable"),
        QStringLiteral("active"),           // output status bit 0 stays clear for devices;
                                            // crossover/EQ/filter "active" are compared below
        QStringLiteral("ir-windowing"),     // crossover FIR design inputs without a field
        QStringLiteral("window-type"),
        QStringLiteral("window-parameter"),
        QStringLiteral("ripple"), // 6401 filters: the filter record has no field for it
    };
    return tags;
}

TEST(JovPresetMapper, FullyPopulatedPresetsSurviveTheRoundTrip)
{
    struct Case
    {
        Zan::PresetTypeId id;
        int nInputs;
        int nOutputs;
    };
    // The cases vary the channel counts and include type 6401, whose filters have an item that the
    // format cannot hold.
    for (const Case &c : {Case{6500, 8, 6}, Case{6500, 2, 3}, Case{6401, 4, 6}}) {
        SCOPED_TRACE(c.id);
        const std::unique_ptr<DPreset> original = fullPreset(c.id, c.nInputs, c.nOutputs);
        const std::unique_ptr<DPreset> back = roundTrip(original.get());
        EXPECT_EQ(back->presetTypeId(), c.id);
        QStringList differences;
        // Output "active" is not stored; the EQ, filter, limiter and crossover flags of that tag are
        // compared separately below.
        compareTrees(original->deviceItem(), back->deviceItem(), QStringLiteral("device"), formatLosses(), differences);
        for (int o = 0; o < c.nOutputs; ++o) {
            const TreeItem *a = output(original.get(), o);
            const TreeItem *b = output(back.get(), o);
            for (const QString &tag : {QStringLiteral("eq"), QStringLiteral("filter"), QStringLiteral("band-peaklimiter"),
                                       QStringLiteral("band-rmslimiter"), QStringLiteral("crossover-fir")}) {
                const QList<TreeItem *> ca = a->childrenByXmlTag(tag);
                const QList<TreeItem *> cb = b->childrenByXmlTag(tag);
                // Fatal, because the loop below uses the same index for both lists.
                ASSERT_EQ(ca.size(), cb.size()) << tag.toStdString();
                for (int i = 0; i < ca.size(); ++i) {
                    // Not all of these kinds need an "active" item; those without it are passed
                    // over.
                    if (ca.at(i)->hasChild(QStringLiteral("active"))) {
                        EXPECT_EQ(ca.at(i)->childData(Zan::ActiveTag, 0),
                                  cb.at(i)->childData(Zan::ActiveTag, 0))
                            << tag.toStdString() << i;
                    }
                }
            }
        }
        // The differences are collected over the whole tree and printed together, so one run shows
        // all of them.
        EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(JovPresetMapper, DeviceGainAndCrossoverTypeAreStoredAndRestored)
{
    std::unique_ptr<DPreset> p = emptyPreset(6500);
    setChild(device(p.get()), QStringLiteral("gain"), -12.5);
    setChild(device(p.get()), QStringLiteral("xover-type"), 3);
    PresetBinaryFileMapper mapper(p->presetDescription());
    const QByteArray image = mapper.presetToBinary(p.get());
    const JovFile file(image);
    // The code is ten times the gain plus 800: -125 + 800 = 675.
    EXPECT_EQ(file.deviceBlock().gain(), quint16(-12.5 * 10 + 800));
    EXPECT_EQ(file.deviceBlock().xoverType(), 3);
    const std::unique_ptr<DPreset> back = mapper.binaryToPreset(image);
    EXPECT_DOUBLE_EQ(device(back.get())->childData(Zan::GainTag, 0).toDouble(), -12.5);
    EXPECT_EQ(device(back.get())->childData(Zan::XoverTypeTag, 0).toInt(), 3);
}

TEST(JovPresetMapper, TargetSplKeepsOnlyTheLowByteOfItsCode)
{
    // The device stores one byte; 25.6 dB (code 256) and more cannot be held. A loss of the format.
    std::unique_ptr<DPreset> p = emptyPreset(6500);
    // 30.0 dB has the code 300, of which the low byte is 300 - 256 = 44, so 4.4 dB comes back.
    setChild(output(p.get(), 0)->child(Zan::CrossoverFirTag, 0), QStringLiteral("target-spl"), 30.0);
    const std::unique_ptr<DPreset> back = roundTrip(p.get());
    EXPECT_NEAR(output(back.get(), 0)->child(Zan::CrossoverFirTag, 0)->childData(Zan::TargetSplTag, 0).toDouble(),
                (300 % 256) / 10.0, 1e-9);
}

TEST(JovPresetMapper, VirtualOutputsGetNoRecord)
{
    std::unique_ptr<DPreset> p = emptyPreset(6500);
    p->setNChildren(Device, Zan::OutputTag, 3);
    // The virtual output comes first, so the other two must move up: tree output 1 becomes record
    // 0 and output 2 becomes record 1.
    setChild(output(p.get(), 0), QStringLiteral("virtual"), true);
    setChild(output(p.get(), 1), QStringLiteral("gain"), -3.0);
    setChild(output(p.get(), 2), QStringLiteral("gain"), -6.0);
    setChild(output(p.get(), 0), QStringLiteral("fir"), Zan::variantFromFloatVector(ramp(100, -1.5f, 0.25f)));
    PresetBinaryFileMapper mapper(p->presetDescription());
    const QByteArray image = mapper.presetToBinary(p.get());
    const JovFile file(image);
    EXPECT_EQ(file.fileBlock().nOutputs(), 2);
    // The 100 coefficients belong to the virtual output, and no space is reserved for them either.
    EXPECT_EQ(file.deviceBlock().completeFirLength(), 0);
    const std::unique_ptr<DPreset> back = mapper.binaryToPreset(image);
    ASSERT_EQ(Zan::TreeItemAddressHelper::nOutputs(back.get()), 2);
    EXPECT_DOUBLE_EQ(output(back.get(), 0)->childData(Zan::GainTag, 0).toDouble(), -3.0);
    EXPECT_DOUBLE_EQ(output(back.get(), 1)->childData(Zan::GainTag, 0).toDouble(), -6.0);
    // The virtual output itself is lost in the image; the outputs read back are ordinary ones.
    EXPECT_FALSE(output(back.get(), 0)->childData(Zan::VirtualTag, 0).toBool());
}

TEST(JovPresetMapper, SwitchedOffOutputStoresOnlyMuteAndInputType)
{
    std::unique_ptr<DPreset> p = emptyPreset(6500);
    TreeItem *out = output(p.get(), 0);
    // Gain, FIR and EQ are set in the tree all the same, to show that the writer leaves them out
    // for an output that is off.
    setChild(out, QStringLiteral("inputtype"), int(Zan::InputOff));
    setChild(out, QStringLiteral("gain"), -6.0);
    setChild(out, QStringLiteral("fir"), Zan::variantFromFloatVector(ramp(8, -1.5f, 0.25f)));
    out->createChild(Zan::EqTag);
    PresetBinaryFileMapper mapper(p->presetDescription());
    const JovFile file(mapper.presetToBinary(p.get()));
    const OutputBlock record = file.deviceBlock().output(0);
    // The mute bit is set by the writer, although the preset did not ask for it, and no other bit
    // of the status word is.
    EXPECT_EQ((Zan::Rec::get<quint16, 56>(record.raw())), quint16(0x0002));
    EXPECT_EQ(record.inputtype(), 16);
    // A plain zero and not the code of a gain: 0 dB would be 800 and the -6 dB of the tree 740.
    EXPECT_EQ(record.gain(), 0);
    EXPECT_EQ(record.crcFir(), 0);
    EXPECT_EQ(record.firLength(), 8); // space reserved all the same
    EXPECT_EQ(flagsOf(record.rawBiquad(0)), 0);
    // The reserved coefficients stay zero, in line with the FIR checksum of 0 above.
    EXPECT_EQ(record.fir(), FloatVector(8, 0.0f));
}

TEST(JovPresetMapper, InputUserEqsComeFirst)
{
    std::unique_ptr<DPreset> p = emptyPreset(6500);
    TreeItem *in = p->itemForAddress(Zan::inputItemAddress(0));
    for (int e = 0; e < 3; ++e) {
        TreeItem *eq = in->createChild(Zan::EqTag);
        setChild(eq, QStringLiteral("frequency"), 100.0 * (e + 1));
        // The second of three EQs is the special one, so tree order and slot order differ.
        setChild(eq, QStringLiteral("is-special"), e == 1);
    }
    PresetBinaryFileMapper mapper(p->presetDescription());
    const JovFile file(mapper.presetToBinary(p.get()));
    const InputBlock record = file.deviceBlock().input(0);
    // The special EQ at 200 Hz moves to the front, while 100 and 300 keep their order. Frequencies
    // are stored in steps of half a hertz, so 200 Hz is found as 400.
    const int expected[] = {200, 100, 300};
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ((Zan::Rec::get<quint16, 8>(record.rawBiquad(s))), expected[s] * 2) << s;
    EXPECT_EQ(flagsOf(record.rawBiquad(3)), 0);
}

TEST(JovPresetMapper, OutputSlotsHoldUserEqsUserFiltersOtherEqsOtherFilters)
{
    std::unique_ptr<DPreset> p = emptyPreset(6500);
    TreeItem *out = output(p.get(), 0);
    TreeItem *userEq = out->createChild(Zan::EqTag);
    setChild(userEq, QStringLiteral("is-special"), true);
    TreeItem *userFilter = out->createChild(Zan::FilterTag);
    setChild(userFilter, QStringLiteral("is-special"), true);
    setChild(userFilter, QStringLiteral("active"), false);
    // A special filter reserves slots for its maximum order even while it is inactive: order 4
    // needs 4 / 2 = 2 biquads, here slots 1 and 2.
    setChild(userFilter, QStringLiteral("max-order"), 4);
    TreeItem *fixedFilter = out->createChild(Zan::FilterTag);
    setChild(fixedFilter, QStringLiteral("active"), true);
    // An odd order is rounded up to whole biquads: order 3 takes (3 + 1) / 2 = 2 sections, here
    // slots 4 and 5.
    setChild(fixedFilter, QStringLiteral("order"), 3);
    setChild(fixedFilter, QStringLiteral("characteristic"), 2);
    TreeItem *offFilter = out->createChild(Zan::FilterTag);
    setChild(offFilter, QStringLiteral("active"), false);
    out->createChild(Zan::EqTag);
    PresetBinaryFileMapper mapper(p->presetDescription());
    const QByteArray image = mapper.presetToBinary(p.get());
    const JovFile file(image);
    const OutputBlock record = file.deviceBlock().output(0);
    // 0x8000 marks a slot in use, 0x4000 tells EQs from filters and 0x0001 marks the special ones.
    EXPECT_EQ(flagsOf(record.rawBiquad(0)) & 0xC001, 0xC001); // the user EQ
    EXPECT_EQ(flagsOf(record.rawBiquad(1)), 0x8001);          // reserved, inactive sections
    EXPECT_EQ(flagsOf(record.rawBiquad(2)), 0x8001);
    EXPECT_EQ(flagsOf(record.rawBiquad(3)) & 0xC000, 0xC000); // the fixed EQ
    // The active filter's sections also carry 0x1000, which the inactive ones in slots 1 and 2
    // lack.
    EXPECT_EQ(flagsOf(record.rawBiquad(4)) & 0xF001, 0x9000); // sections of the 3rd-order filter
    EXPECT_EQ(flagsOf(record.rawBiquad(5)) & 0xF001, 0x9000);
    EXPECT_EQ(flagsOf(record.rawBiquad(6)), 0);                // the switched-off filter takes none
    const std::unique_ptr<DPreset> back = mapper.binaryToPreset(image);
    EXPECT_EQ(output(back.get(), 0)->childCountByXmlTag(Zan::EqTag), 2);
    // The switched-off filter returns too, although it took no slot, so the number of filters
    // cannot come from the biquads.
    EXPECT_EQ(output(back.get(), 0)->childCountByXmlTag(Zan::FilterTag), 3);
}

TEST(JovPresetMapper, TooManySectionsAreRefusedInsteadOfOverwritingTheNextOutput)
{
    std::unique_ptr<DPreset> p = emptyPreset(6500);
    // The second output's slots follow directly behind the 32 of the first, so a 33rd section
    // would land in them.
    p->setNChildren(Device, Zan::OutputTag, 2);
    TreeItem *out = output(p.get(), 0);
    for (int e = 0; e < 20; ++e)
        out->createChild(Zan::EqTag);
    for (int f = 0; f < 3; ++f) {
        TreeItem *filter = out->createChild(Zan::FilterTag);
        setChild(filter, QStringLiteral("is-special"), true);
        setChild(filter, QStringLiteral("max-order"), 10); // 15 sections + 20 EQs > 32 slots
    }
    PresetBinaryFileMapper mapper(p->presetDescription());
    // Each filter reserves 10 / 2 = 5 slots, and 20 + 3 * 5 = 35 is over the limit. Inactive
    // filters count as well, since it is the maximum order that reserves space.
    EXPECT_THROW(mapper.presetToBinary(p.get()), Zan::TreeExportFailure);
    // At the limit it still fits: 20 EQs and 12 sections.
    for (TreeItem *filter : out->childrenByXmlTag(Zan::FilterTag))
        setChild(filter, QStringLiteral("max-order"), 8);
    // Maximum order 8 needs 4 slots: 20 + 3 * 4 = 32 fills the output exactly.
    EXPECT_NO_THROW(mapper.presetToBinary(p.get()));
}

TEST(JovPresetMapper, FirCrcCoversTheStoredBytes)
{
    std::unique_ptr<DPreset> p = emptyPreset(6500);
    setChild(output(p.get(), 0), QStringLiteral("fir"), Zan::variantFromFloatVector(ramp(64, -1.5f, 0.25f)));
    PresetBinaryFileMapper mapper(p->presetDescription());
    const QByteArray image = mapper.presetToBinary(p.get());
    const JovFile file(image);
    const OutputBlock record = file.deviceBlock().output(0);
    const QByteArray stored = image.mid(int(record.firAddress()), 64 * 4);
    // The checksum is taken over the scrambled bytes as they lie in the image, so it can be
    // verified without restoring the coefficients.
    EXPECT_EQ(record.crcFir(), Zan::partialCrc(stored.constData(), stored.size()));
    // Scrambled in the image, restored on reading.
    EXPECT_NE(record.fir(), ramp(64, -1.5f, 0.25f));
    EXPECT_EQ(Zan::variantToFloatVector(output(mapper.binaryToPreset(image).get(), 0)->childData(Zan::FirTag, 0)),
              ramp(64, -1.5f, 0.25f));
    // The partial CRC ends where the coefficients start.
    const Zan::FileBlock header = file.fileBlock();
    // The CRC field at bytes 44 and 45 lies inside the range it covers. It has to count as zero,
    // or the result would depend on itself. The coefficients are outside this range and have their
    // own CRC in each output record.
    QByteArray zeroed = image.left(int(record.firAddress()));
    zeroed[44] = 0;
    zeroed[45] = 0;
    EXPECT_EQ(header.partialCrc(), Zan::partialCrc(zeroed.constData(), zeroed.size()));
    EXPECT_EQ(header.flags() & 0x8000, 0x8000);
    EXPECT_EQ(header.fileVersion(), 4u);
}

TEST(JovPresetMapper, FirBeyondSixteenBitsIsRefused)
{
    std::unique_ptr<DPreset> p = emptyPreset(6500);
    p->setNChildren(Device, Zan::OutputTag, 2);
    // Each length fits into 16 bits, but the sum of 70000 does not and would wrap to 4464. The
    // address schemer does not object to this, so the mapper has to refuse it before writing.
    setChild(output(p.get(), 0), QStringLiteral("fir"), Zan::variantFromFloatVector(FloatVector(40000)));
    setChild(output(p.get(), 1), QStringLiteral("fir"), Zan::variantFromFloatVector(FloatVector(30000)));
    PresetBinaryFileMapper mapper(p->presetDescription());
    EXPECT_THROW(mapper.presetToBinary(p.get()), Zan::TreeExportFailure);
}

TEST(JovPresetMapper, StereoLinksFollowTheInputCount)
{
    // The source sets only the number of inputs. One input gives no link and eight give seven, so
    // the lower end is covered too.
    for (int nInputs : {1, 8}) {
        std::unique_ptr<DPreset> p = emptyPreset(6500);
        p->setNChildren(Device, Zan::InputTag, nInputs);
        const std::unique_ptr<DPreset> back = roundTrip(p.get());
        EXPECT_EQ(device(back.get())->childCountByXmlTag(Zan::StereoLinkTag), nInputs - 1);
    }
}

TEST(JovPresetMapper, LongNameIsStoredWithItsTerminator)
{
    std::unique_ptr<DPreset> p = emptyPreset(6500);
    // 26 letters go into a field of 24 bytes. The last byte is kept for the NUL, which leaves 23,
    // up to W.
    setChild(device(p.get()), QStringLiteral("name"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    const std::unique_ptr<DPreset> back = roundTrip(p.get());
    EXPECT_EQ(Zan::deviceName(back.get()), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW"));
}

TEST(JovPresetMapper, HardwareOutputMapMinusOneIsStoredAs255)
{
    std::unique_ptr<DPreset> p = emptyPreset(6500);
    p->setNChildren(Device, Zan::HardwareOutputTag, 2);
    // Hardware output 0 keeps its default of -1 and serves as the unassigned case next to an
    // assigned one.
    p->itemForAddress(Device.child(Zan::HardwareOutputTag, 1))->setChildData(QStringLiteral("output-map"), 4);
    PresetBinaryFileMapper mapper(p->presetDescription());
    const QByteArray image = mapper.presetToBinary(p.get());
    const JovFile file(image);
    EXPECT_EQ((Zan::Rec::get<quint8, 0>(file.deviceBlock().rawHardwareoutput(0))), 255);
    EXPECT_EQ((Zan::Rec::get<quint8, 0>(file.deviceBlock().rawHardwareoutput(1))), 4);
    const std::unique_ptr<DPreset> back = mapper.binaryToPreset(image);
    // The reader must turn the byte 255 back into -1 and not hand on 255 as an output number.
    EXPECT_EQ(back->readValue(Device.child(Zan::HardwareOutputTag, 0).child(Zan::OutputMapTag)).toInt(), -1);
}

TEST(JovPresetMapper, HostileImagesFailCleanly)
{
    const std::unique_ptr<DPreset> p = fullPreset(6500, 2, 2);
    PresetBinaryFileMapper mapper(p->presetDescription());
    const QByteArray image = mapper.presetToBinary(p.get());
    // The fixed seed makes each run damage the same bytes, so a failure can be reproduced.
    QRandomGenerator random(4711);
    int failures = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes = image;
        // Every fourth round cuts the image at a random length, possibly to nothing; the other
        // rounds overwrite 2 to 8 bytes.
        if (round % 4 == 0) {
            bytes.truncate(int(random.bounded(image.size())));
        } else {
            for (int k = 0; k < 1 + round % 8; ++k) {
                // Every third round aims at the first 200 bytes, where the header, the device
                // record and the input records lie, because damaged counts and addresses reach
                // further than damaged values.
                const int at = int(random.bounded(round % 3 == 0 ? 200 : image.size()));
                bytes[at] = char(random.bounded(256));
            }
        }
        try {
            // Changed bytes may still form a readable image, so success is allowed. Only
            // exceptions derived from Zan::Exception are caught; others fail the test.
            mapper.binaryToPreset(bytes);
        } catch (const Zan::Exception &) {
            ++failures;
        }
    }
    // Guards the test itself: without a single refusal the damage would not have reached the
    // checks.
    EXPECT_GT(failures, 0);
}

TEST(JovTreeHelpers, AddressesNamesAndInputTypes)
{
    std::unique_ptr<DPreset> p = emptyPreset(6500);
    EXPECT_EQ(Zan::outputItemAddress(2), Zan::TIAddr::fromString(QStringLiteral("/device/output[2]")));
    EXPECT_EQ(Zan::inputItemAddress(1), Zan::TIAddr::fromString(QStringLiteral("/device/input[1]")));
    p->setNChildren(Device, Zan::InputTag, 3);
    EXPECT_EQ(Zan::nInputs(p.get()), 3);
    setChild(device(p.get()), QStringLiteral("name"), QStringLiteral("Stage"));
    EXPECT_EQ(Zan::deviceName(p.get()), QStringLiteral("Stage"));
    setChild(output(p.get(), 0), QStringLiteral("inputtype"), int(Zan::InputOff));
    EXPECT_EQ(Zan::inputtypeOfItem(output(p.get(), 0), 0), Zan::InputOff);
}

TEST(JovPresetNameRegExp, MatchesPrintableNamesWithoutOuterBlanks)
{
    const auto fullMatch = [](const QString &name) {
        // A match may cover just a part of the string, such as 22 of 23 characters, so its length
        // is compared with the whole name.
        const QRegularExpressionMatch m = Jov::PresetNameRegExp.match(name);
        return m.hasMatch() && m.capturedLength() == name.size();
    };
    EXPECT_TRUE(fullMatch(QStringLiteral("A")));
    EXPECT_TRUE(fullMatch(QStringLiteral("Main L 2")));
    // 22 characters is the longest name the pattern accepts, one fewer than the 23 the name field
    // can store.
    EXPECT_TRUE(fullMatch(QString(22, QLatin1Char('x'))));
    EXPECT_FALSE(fullMatch(QString(23, QLatin1Char('x'))));
    EXPECT_FALSE(fullMatch(QStringLiteral(" lead")));
    EXPECT_FALSE(fullMatch(QStringLiteral("trail ")));
    EXPECT_FALSE(fullMatch(QString()));
}
