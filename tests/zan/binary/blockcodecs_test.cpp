/*
 * Exercises the codecs that pack single tree items, such as equalizers, filters, limiters, routing
 * cells and compressors, into fixed binary records and unpack them again. Most tests set item
 * values, write a record, compare raw fields at fixed byte offsets and then read the record into a
 * second item that started with different content. The items come from empty presets of various
 * types, whose descriptions supply the children and scaling. Others feed hand-made records to the
 * readers, to settle which marks lead to an error, which are skipped and which leave the item
 * alone.
 */
#include "support/failureof.h"
#include "support/testrepository.h"
#include "zan/binary/bandlimiterblock.h"
#include "zan/binary/binarymapperbase.h"
#include "zan/binary/blockcodecs.h"
#include "zan/binary/genericbinaryfile.h"
#include "zan/common/dspenums.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/routingitem.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include <gtest/gtest.h>

namespace {

// The returned item belongs to the preset, so the preset has to stay alive while the pointer is in
// use.
Zan::TreeItem *output0(const Zan::DPreset &preset)
{
    return preset.deviceItem()->child(Zan::OutputTag, 0);
}

// Sets values that differ in kind and scale, so that swapped fields would show in the record.
void setBell(Zan::TreeItem *eq)
{
    eq->setChildData(QStringLiteral("eqtype"), int(Zan::EqBell));
    eq->setChildData(QStringLiteral("gain"), -3.0);
    eq->setChildData(QStringLiteral("frequency"), 1000.0);
    eq->setChildData(QStringLiteral("quality"), 2.0);
    eq->setChildData(QStringLiteral("active"), true);
}

// An image with a band limiter at offset 60 whose array of n biquads follows at 72.
struct BandLimiterImage
{
    // Each biquad record takes 12 bytes. With n = 2 the file has 72 + 24 = 96 bytes, so the array
    // ends exactly at the end of the image.
    explicit BandLimiterImage(int n)
        : file(72 + 12 * n)
    {
        block().setBiquadArrayAddress(72);
    }
    // Returns a view into the file's bytes, not a copy: changes made through the block land in the
    // image, and the image must outlive it.
    Zan::BandLimiterBlock block()
    {
        Zan::FileBlock header = file.fileBlock();
        return Zan::BandLimiterBlock(header.pointer<Zan::tBandLimiter>(60), header.correction());
    }
    Zan::GenericBinaryFile file;
};

} // namespace

TEST(BlockCodecsEq, BellWritesItsCodesAndReadsBack)
{
    const auto preset = emptyPreset(6500);
    Zan::TreeItem *eq = output0(*preset)->createChild(Zan::EqTag);
    setBell(eq);
    Zan::tBiquad record{};
    Zan::Bin::writeEQ(eq, &record);
    // The top bit 0x8000 marks the record as valid and 0x4000 marks it as an EQ; both are
    // contained in 0xD400.
    EXPECT_EQ((Zan::Rec::get<quint16, 4>(&record)), 0xD400);
    // Gain is stored as 800 + 10 * dB, so -3 dB gives 770. The frequency below is stored in half
    // hertz, so 1000 gives 2000.
    EXPECT_EQ((Zan::Rec::get<quint16, 6>(&record)), 770);
    EXPECT_EQ((Zan::Rec::get<quint16, 8>(&record)), 2000);
    EXPECT_EQ((Zan::Rec::get<quint32, 0>(&record)), 800U);
    EXPECT_EQ((Zan::Rec::get<quint16, 10>(&record)), 0);

    // A fresh item, so what it holds after the read can only come from the record or from its
    // defaults.
    Zan::TreeItem *copy = output0(*preset)->createChild(Zan::EqTag);
    Zan::Bin::readEQ(copy, &record);
    for (const char *tag : {"eqtype", "gain", "frequency", "quality", "active"})
        EXPECT_EQ(copy->childData(QString::fromLatin1(tag), 0), eq->childData(QString::fromLatin1(tag), 0)) << tag;
}

