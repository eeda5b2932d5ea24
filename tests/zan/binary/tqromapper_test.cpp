#include "tqrotestsupport.h"

#include "support/failureof.h"
#include "support/mapperimage.h"
#include "support/testtrees.h"
#include "zan/binary/fileblock.h"
#include "zan/binary/floatvectorscrambler.h"
#include "zan/binary/partialcrc.h"
#include "zan/binary/tqro/presetbinaryfilemapper.h"
#include "zan/common/exception.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treetags.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

using namespace TqroBin;
using namespace TestTrees;
using namespace TqroTestSupport;
using Zan::DPreset;
using namespace Zan::Tags;
using Zan::TreeItem;

namespace {

constexpr Zan::PresetTypeId TqroType = 252;
const Zan::TIAddr Device{DeviceTag};

TreeItem *outputOf(const DPreset *p, int o)
{
    return p->deviceItem()->child(OutputTag, o);
}

TreeItem *componentOf(const DPreset *p)
{
    return p->deviceItem()->child(ComponentSpecMiniTag, 0);
}

void setEqs(TreeItem *item, int n)
{
    item->removeAllChildrenWithTag(EqTag);
    for (int e = 0; e < n; ++e)
        item->createChild(EqTag);
}

// Filters of the given orders; a negative order makes an inactive filter of that order's size.
void setFilters(TreeItem *output, const QList<int> &orders)
{
    output->removeAllChildrenWithTag(FilterTag);
    for (int order : orders) {
        TreeItem *filter = output->createChild(FilterTag);
        setChild(filter, QStringLiteral("characteristic"), 2);
        setChild(filter, QStringLiteral("order"), qAbs(order));
        setChild(filter, QStringLiteral("frequency"), 500.0);
        setChild(filter, QStringLiteral("active"), order > 0);
    }
}

// Every stored item off its default: six EQs and three filters per output (one inactive), band
// limiters with 1 to 4 EQs, FIRs, texts, three model ids.
std::unique_ptr<DPreset> fullPreset(int nOutputs)
{
    std::unique_ptr<DPreset> p = emptyPreset(TqroType);
    p->setNChildren(Device, OutputTag, nOutputs);
    p->setNChildren(Device.child(ComponentSpecMiniTag), ModelIdTag, 3);
    for (TreeItem *out : p->deviceItem()->childrenByXmlTag(OutputTag)) {
        setEqs(out, 6);
        setFilters(out, {2, 3, 4});
        int n = 1;
        for (const QString &tag : {BandPeakLimiterTag, BandRmsLimiterTag}) {
            for (TreeItem *limiter : out->childrenByXmlTag(tag))
                setEqs(limiter, n++);
        }
    }
    int salt = 0;
    perturb(p->deviceItem(), salt, {});
    TreeItem *device = p->deviceItem();
    setChild(device, QStringLiteral("beam-blob"), QStringLiteral("beam steering parameters"));
    setChild(device, QStringLiteral("filterset-id"), QStringLiteral("KEP-4711"));
    // Plain integers without a range; the record holds one byte of each.
    setChild(device, QStringLiteral("algorithm-id"), 7);
    setChild(device, QStringLiteral("algorithm-version"), 3);
    setChild(device->child(InputTag, 0), FirTag, Zan::variantFromFloatVector(ramp(40, -3.0f, 0.125f)));
    for (int o = 0; o < nOutputs; ++o) {
        TreeItem *out = outputOf(p.get(), o);
        setChild(out, FirTag, Zan::variantFromFloatVector(ramp(16 + o, -float(o), 0.125f)));
        setChild(out, QStringLiteral("inputtype"), 3 + o); // never "Off"
        const QList<TreeItem *> filters = out->childrenByXmlTag(FilterTag);
        for (int f = 0; f < filters.size(); ++f) {
            setChild(filters.at(f), QStringLiteral("order"), 2 + f);
            setChild(filters.at(f), QStringLiteral("characteristic"), 2);
            setChild(filters.at(f), QStringLiteral("active"), f != 1);
        }
    }
    return p;
}

// What the image has no field for: the device's power limiter and hardware outputs.
const QSet<QString> &formatLosses()
{
    static const QSet<QString> tags = {QStringLiteral("powerlimiter"), QStringLiteral("hardwareoutput")};
    return tags;
}

std::unique_ptr<DPreset> presetOf(const QByteArray &image)
{
    return PresetBinaryFileMapper(tqroDescription()).binaryToPreset(image);
}

QStringList differencesOf(const DPreset *a, const DPreset *b, const QSet<QString> &lost = formatLosses())
{
    QStringList differences;
    compareTrees(a->deviceItem(), b->deviceItem(), QStringLiteral("device"), lost, differences);
    return differences;
}

// Appends a child past the description's maximum, as a damaged tree might hold it.
void forceChild(TreeItem *parent, const QString &tag)
{
    parent->addChild(new TreeItem(tqroDescription()->itemDescriptionByXmlTag(tag), true, nullptr));
}

// One output with the given EQs and filters, no FIR.
std::unique_ptr<DPreset> outputWith(int nEqs, const QList<int> &filterOrders)
{
    std::unique_ptr<DPreset> p = emptyPreset(TqroType);
    p->setNChildren(Device, OutputTag, 1);
    setEqs(outputOf(p.get(), 0), nEqs);
    setFilters(outputOf(p.get(), 0), filterOrders);
    return p;
}

// Address of output o's record and of its first biquad slot.
int outputRecord(const QByteArray &image, int o)
{
    return int(u32(image, 60 + 8)) + 52 * o;
}

} // namespace

