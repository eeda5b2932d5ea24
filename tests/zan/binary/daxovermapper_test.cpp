#include "daxovertestsupport.h"

#include "zan/binary/daxover/presetbinaryfilemapper.h"
#include "zan/binary/fileblock.h"
#include "zan/binary/floatvectorscrambler.h"
#include "zan/binary/partialcrc.h"
#include "zan/binary/records.h"
#include "zan/preset/exception.h"
#include "zan/preset/tiaddr.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstring>

using namespace DAXoverBin;
using namespace KrelTestSupport;
using Zan::DPreset;
using Zan::TreeItem;

namespace {

constexpr Zan::PresetTypeId XoverType = 4000;
const Zan::TIAddr Device{QStringLiteral("device")};

const Zan::PresetDescription *xoverDescription()
{
    return repository().configByPresetTypeId(XoverType);
}

TreeItem *outputOf(const DPreset *p, int o)
{
    return p->deviceItem()->child(QStringLiteral("output"), o);
}

void setChild(TreeItem *item, const QString &tag, const QVariant &value, int index = 0)
{
    item->child(tag, index)->setData(value);
}

FloatVector ramp(int n, float offset)
{
    FloatVector v(n);
    for (int i = 0; i < n; ++i)
        v[i] = 0.25f * float(i) - offset;
    return v;
}

// Every stored item off its default: three EQs and three filters per output (two active), four EQs
// per band limiter, FIR coefficients, speaker texts.
std::unique_ptr<DPreset> fullPreset(int nOutputs)
{
    std::unique_ptr<DPreset> p = emptyPreset(XoverType);
    p->setNChildren(Device, QStringLiteral("output"), nOutputs);
    for (TreeItem *out : p->deviceItem()->childrenByXmlTag(QStringLiteral("output"))) {
        out->removeAllChildrenWithTag(QStringLiteral("eq"));
        out->removeAllChildrenWithTag(QStringLiteral("filter"));
        for (int e = 0; e < 3; ++e)
            out->createChild(QStringLiteral("eq"));
        for (int f = 0; f < 3; ++f)
            out->createChild(QStringLiteral("filter"));
        for (const QString &tag : {QStringLiteral("band-peaklimiter"), QStringLiteral("band-rmslimiter")}) {
            for (TreeItem *limiter : out->childrenByXmlTag(tag)) {
                limiter->removeAllChildrenWithTag(QStringLiteral("eq"));
                for (int e = 0; e < 4; ++e)
                    limiter->createChild(QStringLiteral("eq"));
            }
        }
    }
    int salt = 0;
    perturb(p->deviceItem(), salt, {});
    for (int o = 0; o < nOutputs; ++o) {
        TreeItem *out = outputOf(p.get(), o);
        setChild(out, QStringLiteral("fir"), Zan::variantFromFloatVector(ramp(16 + o, float(o))));
        const QList<TreeItem *> filters = out->childrenByXmlTag(QStringLiteral("filter"));
        for (int f = 0; f < filters.size(); ++f) {
            setChild(filters.at(f), QStringLiteral("characteristic"), 2);
            setChild(filters.at(f), QStringLiteral("order"), 2 + f);
            setChild(filters.at(f), QStringLiteral("frequency"), 400.0 + 100 * f);
            setChild(filters.at(f), QStringLiteral("active"), f != 2);
        }
    }
    return p;
}

// Items the crossover image has no field for.
const QSet<QString> &formatLosses()
{
    static const QSet<QString> tags = {
        QStringLiteral("input"), QStringLiteral("measurement-mic-distance"), QStringLiteral("spl-locked"),
        QStringLiteral("delay-locked"), QStringLiteral("xover-lock"), QStringLiteral("pre-fir-delay"),
        QStringLiteral("post-fir-delay"), QStringLiteral("measurement-id"), QStringLiteral("extgain"),
        QStringLiteral("limiter-type"), QStringLiteral("crossover-fir"), QStringLiteral("is-eq-pre-fir"),
    };
    return tags;
}

QByteArray imageOf(const DPreset *preset)
{
    PresetBinaryFileMapper mapper(xoverDescription());
    return mapper.presetToBinary(preset);
}

std::unique_ptr<DPreset> presetOf(const QByteArray &image)
{
    PresetBinaryFileMapper mapper(xoverDescription());
    return mapper.binaryToPreset(image);
}

quint16 u16(const QByteArray &image, int offset)
{
    return qFromLittleEndian<quint16>(image.constData() + offset);
}

quint32 u32(const QByteArray &image, int offset)
{
    return qFromLittleEndian<quint32>(image.constData() + offset);
}

} // namespace

