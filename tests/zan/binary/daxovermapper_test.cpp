#include "support/failureof.h"
#include "support/mapperimage.h"
#include "support/testrepository.h"
#include "support/testtrees.h"
#include "zan/binary/daxover/presetbinaryfilemapper.h"
#include "zan/binary/fileblock.h"
#include "zan/binary/floatvectorscrambler.h"
#include "zan/binary/partialcrc.h"
#include "zan/common/exception.h"
#include "zan/common/records.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/tiaddr.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstring>

using namespace DAXoverBin;
using namespace TestTrees;
using Zan::DPreset;
using Zan::TreeItem;

namespace {

constexpr Zan::PresetTypeId XoverType = 4000;
const Zan::TIAddr Device{Zan::DeviceTag};

const Zan::PresetDescription *xoverDescription()
{
    return testRepository().configByPresetTypeId(XoverType);
}

TreeItem *outputOf(const DPreset *p, int o)
{
    return p->deviceItem()->child(Zan::OutputTag, o);
}

// Every stored item off its default: three EQs and three filters per output (two active), four EQs
// per band limiter, FIR coefficients, speaker texts.
std::unique_ptr<DPreset> fullPreset(int nOutputs)
{
    std::unique_ptr<DPreset> p = emptyPreset(XoverType);
    p->setNChildren(Device, Zan::OutputTag, nOutputs);
    for (TreeItem *out : p->deviceItem()->childrenByXmlTag(Zan::OutputTag)) {
        out->removeAllChildrenWithTag(QStringLiteral("eq"));
        out->removeAllChildrenWithTag(QStringLiteral("filter"));
        for (int e = 0; e < 3; ++e)
            out->createChild(Zan::EqTag);
        for (int f = 0; f < 3; ++f)
            out->createChild(Zan::FilterTag);
        for (const QString &tag : {QStringLiteral("band-peaklimiter"), QStringLiteral("band-rmslimiter")}) {
            for (TreeItem *limiter : out->childrenByXmlTag(tag)) {
                limiter->removeAllChildrenWithTag(QStringLiteral("eq"));
                for (int e = 0; e < 4; ++e)
                    limiter->createChild(Zan::EqTag);
            }
        }
    }
    int salt = 0;
    perturb(p->deviceItem(), salt, {});
    for (int o = 0; o < nOutputs; ++o) {
        TreeItem *out = outputOf(p.get(), o);
        setChild(out, QStringLiteral("fir"), Zan::variantFromFloatVector(ramp(16 + o, -float(o), 0.25f)));
        const QList<TreeItem *> filters = out->childrenByXmlTag(Zan::FilterTag);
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
        const std::unique_ptr<DPreset> back = presetOf(imageOf<PresetBinaryFileMapper>(original.get()));
        EXPECT_EQ(back->presetTypeId(), XoverType);
        QStringList differences;
        compareTrees(original->deviceItem(), back->deviceItem(), QStringLiteral("device"), formatLosses(), differences);
        EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();
    }
}

namespace {

// One output with the given EQs and filters (orders; 0 = inactive), no FIR.
std::unique_ptr<DPreset> outputWith(int nEqs, const QList<int> &filterOrders)
{
    std::unique_ptr<DPreset> p = emptyPreset(XoverType);
    p->setNChildren(Device, Zan::OutputTag, 1);
    TreeItem *out = outputOf(p.get(), 0);
    out->removeAllChildrenWithTag(QStringLiteral("eq"));
    out->removeAllChildrenWithTag(QStringLiteral("filter"));
    for (int e = 0; e < nEqs; ++e)
        out->createChild(Zan::EqTag);
    for (int order : filterOrders) {
        TreeItem *filter = out->createChild(Zan::FilterTag);
        setChild(filter, QStringLiteral("characteristic"), 2);
        setChild(filter, QStringLiteral("order"), qMax(order, 1));
        setChild(filter, QStringLiteral("active"), order > 0);
    }
    return p;
}


} // namespace

TEST(DAXoverMapper, FiltersTakeTheSlotsAfterTheEqs)
{
    // N = 1: EQ slots start at 60 + 40 + 52 + 408 + 4 + 24 = 588.
    const int eq0 = 588;
    struct Case
    {
        int nEqs;
        QList<int> orders;
        QList<quint16> flags; // slot flag words from slot 0 on
    };
    const QList<Case> cases = {
        {3, {4}, {0xC000, 0xC000, 0xC000, 0x9000, 0x9000, 0}},
        {1, {0, 2}, {0xC000, 0x9000, 0}},
        {0, {3}, {0x9000, 0x9000, 0}},
    };
    for (const Case &c : cases) {
        const QByteArray image = imageOf<PresetBinaryFileMapper>(outputWith(c.nEqs, c.orders).get());
        for (int s = 0; s < c.flags.size(); ++s) {
            const quint16 flags = u16(image, eq0 + 12 * s + 4);
            EXPECT_EQ(flags & 0xD000, c.flags.at(s)) << c.nEqs << " slot " << s;
        }
        const std::unique_ptr<DPreset> back = presetOf(image);
        EXPECT_EQ(outputOf(back.get(), 0)->childCountByXmlTag(Zan::EqTag), c.nEqs);
        EXPECT_EQ(outputOf(back.get(), 0)->childCountByXmlTag(Zan::FilterTag), c.orders.size());
    }
}

// More sections than the 32 slots would run into the next output's EQs.
TEST(DAXoverMapper, OutputsNeedingMoreSlotsThanTheRecordHasAreRefused)
{
    const std::unique_ptr<DPreset> p = outputWith(20, {10, 10, 10});
    EXPECT_EQ(failureOf<Zan::TreeExportFailure>([&] { imageOf<PresetBinaryFileMapper>(p.get()); }),
              QStringLiteral("Output needs 35 EQ sections but its record has 32"));
    // Exactly 32 still fits.
    EXPECT_NO_THROW(imageOf<PresetBinaryFileMapper>(outputWith(20, {8, 8, 8}).get()));
}

TEST(DAXoverMapper, FirChecksumCoversTheScrambledCoefficients)
{
    std::unique_ptr<DPreset> p = outputWith(0, {});
    const QByteArray empty = imageOf<PresetBinaryFileMapper>(p.get());
    EXPECT_EQ(u16(empty, 100 + 40), 0);
    EXPECT_EQ(u16(empty, 100 + 46), 0);
    EXPECT_TRUE(Zan::variantToFloatVector(outputOf(presetOf(empty).get(), 0)->childData(Zan::FirTag, 0)).isEmpty());

    const FloatVector plain = ramp(10, -0.5f, 0.25f);
    setChild(outputOf(p.get(), 0), QStringLiteral("fir"), Zan::variantFromFloatVector(plain));
    const QByteArray image = imageOf<PresetBinaryFileMapper>(p.get());
    FloatVector scrambled = plain;
    Zan::obfuscate(scrambled);
    QByteArray stored(40, '\0');
    for (int i = 0; i < 10; ++i) {
        quint32 bits = 0;
        std::memcpy(&bits, &scrambled[i], 4);
        qToLittleEndian<quint32>(bits, stored.data() + 4 * i);
    }
    EXPECT_EQ(image.mid(1236, 40), stored);
    EXPECT_EQ(u16(image, 100 + 40), Zan::partialCrc(stored.constData(), 40));
    EXPECT_EQ(Zan::variantToFloatVector(outputOf(presetOf(image).get(), 0)->childData(Zan::FirTag, 0)), plain);

}

TEST(DAXoverMapper, HeaderMarksTheImageCompleteAndCrcStopsBeforeTheFir)
{
    const std::unique_ptr<DPreset> p = fullPreset(2);
    const QByteArray image = imageOf<PresetBinaryFileMapper>(p.get());
    const DAXoverFile file(image);
    const Zan::FileBlock header = file.fileBlock();
    EXPECT_EQ(header.fileVersion(), 0U);
    EXPECT_TRUE(header.flags() & 0x8000);
    const int firStart = 532 + 704 * 2;
    QByteArray zeroed = image.left(firStart);
    zeroed[44] = 0;
    zeroed[45] = 0;
    EXPECT_EQ(header.partialCrc(), Zan::partialCrc(zeroed.constData(), firStart));
}

TEST(DAXoverMapper, DescriptionUpToItsFieldMinusOneSurvives)
{
    std::unique_ptr<DPreset> p = outputWith(0, {});
    TreeItem *meta = p->deviceItem()->child(Zan::SpeakerMetaTag, 0);
    const QString text(280, QLatin1Char('d'));
    meta->child(Zan::DescriptionTag, 0)->setData(text);
    const std::unique_ptr<DPreset> back = presetOf(imageOf<PresetBinaryFileMapper>(p.get()));
    EXPECT_EQ(back->deviceItem()->child(Zan::SpeakerMetaTag, 0)->childData(Zan::DescriptionTag, 0).toString(),
              text);
}

TEST(DAXoverMapper, DamagedImagesFailWithImportErrors)
{
    const QByteArray good = imageOf<PresetBinaryFileMapper>(fullPreset(2).get());
    for (int offset : {60, 64, 68, 100 + 4, 100 + 8, 100 + 12, 100 + 16, 100 + 20, 100 + 0}) {
        QByteArray bad = good;
        qToLittleEndian<quint32>(0xFFFFFF00U, bad.data() + offset);
        EXPECT_THROW(presetOf(bad), Zan::Exception) << offset;
    }
    QByteArray longFir = good;
    qToLittleEndian<quint16>(0xFFFF, longFir.data() + 100 + 46);
    EXPECT_THROW(presetOf(longFir), Zan::TreeImportFailure);
    for (int length : {0, 59, 61, 200, 1000, good.size() - 1}) {
        try {
            presetOf(good.left(length));
        } catch (const Zan::Exception &) {
        }
    }
    // A speaker text without its terminator cannot be read.
    QByteArray unterminated = good;
    for (int i = 0; i < 16; ++i)
        unterminated[100 + 104 + 4 + i] = 'x';
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { presetOf(unterminated); }),
              QStringLiteral("Name misses 0 termination"));
}
