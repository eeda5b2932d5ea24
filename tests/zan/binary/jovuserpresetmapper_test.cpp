/*
 * Checks how user presets become a binary image and return from it. UserFixture builds a base
 * preset and a user preset that reaches the base through BaseContext; the test class adds limiters
 * and a mapper. The tests compare a round-tripped tree with its source, read raw records, or
 * change the image and watch the reader's reaction. Writing needs the base preset, because its
 * user-controllable filters decide how many biquad sections the user filters occupy.
 */
#include "support/failureof.h"
#include "support/testrepository.h"
#include "support/testtrees.h"
#include "zan/binary/jov/userpresetbinaryfilemapper.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/exception.h"
#include "zan/preset/presetcontext.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace JovBin;
using TestTrees::setChild;
using Zan::DPreset;
using Zan::TreeItem;

namespace {

const Zan::TIAddr Device{Zan::DeviceTag};

// Supplies a base preset the way the program's user preset context does.
class BaseContext : public Zan::PresetContext
{
public:
    // Keeps a plain pointer and does not own the base, so the base must outlive each use of this
    // context.
    explicit BaseContext(DPreset *base)
        : m_base(base)
    {
    }
    QVariant readValue(const Zan::TIAddr &address) const override
    {
        return hasAddress(address) ? QVariant::fromValue(m_base) : QVariant();
    }
    bool hasAddress(const Zan::TIAddr &address) const override
    {
        return address == Zan::TIAddr{Zan::ContextTag, Zan::BasePresetTag};
    }

private:
    DPreset *m_base;
};

TreeItem *output(const DPreset *p, int i)
{
    return p->itemForAddress(Zan::outputItemAddress(i));
}

TreeItem *addFilter(TreeItem *out, bool special, int maxOrder, bool active)
{
    TreeItem *filter = out->createChild(Zan::FilterTag);
    // Asking the description first lets one helper serve both base and user presets; where a child
    // is missing, the matching argument has no effect.
    if (filter->description()->hasChild(QStringLiteral("is-special")))
        setChild(filter, QStringLiteral("is-special"), special);
    if (filter->description()->hasChild(QStringLiteral("max-order")))
        setChild(filter, QStringLiteral("max-order"), maxOrder);
    setChild(filter, QStringLiteral("active"), active);
    setChild(filter, QStringLiteral("characteristic"), 2);
    setChild(filter, QStringLiteral("order"), 2);
    return filter;
}

// Base output 0: f1 user-controllable (max order 4), f2 fixed, f3 user-controllable (max order 2).
std::unique_ptr<DPreset> basePreset()
{
    std::unique_ptr<DPreset> base = emptyPreset(6500);
    base->setNChildren(Device, Zan::OutputTag, 2);
    TreeItem *out = output(base.get(), 0);
    addFilter(out, true, 4, false);
    addFilter(out, false, 4, true);
    addFilter(out, true, 2, false);
    return base;
}

struct UserFixture
{
    // Declared before user so that it is destroyed after it; the context given to user points at
    // this object.
    std::unique_ptr<DPreset> base = basePreset();
    std::unique_ptr<DPreset> user = emptyPreset(6501);