TEST(BlockCodecsEq, InvalidMarksAreRejected)
{
    const auto preset = emptyPreset(6500);
    Zan::TreeItem *eq = output0(*preset)->createChild(Zan::EqTag);
    struct Case { quint16 flags; const char *message; };
    // Each case sets one of the two marks and leaves out the other. The valid mark is missing from
    // 0x4000 and the EQ mark from 0x8000, and each absence has its own message.
    for (const Case &c : {Case{0x4000, "EQ is not marked valid"}, Case{0x8000, "EQ is not marked as an EQ"}}) {
        Zan::tBiquad record{};
        Zan::Rec::set<quint16, 4>(&record, c.flags);
        EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { Zan::Bin::readEQ(eq, &record); }), QString::fromLatin1(c.message));
    }
}

TEST(BlockCodecsFilter, RoundTripAndBiquadCount)
{
    const auto preset = emptyPreset(6500);
    Zan::TreeItem *output = output0(*preset);
    // The count takes in all filters of the output, so any that the empty preset brings along have
    // to go first.
    output->removeAllChildrenWithTag(QStringLiteral("filter"));
    EXPECT_EQ(Zan::Bin::countFilterBiquads(output), 0);
    Zan::TreeItem *a = output->createChild(Zan::FilterTag);
    a->setChildData(QStringLiteral("order"), 3);
    a->setChildData(QStringLiteral("frequency"), 120.0);
    a->setChildData(QStringLiteral("filtertype"), int(Zan::FilterHighPass));
    a->setChildData(QStringLiteral("active"), true);
    // One biquad covers two orders, so order 3 needs two of them. Adding a filter of order 4
    // brings the total to four.
    EXPECT_EQ(Zan::Bin::countFilterBiquads(output), 2);
    output->createChild(Zan::FilterTag)->setChildData(QStringLiteral("order"), 4);
    EXPECT_EQ(Zan::Bin::countFilterBiquads(output), 4);

    Zan::tFilter record{};
    Zan::Bin::writeFilter(a, &record);
    // 120 Hz in half-hertz steps is 240, the same scale as for the EQ.
    EXPECT_EQ((Zan::Rec::get<quint16, 0>(&record)), 240);
    EXPECT_EQ((Zan::Rec::get<quint8, 4>(&record)), 1);
    EXPECT_EQ((Zan::Rec::get<quint8, 6>(&record)), 2);
    EXPECT_EQ((Zan::Rec::get<quint8, 7>(&record)) & 0x3, 0x3);

    // This filter was given order 4 above, so finding order 3 afterwards shows that the read
    // replaces existing values.
    Zan::TreeItem *b = output->child(Zan::FilterTag, 1);
    Zan::Bin::readFilter(b, &record);
    for (const char *tag : {"order", "frequency", "filtertype", "characteristic", "active"})
        EXPECT_EQ(b->childData(QString::fromLatin1(tag), 0), a->childData(QString::fromLatin1(tag), 0)) << tag;
}

TEST(BlockCodecsFilter, SingleFirstOrderFilterNeedsOneBiquad)
{
    const auto preset = emptyPreset(6500);
    Zan::TreeItem *output = output0(*preset);
    output->removeAllChildrenWithTag(QStringLiteral("filter"));
    output->createChild(Zan::FilterTag)->setChildData(QStringLiteral("order"), 1);
    // An odd order is rounded up: order 1 still occupies a whole biquad.
    EXPECT_EQ(Zan::Bin::countFilterBiquads(output), 1);
}