TEST(TqroMapper, FullyPopulatedPresetSurvivesTheRoundTrip)
{
    for (int nOutputs : {1, 3}) {
        SCOPED_TRACE(nOutputs);
        const std::unique_ptr<DPreset> original = fullPreset(nOutputs);
        const QByteArray image = imageOf<PresetBinaryFileMapper>(original.get());
        const std::unique_ptr<DPreset> back = presetOf(image);
        EXPECT_EQ(back->presetTypeId(), TqroType);
        const QStringList differences = differencesOf(original.get(), back.get());
        EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();
        // Reading and writing again gives the same bytes.
        EXPECT_EQ(imageOf<PresetBinaryFileMapper>(back.get()), image);
    }
}

TEST(TqroMapper, HeaderAndDeviceRecordOfAWrittenImage)
{
    const std::unique_ptr<DPreset> p = fullPreset(2);
    const QByteArray image = imageOf<PresetBinaryFileMapper>(p.get());
    const TqroFile file(image);
    const Zan::FileBlock header = file.fileBlock();
    EXPECT_EQ(header.fileVersion(), 5U);
    EXPECT_EQ(header.presetTypeId(), TqroType);
    EXPECT_EQ(header.flags(), 0x8000);
    EXPECT_EQ(header.nOutputs(), 2);
    EXPECT_EQ(header.size(), quint32(image.size() - 60));
    const DeviceBlock device = file.deviceBlock();
    const quint32 firBlock = device.firBlockAddress();
    EXPECT_EQ(device.completeFirLength(), 40 + 16 + 17);
    // The image ends with a zero reserve as long as the input FIR.
    EXPECT_EQ(quint32(image.size()), firBlock + 4U * (40 + 73));
    EXPECT_EQ(image.right(160), QByteArray(160, '\0'));
    // The partial CRC stops in front of the FIR block.
    QByteArray covered = image.left(int(firBlock));
    covered[44] = 0;
    covered[45] = 0;
    EXPECT_EQ(header.partialCrc(), Zan::partialCrc(covered.constData(), covered.size()));
    EXPECT_EQ(device.beamBlobLength(), QStringLiteral("beam steering parameters").size() + 1);
}

TEST(TqroMapper, BiquadSlotsOfEqsAndFilters)
{
    struct Case
    {
        int nEqs;
        QList<int> orders; // negative: inactive
        QString failure;
    };
    const Case cases[] = {
        {6, {4, 3, 2}, QString()},
        {6, {8, 8, 8}, QStringLiteral("Max number of biquads per output (16) exceeded: 18")},
        // Inactive filters count as well.
        {6, {8, -8, -8}, QStringLiteral("Max number of biquads per output (16) exceeded: 18")},
        {0, {8, 8, 8}, QString()},
    };
    for (const Case &c : cases) {
        const std::unique_ptr<DPreset> p = outputWith(c.nEqs, c.orders);
        EXPECT_EQ(failureOf<Zan::TreeExportFailure>([&] { imageOf<PresetBinaryFileMapper>(p.get()); }), c.failure) << c.nEqs;
    }
}