    UserFixture()
    {
        user->setContext(std::make_shared<BaseContext>(base.get()));
        user->setNChildren(Device, Zan::InputTag, 2);
        user->setNChildren(Device, Zan::OutputTag, 2);
        user->setNChildren(Device, Zan::StereoLinkTag, 1);
        user->writeValue(Device.child(Zan::StereoLinkTag), true, false);
        user->writeValue(Device.child(Zan::NameTag), QStringLiteral("Evening"), false);
        user->writeValue(Device.child(Zan::BaseTag).child(Zan::PresetIdxTag), 7, false);
        TreeItem *in = user->itemForAddress(Zan::inputItemAddress(1));
        setChild(in, QStringLiteral("gain"), -4.0);
        setChild(in, QStringLiteral("delay"), 12);
        setChild(in, QStringLiteral("mute"), true);
        setChild(in->createChild(Zan::EqTag), QStringLiteral("frequency"), 250.0);
        TreeItem *out = output(user.get(), 0);
        setChild(out, QStringLiteral("gain"), -2.5);
        setChild(out, QStringLiteral("post-fir-delay"), 40);
        setChild(out, QStringLiteral("mute"), true);
        setChild(out, QStringLiteral("phase-inversion"), true);
        // Flips whatever the empty preset starts with, so a reader that merely leaves the default
        // in place can't pass the round trip.
        setChild(out, QStringLiteral("active"), !out->childData(Zan::ActiveTag, 0).toBool());
        user->writeValue(Device.child(Zan::BaseTag).child(Zan::NameTag), QStringLiteral("Factory 7"), false);
        // Three equalisers with gains of -1, -2 and -3, so a swapped order shows; they take
        // sections 0 to 2, ahead of the filters.
        for (int e = 0; e < 3; ++e)
            setChild(out->createChild(Zan::EqTag), QStringLiteral("gain"), -1.0 - e);
        // The first user filter takes the place of base filter f1 and the second that of f3, since
        // matching goes by position among the user-controllable base filters.
        setChild(addFilter(out, false, 0, true), QStringLiteral("frequency"), 120.0);
        setChild(addFilter(out, false, 0, false), QStringLiteral("frequency"), 3000.0);
    }
};

// Adds the limiter items of a configurable output with values off their defaults.
void addLimiters(TreeItem *out, int salt)
{
    // The salt keeps the outputs apart: extgain is 30 on output 0 and 31 on output 1, so data read
    // from the wrong record fails the comparison.
    out->createChild(Zan::ExtGainTag)->setData(30.0 + salt);
    out->createChild(Zan::MaxWTag)->setData(400.0 + salt);
    out->createChild(Zan::ImpedanceTag)->setData(4.5 + salt);
    TreeItem *peak = out->createChild(Zan::PeakLimiterTag);
    setChild(peak, QStringLiteral("powerthreshold"), 100.0 + salt);
    setChild(peak, QStringLiteral("active"), true);
    TreeItem *rms = out->createChild(Zan::RmsLimiterTag);
    setChild(rms, QStringLiteral("timeconstant"), 50 + salt);
    setChild(rms, QStringLiteral("release-rate"), 2.5);
    setChild(rms, QStringLiteral("powerthreshold"), 90.0 + salt);
    setChild(rms, QStringLiteral("active"), true);
}

quint16 flagsOf(const Zan::tBiquad *b)
{
    return Zan::Rec::get<quint16, 4>(b);
}

} // namespace

// UserFixture is constructed before SetUp runs, so the outputs exist when limiters are added.
// GoogleTest builds a new object for each test, so changes to user stay local.
class JovUserPresetMapper : public ::testing::Test, public UserFixture
{
protected:
    void SetUp() override
    {
        for (int o = 0; o < 2; ++o)
            addLimiters(output(user.get(), o), o);
    }
    UserPresetBinaryFileMapper mapper{testRepository().configByPresetTypeId(6501)};
};