TEST(BlockCodecsLimiter, RmsRoundTrip)
{
    const auto preset = emptyPreset(6501);
    Zan::TreeItem *output = output0(*preset);
    // Makes sure that exactly one RMS limiter exists before it is fetched by index.
    output->resizeChildArray(QStringLiteral("rmslimiter"), 1);
    Zan::TreeItem *limiter = output->child(Zan::RmsLimiterTag, 0);
    limiter->setChildData(QStringLiteral("powerthreshold"), 1234.0);
    limiter->setChildData(QStringLiteral("release-rate"), 2.5);
    limiter->setChildData(QStringLiteral("timeconstant"), 300.0);
    limiter->setChildData(QStringLiteral("active"), true);
    Zan::tLimiter record{};
    Zan::Bin::writeLimiter(limiter, &record);
    // 0x80 is the valid bit and 3 in the two bits below it is the limiter type; together with 0x08
    // the byte is 0xE8.
    EXPECT_EQ((Zan::Rec::get<quint8, 6>(&record)), 0x80 | (3 << 5) | 0x08);
    EXPECT_EQ((Zan::Rec::get<quint16, 0>(&record)), 300);
    // The release rate is stored in hundredths, so 2.5 gives 250, while the time constant and the
    // threshold are stored unscaled.
    EXPECT_EQ((Zan::Rec::get<quint16, 2>(&record)), 250);
    EXPECT_EQ((Zan::Rec::get<quint16, 4>(&record)), 1234);

    // The clone stands outside the preset tree and is owned here. Three of its values are changed
    // so that a read which skipped them would be noticed.
    std::unique_ptr<Zan::TreeItem> copy(limiter->clone());
    copy->setChildData(QStringLiteral("powerthreshold"), 10.0);
    copy->setChildData(QStringLiteral("timeconstant"), 5.0);
    copy->setChildData(QStringLiteral("active"), false);
    Zan::BinaryMapperBase(preset->presetDescription()).readLimiter(copy.get(), &record);
    for (const Zan::TreeItem *child : limiter->childItems())
        EXPECT_EQ(copy->childData(child->xmlTag(), 0), child->data()) << child->xmlTag().toStdString();
}

TEST(BlockCodecsLimiter, MissingChildIsATreeError)
{
    // The Kt5 peak limiter stores only a threshold: there is no attack rate to write.
    const auto preset = emptyPreset(2000);
    Zan::tLimiter record{};
    // The writer does not fill in a default for a child that is absent; the error reaches the
    // caller.
    EXPECT_THROW(Zan::Bin::writeLimiter(output0(*preset)->child(Zan::PeakLimiterTag, 0), &record),
                 Zan::ChildNotFoundError);
}

TEST(BlockCodecsLimiter, RecordNotMarkedValidLeavesTheItem)
{
    const auto preset = emptyPreset(6501);
    output0(*preset)->resizeChildArray(QStringLiteral("rmslimiter"), 1);
    Zan::TreeItem *limiter = output0(*preset)->child(Zan::RmsLimiterTag, 0);
    std::unique_ptr<Zan::TreeItem> before(limiter->clone());
    Zan::tLimiter record{};
    // Sets every bit except the top one of each byte. The valid bit is therefore clear while all
    // other fields hold non-zero data that would change the item if it were read.
    for (quint8 &byte : record.bytes)
        byte = 0x7F;
    // Unlike readEQ(), which throws on a missing valid mark, this reader returns quietly and keeps
    // the old values.
    Zan::BinaryMapperBase(preset->presetDescription()).readLimiter(limiter, &record);
    for (const Zan::TreeItem *child : before->childItems())
        EXPECT_EQ(limiter->childData(child->xmlTag(), 0), child->data()) << child->xmlTag().toStdString();
}

TEST(BlockCodecsBandLimiter, ReadKeepsOnlyValidBiquadsInOrder)
{
    const auto preset = emptyPreset(4000); // allows four band EQs
    Zan::TreeItem *limiter = output0(*preset)->child(Zan::BandPeakLimiterTag, 0);
    // A helper item under the output, not under the limiter, so it does not count among the EQs
    // checked at the end.
    Zan::TreeItem *scratch = output0(*preset)->createChild(Zan::EqTag);
    BandLimiterImage image(8);
    Zan::BandLimiterBlock block = image.block();
    // Only slots 2 and 5 are filled; their frequencies later tell which record ended up at which
    // position.
    const double freqs[] = {0, 0, 250.0, 0, 0, 4000.0, 0, 0};
    for (int i : {2, 5}) {
        setBell(scratch);
        scratch->setChildData(QStringLiteral("frequency"), freqs[i]);
        Zan::Bin::writeEQ(scratch, block.rawBiquad(i));
    }
    Zan::Rec::set<quint16, 4>(block.rawBiquad(3), 0x8000); // valid but not an EQ: skipped
    // The valid bit and type 2 in the two bits below it: 0x80 + 0x40 = 0xC0.
    block.setFlags(0x80 | (2 << 5));
    Zan::Bin::readBandLimiter(limiter, block, 8);
    const QList<Zan::TreeItem *> eqs = limiter->childrenByXmlTag(Zan::EqTag);
    // Eight slots shrink to two items: the gaps close up and the order of the slots is kept, so
    // slot 2 becomes item 0 and slot 5 item 1.
    ASSERT_EQ(eqs.size(), 2);
    EXPECT_EQ(eqs.at(0)->childData(Zan::FrequencyTag, 0).toDouble(), 250.0);
    EXPECT_EQ(eqs.at(1)->childData(Zan::FrequencyTag, 0).toDouble(), 4000.0);
}