TEST(TqroMapper, InactiveFilterTakesNoSlot)
{
    const QByteArray image = imageOf<PresetBinaryFileMapper>(outputWith(2, {-4, 3, 2}).get());
    const int slot0 = int(u32(image, outputRecord(image, 0) + 4));
    const quint16 expected[] = {0xC000, 0xC000, 0x9000, 0x9000, 0x9000, 0};
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ(u16(image, slot0 + 12 * s + 4) & 0xD000, expected[s]) << "slot " << s;
    const std::unique_ptr<DPreset> back = presetOf(image);
    EXPECT_EQ(outputOf(back.get(), 0)->childCountByXmlTag(EqTag), 2);
    const QList<TreeItem *> filters = outputOf(back.get(), 0)->childrenByXmlTag(FilterTag);
    ASSERT_EQ(filters.size(), 3);
    EXPECT_FALSE(filters.at(0)->childData(ActiveTag, 0).toBool());
    EXPECT_EQ(filters.at(0)->childData(OrderTag, 0).toInt(), 4);
}

TEST(TqroMapper, OffOutputStoresOnlyMuteAndInputType)
{
    std::unique_ptr<DPreset> p = fullPreset(2);
    TreeItem *off = outputOf(p.get(), 1);
    setChild(off, QStringLiteral("inputtype"), PresetBinaryFileMapper::InputtypeOff);
    // With band limiter EQs the image would reserve biquads it never fills: refused.
    EXPECT_EQ(failureOf<Zan::TreeExportFailure>([&] { imageOf<PresetBinaryFileMapper>(p.get()); }),
              QStringLiteral("Output 1 is off but its band-peaklimiter 0 has 1 EQs"));
    for (const QString &tag : {BandPeakLimiterTag, BandRmsLimiterTag}) {
        for (TreeItem *limiter : off->childrenByXmlTag(tag))
            setEqs(limiter, 0);
    }
    const QByteArray image = imageOf<PresetBinaryFileMapper>(p.get());
    const int r = outputRecord(image, 1);
    EXPECT_EQ(u16(image, r + 48), 0x0001);
    EXPECT_EQ(quint8(image.at(r + 50)), PresetBinaryFileMapper::InputtypeOff);
    EXPECT_EQ(u16(image, r + 32), 0); // no checksum
    EXPECT_EQ(image.mid(r + 32, 16), QByteArray(14, '\0') + image.mid(r + 46, 2)); // only the FIR length
    const int firBytes = 4 * u16(image, r + 46);
    EXPECT_EQ(firBytes, 4 * 17);
    EXPECT_EQ(image.mid(int(u32(image, r)), firBytes), QByteArray(firBytes, '\0'));

    const std::unique_ptr<DPreset> back = presetOf(image);
    const TreeItem *read = outputOf(back.get(), 1);
    EXPECT_TRUE(read->childData(MuteTag, 0).toBool());
    EXPECT_EQ(read->childData(InputTypeTag, 0).toInt(), PresetBinaryFileMapper::InputtypeOff);
    EXPECT_TRUE(Zan::variantToFloatVector(read->childData(FirTag, 0)).isEmpty());
    EXPECT_EQ(read->childCountByXmlTag(EqTag), 0);
    EXPECT_EQ(read->childCountByXmlTag(FilterTag), 0);
    // Output 0 is untouched by its neighbour.
    QStringList differences;
    compareTrees(outputOf(p.get(), 0), outputOf(back.get(), 0), QStringLiteral("output0"), {}, differences);
    EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();
}

TEST(TqroMapper, BeamBlobLengths)
{
    struct Case
    {
        int length;
        int stored; // blob length field; -1: refused
    };
    const Case cases[] = {{0, 1}, {10, 11}, {4095, 4096}, {4096, -1}, {5000, -1}};
    for (const Case &c : cases) {
        std::unique_ptr<DPreset> p = outputWith(0, {});
        const QString blob(c.length, QLatin1Char('b'));
        setChild(p->deviceItem(), QStringLiteral("beam-blob"), blob);
        if (c.stored < 0) {
            // Without its blob the image would not read back.
            EXPECT_EQ(failureOf<Zan::TreeExportFailure>([&] { imageOf<PresetBinaryFileMapper>(p.get()); }),
                      QStringLiteral("beamBlobLength %1 exceeds max size 4096").arg(c.length + 1));
            continue;
        }
        const QByteArray image = imageOf<PresetBinaryFileMapper>(p.get());
        EXPECT_EQ(u16(image, 60 + 40), c.stored);
        EXPECT_EQ(u32(image, 60 + 16) - u32(image, 60 + 24), quint32((c.stored + 3) / 4 * 4));
        EXPECT_EQ(presetOf(image)->deviceItem()->childData(BeamBlobTag, 0).toString(), blob);
    }
}