TEST_F(JovUserPresetMapper, RoundTripKeepsEveryStoredItem)
{
    const QByteArray image = mapper.presetToBinary(user.get());
    const std::unique_ptr<DPreset> back = mapper.binaryToPreset(image);
    EXPECT_EQ(back->presetTypeId(), 6501);
    EXPECT_EQ(Zan::deviceName(back.get()), QStringLiteral("Evening"));
    EXPECT_EQ(back->readValue(Device.child(Zan::BaseTag).child(Zan::PresetIdxTag)).toInt(), 7);
    // Loss of the format: only the base preset's index is stored, not its name.
    EXPECT_NE(back->readValue(Device.child(Zan::BaseTag).child(Zan::NameTag)).toString(),
              QStringLiteral("Factory 7"));
    EXPECT_TRUE(back->readValue(Device.child(Zan::StereoLinkTag)).toBool());
    const TreeItem *in = back->itemForAddress(Zan::inputItemAddress(1));
    EXPECT_DOUBLE_EQ(in->childData(Zan::GainTag, 0).toDouble(), -4.0);
    EXPECT_EQ(in->childData(Zan::DelayTag, 0).toInt(), 12);
    EXPECT_TRUE(in->childData(Zan::MuteTag, 0).toBool());
    ASSERT_EQ(in->childCountByXmlTag(Zan::EqTag), 1);
    EXPECT_DOUBLE_EQ(in->child(Zan::EqTag, 0)->childData(Zan::FrequencyTag, 0).toDouble(), 250.0);
    for (int o = 0; o < 2; ++o) {
        const TreeItem *a = output(user.get(), o);
        const TreeItem *b = output(back.get(), o);
        for (const QString &tag : {QStringLiteral("gain"), QStringLiteral("post-fir-delay"), QStringLiteral("mute"),
                                   QStringLiteral("phase-inversion"), QStringLiteral("active"), QStringLiteral("extgain"),
                                   QStringLiteral("maxw"), QStringLiteral("impedance")})
            EXPECT_EQ(a->childData(tag, 0), b->childData(tag, 0)) << o << tag.toStdString();
        for (const QString &tag : {QStringLiteral("eq"), QStringLiteral("filter"), QStringLiteral("peaklimiter"),
                                   QStringLiteral("rmslimiter")}) {
            const QList<TreeItem *> ca = a->childrenByXmlTag(tag);
            const QList<TreeItem *> cb = b->childrenByXmlTag(tag);
            // Has to stop the test on a mismatch, because the loop below indexes both lists with
            // the same i.
            ASSERT_EQ(ca.size(), cb.size()) << o << tag.toStdString();
            for (int i = 0; i < ca.size(); ++i) {
                for (const TreeItem *field : ca.at(i)->childItems())
                    EXPECT_EQ(field->data(), cb.at(i)->childData(field->xmlTag(), 0))
                        << o << tag.toStdString() << i << field->xmlTag().toStdString();
            }
        }
    }
}

TEST_F(JovUserPresetMapper, HeaderAndDeviceRecord)
{
    const JovFile file(mapper.presetToBinary(user.get()));
    const Zan::FileBlock header = file.fileBlock();
    EXPECT_EQ(header.fileVersion(), 1u);
    EXPECT_EQ(header.basePresetIdx(), 7);
    EXPECT_EQ(header.nLimiterOutput(), 2);
    EXPECT_EQ(header.nHardwareoutputs(), 0);
    EXPECT_EQ(header.flags() & 0x8000, 0x8000);
    const DeviceBlock device = file.deviceBlock();
    EXPECT_EQ(device.gain(), 0);
    EXPECT_EQ(device.samplerate(), 0);
    EXPECT_EQ((Zan::Rec::get<quint16, 46>(device.raw())), 0);
    EXPECT_EQ((Zan::Rec::get<quint8, 49>(device.raw())), 1);
    EXPECT_TRUE(device.output(0).isLimiterConfigurable());
    EXPECT_TRUE(device.output(1).isLimiterConfigurable());
    EXPECT_EQ(device.output(0).firLength(), 0);
}

TEST_F(JovUserPresetMapper, UserFilterSectionsFollowTheBaseFiltersMaximumOrder)
{
    // Output 0 has three equalisers and two user filters. The expected layout is sections 0 to 2
    // for the equalisers, 3 and 4 for f1 (4 / 2 = 2 sections) and 5 for f3 (2 / 2 = 1 section).
    const JovFile file(mapper.presetToBinary(user.get()));
    const OutputBlock record = file.deviceBlock().output(0);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(flagsOf(record.rawBiquad(s)) & 0xC000, 0xC000) << s;
    // u1 (active, 2nd order) in the two slots of f1's maximum order 4: one live section, one reserved.
    EXPECT_EQ(flagsOf(record.rawBiquad(3)) & 0xD001, 0x9000);
    // Compared without a mask, so a reserved section must carry bit 15 and nothing else.
    EXPECT_EQ(flagsOf(record.rawBiquad(4)), 0x8000);
    // u2 is inactive and still takes f3's slot; the fixed f2 takes none.
    EXPECT_EQ(flagsOf(record.rawBiquad(5)), 0x8000);
    // 3 + 2 + 1 = 6 sections are used, so index 6 is the first free one. Counting f2 with its
    // maximum order of 4 would take two more.
    EXPECT_EQ(flagsOf(record.rawBiquad(6)), 0);
}