TEST(BlockCodecsBandLimiter, WriteThenReadRestoresTheLimiter)
{
    const auto preset = emptyPreset(6500);
    for (const char *tag : {"band-peaklimiter", "band-rmslimiter"}) {
        Zan::TreeItem *limiter = output0(*preset)->child(QString::fromLatin1(tag), 0);
        limiter->setChildData(QStringLiteral("powerthreshold"), 500.0);
        limiter->setChildData(QStringLiteral("active"), true);
        const int nEqs = limiter->childCountByXmlTag(Zan::EqTag);
        // Leaves room for at least one biquad, so the array address points into the image even if
        // the limiter has no EQs.
        BandLimiterImage image(qMax(nEqs, 1));
        Zan::BandLimiterBlock block = image.block();
        Zan::Bin::writeBandLimiter(limiter, block);
        EXPECT_EQ(block.limiterType(), QByteArray(tag) == "band-peaklimiter" ? Zan::BandLimiterBlock::Peak
                                                                             : Zan::BandLimiterBlock::Rms);
        std::unique_ptr<Zan::TreeItem> copy(limiter->clone());
        copy->setChildData(QStringLiteral("powerthreshold"), 20.0);
        // Without its EQs and with another threshold, the copy can only match again if the read
        // rebuilds both. The number of EQs is passed to the reader as an argument.
        copy->removeAllChildrenWithTag(QStringLiteral("eq"));
        Zan::Bin::readBandLimiter(copy.get(), block, nEqs);
        EXPECT_EQ(copy->childData(Zan::PowerThresholdTag, 0).toDouble(), 500.0) << tag;
        EXPECT_EQ(copy->childCountByXmlTag(Zan::EqTag), nEqs) << tag;
    }
}

TEST(BlockCodecsBandLimiter, BiquadArrayOutsideTheImageThrows)
{
    const auto preset = emptyPreset(6500);
    Zan::TreeItem *limiter = output0(*preset)->child(Zan::BandPeakLimiterTag, 0);
    // Room for two biquads, so a request for three would run to 72 + 36 = 108 in an image of 96
    // bytes.
    BandLimiterImage image(2);
    Zan::BandLimiterBlock block = image.block();
    block.setFlags(0x80 | (2 << 5));
    EXPECT_TRUE(failureOf<Zan::TreeImportFailure>([&] { Zan::Bin::readBandLimiter(limiter, block, 3); }).startsWith("pointer<"));
    // The highest 32-bit address: adding 12 bytes would wrap around to 11 in 32-bit arithmetic and
    // look like a position inside the image. It has to be refused as well.
    block.setBiquadArrayAddress(0xFFFFFFFFu);
    EXPECT_TRUE(failureOf<Zan::TreeImportFailure>([&] { Zan::Bin::readBandLimiter(limiter, block, 1); }).startsWith("pointer<"));
}