TEST(TqroMapper, ImageWithoutBlobReadsAnEmptyText)
{
    std::unique_ptr<DPreset> p = outputWith(0, {});
    setChild(p->deviceItem(), QStringLiteral("beam-blob"), QStringLiteral("abc"));
    QByteArray image = imageOf<PresetBinaryFileMapper>(p.get());
    qToLittleEndian<quint16>(0, image.data() + 60 + 40);
    EXPECT_EQ(presetOf(image)->deviceItem()->childData(BeamBlobTag, 0).toString(), QString());
}

TEST(TqroMapper, ComponentIndexOnlyWithSeveralModelIds)
{
    struct Case
    {
        int nModelIds;
        int index;
        quint8 stored;
        int readBack;
    };
    const Case cases[] = {{1, 7, 0, 0}, {2, 7, 7, 7}, {2, -1, 0xFF, -1}, {32, 200, 200, 200}};
    for (const Case &c : cases) {
        std::unique_ptr<DPreset> p = outputWith(0, {});
        p->setNChildren(Device.child(ComponentSpecMiniTag), ModelIdTag, c.nModelIds);
        setChild(componentOf(p.get()), QStringLiteral("component-idx"), c.index);
        setChild(componentOf(p.get()), QStringLiteral("model-id"), 1234, c.nModelIds - 1);
        const QByteArray image = imageOf<PresetBinaryFileMapper>(p.get());
        const int record = int(u32(image, 60 + 32));
        EXPECT_EQ(quint8(image.at(record + 67)), c.nModelIds);
        EXPECT_EQ(quint8(image.at(record + 68)), c.stored) << c.nModelIds << " " << c.index;
        EXPECT_EQ(u16(image, record + 2 * (c.nModelIds - 1)), 1234);
        const std::unique_ptr<DPreset> back = presetOf(image);
        EXPECT_EQ(componentOf(back.get())->childData(ComponentIdxTag, 0).toInt(), c.readBack);
        EXPECT_EQ(componentOf(back.get())->childCountByXmlTag(ModelIdTag), c.nModelIds);
    }
}