TEST_F(JovUserPresetMapper, FiltersWithoutBasePresetAreRefused)
{
    // Cuts the route to the base preset. The sections for a user filter can't be worked out then,
    // so writing must throw.
    user->setContext(nullptr);
    EXPECT_FALSE(failureOf<Zan::TreeExportFailure>([&] { mapper.presetToBinary(user.get()); }).isEmpty());
    // Without user filters nothing depends on the base preset.
    output(user.get(), 0)->removeAllChildrenWithTag(QStringLiteral("filter"));
    // Output 1 never had filters, so clearing output 0 is enough; the context is still null here.
    EXPECT_NO_THROW(mapper.presetToBinary(user.get()));
}

TEST_F(JovUserPresetMapper, OutputWithoutLimitersReadsBackWithoutThem)
{
    // Output 0 keeps its limiters as the control, showing that their presence is decided for each
    // output and not for the whole file.
    TreeItem *out = output(user.get(), 1);
    for (const QString &tag : {QStringLiteral("extgain"), QStringLiteral("maxw"), QStringLiteral("impedance"),
                               QStringLiteral("peaklimiter"), QStringLiteral("rmslimiter")})
        out->removeAllChildrenWithTag(tag);
    const std::unique_ptr<DPreset> back = mapper.binaryToPreset(mapper.presetToBinary(user.get()));
    EXPECT_TRUE(output(back.get(), 0)->hasChild(QStringLiteral("peaklimiter")));
    EXPECT_FALSE(output(back.get(), 1)->hasChild(QStringLiteral("peaklimiter")));
    EXPECT_FALSE(output(back.get(), 1)->hasChild(QStringLiteral("extgain")));
}

TEST_F(JovUserPresetMapper, LimiterCountsOtherThanZeroOrTwoAreRefused)
{
    QByteArray image = mapper.presetToBinary(user.get());
    // Byte 55 of the header holds the limiter count, which is 2 as written for this fixture.
    image[55] = 4;
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { mapper.binaryToPreset(image); }),
              QStringLiteral("Unsupported number of limiters in User Preset: 4"));
    // The output records still contain the limiter values from writing; a count of 0 makes the
    // reader leave the items out regardless.
    image[55] = 0;
    const std::unique_ptr<DPreset> back = mapper.binaryToPreset(image);
    EXPECT_FALSE(output(back.get(), 0)->hasChild(QStringLiteral("rmslimiter")));
}

TEST_F(JovUserPresetMapper, HostileImagesFailCleanly)
{
    const QByteArray image = mapper.presetToBinary(user.get());
    // A fixed seed repeats the same damage on each run, so a failing round can be reproduced.
    QRandomGenerator random(99);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = image;
        // Every fourth round cuts the image to a length from 0 to size - 1; the others overwrite
        // up to six bytes.
        if (round % 4 == 0) {
            bytes.truncate(int(random.bounded(image.size())));
        } else {
            // Odd rounds aim at the first 120 bytes, which include the header, and even ones at
            // the whole image. Round 5, for instance, makes 1 + 5 = 6 writes near the start.
            for (int k = 0; k < 1 + round % 6; ++k)
                bytes[int(random.bounded(round % 2 ? 120 : image.size()))] = char(random.bounded(256));
        }
        try {
            // A successful read and a Zan::Exception are both acceptable, since a change may leave
            // the image readable. Another exception type escapes the catch and fails the test.
            mapper.binaryToPreset(bytes);
        } catch (const Zan::Exception &) {
        }
    }
}