TEST(BlockCodecsRouting, PacksTheCell)
{
    struct Case { bool on; bool excluded; double gainDb; double delay; quint16 word; };
    // Bit 15 is the on state, bits 6 to 14 hold the delay and bits 0 to 5 the gain as 63 + dB. For
    // -6 dB the gain is 57 and the delay 0.0125 is stored as 12, so the first word is 0x8000 +
    // 0x300 + 0x39 = 0x8339. Delay code 511 means excluded from the delay, so real delays stop at
    // 510. A NaN ends up as 0 in both fields.
    const Case cases[] = {
        {true, false, -6.0, 0.0125, quint16(0x8000 | (12 << 6) | 57)},
        {true, true, -6.0, 0.0125, quint16(0x8000 | (511 << 6) | 57)},
        {false, false, -6.0, 0.0125, quint16((12 << 6) | 57)},
        // Out of range: clamped to the field, never wrapped.
        {true, false, 10.0, 0.0, quint16(0x8000 | 63)},
        {true, false, -100.0, -1.0, quint16(0x8000)},
        {true, false, 0.0, 0.6, quint16(0x8000 | (510 << 6) | 63)},
        {false, false, qQNaN(), qQNaN(), 0},
    };
    for (const Case &c : cases) {
        Zan::RoutingItem cell;
        cell.setOnOffState(c.on);
        cell.setExcludeFromDelay(c.excluded);
        cell.setGain(c.gainDb);
        cell.setDelay(c.delay);
        quint16 word = 0;
        Zan::Bin::mapRoutingItemTo16Bit(word, cell);
        EXPECT_EQ(word, c.word) << c.gainDb << " dB, " << c.delay;
    }
}

namespace {

// No built-in family stores a compressor; a small description gives its items codes.
struct CompressorDescription
{
    CompressorDescription()
    {
        description.createTreeItemDescription(QStringLiteral("Compressor"), QStringLiteral("compressor"), QMetaType::Void);
        // The factor and offset turn a value into its code as value * factor + offset, which for a
        // threshold of -20 gives -20 * 1 + 100 = 80.
        const struct { const char *tag; int type; double factor; double offset; } items[] = {
            {"attack", QMetaType::Double, 10.0, 0.0},   {"release", QMetaType::Double, 1.0, 0.0},
            {"threshold", QMetaType::Double, 1.0, 100.0}, {"ratio", QMetaType::Double, 2.0, 0.0},
            {"active", QMetaType::Bool, 1.0, 0.0},      {"auto-gain-flag", QMetaType::Bool, 1.0, 0.0},
        };
        for (const auto &item : items) {
            Zan::TreeItemDescription *d = description.createTreeItemDescription(
                QString::fromLatin1(item.tag), QString::fromLatin1(item.tag), item.type);
            d->setTransformFactor(item.factor);
            d->setTransformOffset(item.offset);
            // The range is wide enough for every value used in the test, so limits play no part in
            // the result.
            d->setMin(-1000.0);
            d->setMax(100000.0);
            // The default has to match the item's type, hence a double or a bool.
            if (item.type == QMetaType::Double)
                d->setDefaultValue(0.0);
            else
                d->setDefaultValue(false);
            // One as both minimum and maximum: each item occurs exactly once in the compressor.
            description.connectTreeItemProperties(QStringLiteral("compressor"), QString::fromLatin1(item.tag), 1, 1);
        }
    }
    Zan::PresetDescription description;
};

} // namespace

TEST(BlockCodecsCompressor, FieldsRoundTrip)
{
    // Declared before the items built from its descriptions, so it is destroyed after them.
    CompressorDescription d;
    Zan::TreeItem compressor(d.description.itemDescriptionByXmlTag(QStringLiteral("compressor")), true);
    compressor.setChildData(QStringLiteral("attack"), 12.5);
    compressor.setChildData(QStringLiteral("release"), 300.0);
    compressor.setChildData(QStringLiteral("threshold"), -20.0);
    compressor.setChildData(QStringLiteral("ratio"), 4.0);
    compressor.setChildData(QStringLiteral("active"), true);
    compressor.setChildData(QStringLiteral("auto-gain-flag"), false);
    Zan::tCompressor record{};
    Zan::Bin::writeCompressor(&compressor, &record);
    // Attack 12.5 * 10 = 125 is 7d 00, release 300 is 2c 01, threshold 80 is 50, the active flag
    // is 01 and ratio 4 * 2 = 8 is 08. The two times take two bytes each, low byte first.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(record.bytes), 7), QByteArray::fromHex("7d002c01500108"));

    // Starts from the defaults of the description, 0 and false, so each value that was set above
    // has to come from the record.
    Zan::TreeItem copy(d.description.itemDescriptionByXmlTag(QStringLiteral("compressor")), true);
    Zan::Bin::readCompressor(&copy, &record);
    for (const Zan::TreeItem *child : compressor.childItems())
        EXPECT_EQ(copy.childData(child->xmlTag(), 0), child->data()) << child->xmlTag().toStdString();
}