TEST(TqroMapper, OlderFileVersionsReadFewerFields)
{
    std::unique_ptr<DPreset> p = fullPreset(1);
    setChild(p->deviceItem(), QStringLiteral("beam-blob"), QStringLiteral("abc"));
    // Enough coefficients behind the blob for the 512 bytes older versions read there.
    setChild(p->deviceItem()->child(InputTag, 0), FirTag, Zan::variantFromFloatVector(ramp(200, -1.0f, 0.125f)));
    const QByteArray current = imageOf<PresetBinaryFileMapper>(p.get());
    const std::unique_ptr<DPreset> defaults = emptyPreset(TqroType);
    struct Case
    {
        quint32 version;
        bool filtersetId;
        bool component;
        bool limiterCounts;
    };
    const Case cases[] = {{4, true, false, true}, {3, true, false, true}, {2, false, false, true}, {1, false, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        QByteArray image = current;
        qToLittleEndian<quint32>(c.version, image.data() + 8);
        const std::unique_ptr<DPreset> back = presetOf(image);
        const TreeItem *device = back->deviceItem();
        // From version 3 down the blob is read as a 512-byte field.
        EXPECT_EQ(device->childData(BeamBlobTag, 0).toString(), QStringLiteral("abc"));
        EXPECT_EQ(device->childData(FiltersetIdTag, 0),
                  (c.filtersetId ? p.get() : defaults.get())->deviceItem()->childData(FiltersetIdTag, 0));
        QStringList differences;
        compareTrees((c.component ? p.get() : defaults.get())->deviceItem()->child(ComponentSpecMiniTag, 0),
                     device->child(ComponentSpecMiniTag, 0), QStringLiteral("csm"), {}, differences);
        EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();
        // Version 1 knows one EQ per band limiter.
        const TreeItem *out = outputOf(back.get(), 0);
        EXPECT_EQ(out->child(BandPeakLimiterTag, 1)->childCountByXmlTag(EqTag), c.limiterCounts ? 2 : 1);
        EXPECT_EQ(out->child(BandRmsLimiterTag, 1)->childCountByXmlTag(EqTag), c.limiterCounts ? 4 : 1);
    }
}

TEST(TqroMapper, RmsLimiterEqsKeepTheirOrder)
{
    std::unique_ptr<DPreset> p = outputWith(0, {});
    TreeItem *limiter = outputOf(p.get(), 0)->child(BandRmsLimiterTag, 0);
    setEqs(limiter, 3);
    for (int m = 0; m < 3; ++m)
        setChild(limiter->child(EqTag, m), QStringLiteral("frequency"), 100.0 * (m + 1));
    const QByteArray image = imageOf<PresetBinaryFileMapper>(p.get());
    const int rms0 = int(u32(image, outputRecord(image, 0) + 16));
    EXPECT_EQ(quint8(image.at(rms0 + 11)), 3);
    const std::unique_ptr<DPreset> back = presetOf(image);
    const TreeItem *read = outputOf(back.get(), 0)->child(BandRmsLimiterTag, 0);
    ASSERT_EQ(read->childCountByXmlTag(EqTag), 3);
    for (int m = 0; m < 3; ++m)
        EXPECT_DOUBLE_EQ(read->child(EqTag, m)->childData(FrequencyTag, 0).toDouble(), 100.0 * (m + 1));
}

TEST(TqroMapper, FirChecksumsCoverTheScrambledBytesAndAreVerified)
{
    std::unique_ptr<DPreset> p = outputWith(0, {});
    const FloatVector plain = ramp(10, -0.5f, 0.125f);
    setChild(outputOf(p.get(), 0), FirTag, Zan::variantFromFloatVector(plain));
    setChild(p->deviceItem()->child(InputTag, 0), FirTag, Zan::variantFromFloatVector(ramp(5, -1.0f, 0.125f)));
    const QByteArray image = imageOf<PresetBinaryFileMapper>(p.get());
    const int r = outputRecord(image, 0);
    FloatVector scrambled = plain;
    Zan::obfuscate(scrambled);
    QByteArray stored(40, '\0');
    for (int i = 0; i < 10; ++i) {
        quint32 bits = 0;
        std::memcpy(&bits, &scrambled[i], 4);
        qToLittleEndian<quint32>(bits, stored.data() + 4 * i);
    }
    EXPECT_EQ(image.mid(int(u32(image, r)), 40), stored);
    EXPECT_EQ(u16(image, r + 32), Zan::partialCrc(stored.constData(), 40));
    EXPECT_EQ(Zan::variantToFloatVector(outputOf(presetOf(image).get(), 0)->childData(FirTag, 0)), plain);

    // A changed coefficient, of an output or of the input, no longer matches its checksum.
    for (int at : {int(u32(image, r)) + 7, int(u32(image, 116)) + 2}) {
        QByteArray damaged = image;
        damaged[at] = char(damaged.at(at) ^ 0x10);
        const QString failure = failureOf<Zan::TreeImportFailure>([&] { presetOf(damaged); });
        EXPECT_TRUE(failure.startsWith(QStringLiteral("FIR checksum mismatch"))) << failure.toStdString();
    }
}

TEST(TqroMapper, PresetsTheFormatCannotCarryAreRefusedBeforeWriting)
{
    struct Case
    {
        const char *what;
        std::function<void(DPreset *)> damage;
        QString failure;
    };
    const QList<Case> cases = {
        {"outputs", [](DPreset *p) { p->setNChildren(Device, OutputTag, 129); },
         QStringLiteral("129 outputs with 2 band limiters each exceed the 256 an image can number")},
        {"input EQs", [](DPreset *p) { forceChild(p->deviceItem()->child(InputTag, 0), EqTag); },
         QStringLiteral("Input needs 9 EQs but its record has 8")},
        {"filters",
         [](DPreset *p) {
             setFilters(outputOf(p, 0), {1, 1, 1});
             forceChild(outputOf(p, 0), FilterTag);
         },
         QStringLiteral("Output 0 has 4 filters but its record has 3")},
        {"limiters", [](DPreset *p) { forceChild(outputOf(p, 0), BandPeakLimiterTag); },
         QStringLiteral("Output 0 has 3 band-peaklimiter but its record has 2")},
        {"model ids",
         [](DPreset *p) {
             for (int k = 0; k < 33; ++k)
                 forceChild(componentOf(p), QStringLiteral("model-id"));
         },
         QStringLiteral("Max number of components exceeded: 34 > 32")},
        {"FIR total",
         [](DPreset *p) {
             setChild(p->deviceItem()->child(InputTag, 0), FirTag,
                      Zan::variantFromFloatVector(FloatVector(40000)));
             setChild(outputOf(p, 0), FirTag, Zan::variantFromFloatVector(FloatVector(30000)));
         },
         QStringLiteral("FIR coefficients exceed the 65535 an image can hold (70000)")},
    };
    for (const Case &c : cases) {
        std::unique_ptr<DPreset> p = outputWith(0, {});
        c.damage(p.get());
        EXPECT_EQ(failureOf<Zan::TreeExportFailure>([&] { imageOf<PresetBinaryFileMapper>(p.get()); }), c.failure) << c.what;
    }
    // 128 outputs still number their limiters in one byte.
    std::unique_ptr<DPreset> p = outputWith(0, {});
    p->setNChildren(Device, OutputTag, 128);
    EXPECT_EQ(presetOf(imageOf<PresetBinaryFileMapper>(p.get()))->deviceItem()->childCountByXmlTag(OutputTag), 128);
}

TEST(TqroMapper, DamagedImagesFailWithExceptions)
{
    const QByteArray good = imageOf<PresetBinaryFileMapper>(fullPreset(2).get());
    ASSERT_NO_THROW(presetOf(good));
    const int out0 = outputRecord(good, 0);
    const int peak0 = int(u32(good, out0 + 12));
    const int csm = int(u32(good, 60 + 32));
    // Every pointer field and the lengths and counts they depend on.
    QList<int> pointers = {24, 60, 64, 68, 84, 88, 92, 116, 120};
    for (int f = 0; f < 5; ++f)
        pointers << out0 + 4 * f;
    pointers << peak0;
    for (int offset : pointers) {
        for (quint32 value : {0xFFFFFF00U, 0x7FFFFFFFU, quint32(good.size()) - 2}) {
            QByteArray bad = good;
            qToLittleEndian<quint32>(value, bad.data() + offset);
            EXPECT_THROW(presetOf(bad), Zan::Exception) << offset << " " << value;
        }
    }
    struct Field
    {
        int offset;
        int bytes;
        quint16 value;
    };
    const Field fields[] = {
        {60 + 40, 2, 0xFFFF},   // blob length
        {116 + 30, 2, 0xFFFF},  // input FIR length
        {out0 + 46, 2, 0xFFFF}, // output FIR length
        {peak0 + 11, 1, 0xFF},  // limiter biquads
        {57, 1, 0xFF},          // outputs
        {56, 1, 7},             // inputs
        {53, 1, 0xFF},          // output biquads
        {csm + 67, 1, 33},      // model ids
    };
    for (const Field &f : fields) {
        QByteArray bad = good;
        if (f.bytes == 2)
            qToLittleEndian<quint16>(f.value, bad.data() + f.offset);
        else
            bad[f.offset] = char(f.value);
        EXPECT_THROW(presetOf(bad), Zan::Exception) << f.offset;
    }
    QByteArray tooMany = good;
    tooMany[csm + 67] = 33;
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { presetOf(tooMany); }),
              QStringLiteral("Max number of components exceeded: 33 > 32"));
    QByteArray unterminated = good;
    for (int i = 0; i < 24; ++i)
        unterminated[csm + 72 + i] = 'x';
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { presetOf(unterminated); }),
              QStringLiteral("Name misses 0 termination"));
    for (int length = 0; length < good.size(); length += 97) {
        try {
            presetOf(good.left(length));
        } catch (const Zan::Exception &) {
        }
    }
}