TEST(DAXoverLayout, RegionsFollowEachOtherWithoutGaps)
{
    const AddressSchemer s(xoverDescription(), {3, 5});
    EXPECT_EQ(s.nOutputs(), 2);
    EXPECT_EQ(s.nFilters(), 3);
    EXPECT_EQ(s.nBandPeaklimiters(), 2);
    EXPECT_EQ(s.nBandRmslimiters(), 2);
    EXPECT_EQ(s.nLimiterOutput(), 4);
    EXPECT_EQ(s.nBiquadsOutput(), 32);
    EXPECT_EQ(s.posDeviceBlock(), 60U);
    EXPECT_EQ(s.posOutputs(), 100U);
    EXPECT_EQ(s.posSpeakerMeta(), 204U);
    EXPECT_EQ(s.posOutputSpeakerChannelMetaBlock(1), 616U);
    EXPECT_EQ(s.posNameBlock(), 620U);
    EXPECT_EQ(s.posOutputBiquadBlock(0), 644U);
    EXPECT_EQ(s.posOutputBiquadBlock(1), 1028U);
    EXPECT_EQ(s.posOutputFilterBlock(1), 1436U);
    EXPECT_EQ(s.posOutputBandPeaklimiterBlock(1), 1484U);
    EXPECT_EQ(s.posOutputBandRmslimiterBlock(0), 1508U);
    EXPECT_EQ(s.posBandPeaklimiterBiquadBlock(3), 1556U + 144U);
    EXPECT_EQ(s.posBandRmslimiterBiquadBlock(0), 1748U);
    // 532 + 704 * N with the built-in description.
    EXPECT_EQ(s.posCompleteFir(), 532U + 704U * 2);
    EXPECT_EQ(s.posOutputFirBlock(0), 1940U);
    EXPECT_EQ(s.posOutputFirBlock(1), 1952U);
    EXPECT_EQ(s.completeFirLength(), 8);
    EXPECT_EQ(s.partialCrcLength(), 1940U);
    EXPECT_EQ(s.size(), 1940U + 32U);

    const AddressSchemer none(xoverDescription(), {});
    EXPECT_EQ(none.completeFirLength(), 0);
    EXPECT_EQ(none.size(), 532U);
}

TEST(DAXoverLayout, NewImageCarriesEveryAddress)
{
    const AddressSchemer s(xoverDescription(), {3, 5});
    DAXoverFile file(s);
    const QByteArray &b = file.bytes();
    ASSERT_EQ(b.size(), 1972);
    EXPECT_EQ(u32(b, 60), 620U);  // name
    EXPECT_EQ(u32(b, 64), 204U);  // speaker metadata
    EXPECT_EQ(u32(b, 68), 100U);  // outputs
    EXPECT_EQ(u32(b, 72), 1940U); // complete FIR
    EXPECT_EQ(u16(b, 92), 8);
    const int out1 = 100 + 52;
    EXPECT_EQ(u32(b, out1 + 0), 1952U);
    EXPECT_EQ(u32(b, out1 + 4), 616U);
    EXPECT_EQ(u32(b, out1 + 8), 1028U);
    EXPECT_EQ(u32(b, out1 + 12), 1436U);
    EXPECT_EQ(u32(b, out1 + 16), 1484U);
    EXPECT_EQ(u32(b, out1 + 20), 1532U);
    EXPECT_EQ(u16(b, out1 + 46), 5);
    // Peak limiter record 1 of output 1 is number 3 overall.
    EXPECT_EQ(u32(b, 1484 + 12), 1556U + 3 * 48U);
    EXPECT_EQ(u32(b, 1532 + 12), 1748U + 3 * 48U);
}

TEST(DAXoverLayout, StatusSettersChangeOnlyTheirBits)
{
    const AddressSchemer s(xoverDescription(), {0});
    DAXoverFile file(s);
    DeviceBlock device = file.deviceBlock();
    device.setAutoPreDelay(true);
    device.setXoverType(0xF3);
    EXPECT_TRUE(device.isAutoPreDelay());
    EXPECT_EQ(device.xoverType(), 3);
    EXPECT_EQ(u16(file.bytes(), 60 + 34), 0x0007);
    device.setAutoPreDelay(false);
    EXPECT_EQ(device.xoverType(), 3);
    OutputBlock out = device.output(0);
    out.setPhaseInversion(true);
    out.setMute(true);
    out.setMute(false);
    EXPECT_TRUE(out.isPhaseInversion());
    EXPECT_FALSE(out.isMute());
}

TEST(DAXoverLayout, NameAsLongAsItsFieldKeepsItsTerminator)
{
    const AddressSchemer s(xoverDescription(), {0});
    DAXoverFile file(s);
    DeviceBlock device = file.deviceBlock();
    device.setName(QString(24, QLatin1Char('n')));
    EXPECT_EQ(device.name(), QString(23, QLatin1Char('n')));
    EXPECT_EQ(file.bytes().at(620 + 23), '\0');
}

TEST(DAXoverMapper, FullyPopulatedPresetSurvivesTheRoundTrip)
{
    for (int nOutputs : {1, 6}) {
        SCOPED_TRACE(nOutputs);
        const std::unique_ptr<DPreset> original = fullPreset(nOutputs);
        const std::unique_ptr<DPreset> back = presetOf(imageOf(original.get()));
        EXPECT_EQ(back->presetTypeId(), XoverType);
        QStringList differences;
        compareTrees(original->deviceItem(), back->deviceItem(), QStringLiteral("device"), formatLosses(), differences);
        EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();
    }
}