TEST(TqroMapper, RenamingKeepsAValidCrc)
{
    std::unique_ptr<DPreset> p = fullPreset(2);
    // An "Off" output reads back without its reserved coefficients: the image is not laid out again.
    setChild(outputOf(p.get(), 1), QStringLiteral("inputtype"), PresetBinaryFileMapper::InputtypeOff);
    for (const QString &tag : {BandPeakLimiterTag, BandRmsLimiterTag}) {
        for (TreeItem *limiter : outputOf(p.get(), 1)->childrenByXmlTag(tag))
            setEqs(limiter, 0);
    }
    const QByteArray image = imageOf<PresetBinaryFileMapper>(p.get());
    const PresetBinaryFileMapper mapper(tqroDescription());
    const QByteArray renamed = mapper.patchPresetName(image, QStringLiteral("Renamed"));
    setChild(p->deviceItem(), QStringLiteral("name"), QStringLiteral("Renamed"));
    EXPECT_EQ(renamed, imageOf<PresetBinaryFileMapper>(p.get()));
    // A CRC that was wrong before stays wrong.
    QByteArray damaged = image;
    damaged[44] = char(damaged.at(44) ^ 1);
    EXPECT_EQ(u16(mapper.patchPresetName(damaged, QStringLiteral("Renamed")), 44), u16(damaged, 44));
}
