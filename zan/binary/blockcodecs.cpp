#include "zan/binary/blockcodecs.h"

#include "zan/binary/bandlimiterblock.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/logging.h"
#include "zan/preset/routingitem.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QDebug>

#include <cmath>
#include <functional>

namespace Zan::Bin {

namespace {

constexpr quint16 EqIsSpecialBit = 0x0001;
constexpr quint16 EqActiveBit = 0x1000;
constexpr quint16 EqMarkBit = 0x4000;
constexpr quint16 EqValidBit = 0x8000;
constexpr int EqTypeShift = 8;

// Byte 6 of tLimiter, byte 10 of tBandLimiter.
constexpr int LimiterActiveBit = 3;
constexpr int LimiterLookaheadBit = 4;
constexpr int LimiterValidBit = 7;

bool childFlag(const TreeItem *item, const QString &tag)
{
    return item->childData(tag, 0).toBool();
}

quint8 limiterFlags(bool active, bool lookahead, quint8 type)
{
    return quint8((active ? 1U << LimiterActiveBit : 0U) | (lookahead ? 1U << LimiterLookaheadBit : 0U)
                  | ((type & 0x3U) << 5) | (1U << LimiterValidBit));
}

quint8 limiterType(quint8 flags)
{
    return quint8((flags >> 5) & 0x3U);
}

// Sets the flag child only where the item's kind has one.
void setOptionalFlag(TreeItem *item, const QString &tag, bool value)
{
    if (item->description()->hasChild(tag))
        item->setChildData(tag, value);
}

using EqWriter = std::function<void(const TreeItem *child, tBiquad *record, quint16 &flags)>;

const QHash<QString, EqWriter> &eqWriters()
{
    static const QHash<QString, EqWriter> writers = {
        {EqTypeTag,
         [](const TreeItem *c, tBiquad *, quint16 &flags) {
             const int code = c->binaryValue();
             flags = quint16((flags & ~0x0F00) | ((code & 0xF) << EqTypeShift));
         }},
        {GainTag,
         [](const TreeItem *c, tBiquad *r, quint16 &) {
             Rec::set<quint16, 6>(r, quint16(c->binaryValue()));
         }},
        {FrequencyTag,
         [](const TreeItem *c, tBiquad *r, quint16 &) {
             Rec::set<quint16, 8>(r, quint16(c->binaryValue()));
         }},
        {QualityTag,
         [](const TreeItem *c, tBiquad *r, quint16 &) {
             Rec::set<quint32, 0>(r, quint32(c->binaryValue()));
         }},
        {ActiveTag,
         [](const TreeItem *c, tBiquad *, quint16 &flags) {
             flags = c->data().toBool() ? (flags | EqActiveBit) : quint16(flags & ~EqActiveBit);
         }},
        {IsSpecialTag,
         [](const TreeItem *c, tBiquad *, quint16 &flags) {
             flags = c->data().toBool() ? (flags | EqIsSpecialBit) : quint16(flags & ~EqIsSpecialBit);
         }},
    };
    return writers;
}

using FilterWriter = std::function<void(const TreeItem *child, tFilter *record)>;

const QHash<QString, FilterWriter> &filterWriters()
{
    static const QHash<QString, FilterWriter> writers = {
        {FilterTypeTag, [](const TreeItem *c, tFilter *r) { Rec::set<quint8, 4>(r, quint8(c->binaryValue())); }},
        {CharacteristicTag, [](const TreeItem *c, tFilter *r) { Rec::set<quint8, 5>(r, quint8(c->binaryValue())); }},
        {OrderTag, [](const TreeItem *c, tFilter *r) { Rec::set<quint8, 6>(r, quint8(c->binaryValue())); }},
        {FrequencyTag, [](const TreeItem *c, tFilter *r) { Rec::set<quint16, 0>(r, quint16(c->binaryValue())); }},
        {MaxOrderTag, [](const TreeItem *c, tFilter *r) { Rec::set<quint8, 2>(r, quint8(c->binaryValue())); }},
        {ActiveTag, [](const TreeItem *c, tFilter *r) { Rec::setBit<7>(r, 0, c->data().toBool()); }},
        {IsSpecialTag, [](const TreeItem *c, tFilter *r) { Rec::setBit<7>(r, 2, c->data().toBool()); }},
    };
    return writers;
}

} // namespace

void writeEQ(const TreeItem *eq, tBiquad *record)
{
    quint16 flags = Rec::get<quint16, 4>(record);
    for (const TreeItem *child : eq->childItems()) {
        const auto writer = eqWriters().constFind(child->xmlTag());
        if (writer == eqWriters().constEnd()) {
            qCWarning(Zan::lcBinary) << "Ignoring item of tag" << child->xmlTag() << "in EQ.";
            continue;
        }
        (*writer)(child, record, flags);
    }
    Rec::set<quint16, 4>(record, quint16(flags | EqMarkBit | EqValidBit));
}

void readEQ(TreeItem *eq, const tBiquad *record)
{
    const quint16 flags = Rec::get<quint16, 4>(record);
    if (!(flags & EqValidBit))
        throw TreeImportFailure(QStringLiteral("EQ is not marked valid"));
    if (!(flags & EqMarkBit))
        throw TreeImportFailure(QStringLiteral("EQ is not marked as an EQ"));
    setOptionalFlag(eq, IsSpecialTag, flags & EqIsSpecialBit);
    eq->setChildDataFromBinaryImported(EqTypeTag, (flags >> EqTypeShift) & 0xF);
    eq->setChildDataFromBinaryImported(GainTag, Rec::get<quint16, 6>(record));
    eq->setChildDataFromBinaryImported(FrequencyTag, Rec::get<quint16, 8>(record));
    // Codes are the signed 32-bit ints of the descriptions.
    eq->setChildDataFromBinaryImported(QualityTag, int(Rec::get<quint32, 0>(record)));
    eq->setChildData(ActiveTag, bool(flags & EqActiveBit));
}

void writeFilter(const TreeItem *filter, tFilter *record)
{
    for (const TreeItem *child : filter->childItems()) {
        const auto writer = filterWriters().constFind(child->xmlTag());
        if (writer == filterWriters().constEnd()) {
            qCWarning(Zan::lcBinary) << "Ignoring item of tag" << child->xmlTag() << "in filter.";
            continue;
        }
        (*writer)(child, record);
    }
    Rec::setBit<7>(record, 1, true);
}

void readFilter(TreeItem *filter, const tFilter *record)
{
    setOptionalFlag(filter, IsSpecialTag, Rec::bit<7>(record, 2));
    if (filter->description()->hasChild(MaxOrderTag))
        filter->setChildDataFromBinaryImported(MaxOrderTag, Rec::get<quint8, 2>(record));
    filter->setChildDataFromBinaryImported(FilterTypeTag, Rec::get<quint8, 4>(record));
    filter->setChildDataFromBinaryImported(CharacteristicTag, Rec::get<quint8, 5>(record));
    filter->setChildDataFromBinaryImported(OrderTag, Rec::get<quint8, 6>(record));
    filter->setChildDataFromBinaryImported(FrequencyTag, Rec::get<quint16, 0>(record));
    filter->setChildData(ActiveTag, Rec::bit<7>(record, 0));
}

void writeLimiter(const TreeItem *limiter, tLimiter *record)
{
    const QString tag = limiter->xmlTag();
    const bool peak = tag == PeakLimiterTag;
    const quint8 type = peak ? BandLimiterBlock::Peak : tag == RmsLimiterTag ? BandLimiterBlock::Rms : BandLimiterBlock::Plain;
    Rec::set<quint16, 0>(record, quint16(limiter->childBinaryValue(peak ? AttackRateTag : TimeConstantTag, 0)));
    Rec::set<quint16, 4>(record, quint16(limiter->childBinaryValue(PowerThresholdTag, 0)));
    Rec::set<quint16, 2>(record, quint16(limiter->childBinaryValue(ReleaseRateTag, 0)));
    Rec::set<quint8, 6>(record, limiterFlags(childFlag(limiter, ActiveTag), peak && childFlag(limiter, LookaheadTag), type));
}

void writeBandLimiter(const TreeItem *limiter, BandLimiterBlock &block)
{
    const bool peak = limiter->xmlTag() == BandPeakLimiterTag;
    block.setTimeconstant(quint16(limiter->childBinaryValue(peak ? AttackRateTag : TimeConstantTag, 0)));
    const QList<TreeItem *> eqs = limiter->childrenByXmlTag(EqTag);
    for (int i = 0; i < eqs.size(); ++i)
        writeEQ(eqs.at(i), block.rawBiquad(i));
    block.setPowerThreshold(quint16(limiter->childBinaryValue(PowerThresholdTag, 0)));
    block.setReleaseRate(quint16(limiter->childBinaryValue(ReleaseRateTag, 0)));
    block.setFlags(limiterFlags(childFlag(limiter, ActiveTag), peak && childFlag(limiter, LookaheadTag),
                                peak ? BandLimiterBlock::Peak : BandLimiterBlock::Rms));
}

void readBandLimiter(TreeItem *limiter, BandLimiterBlock &block, int nBiquads)
{
    const quint8 flags = block.flags();
    if (!((flags >> LimiterValidBit) & 1U))
        return;
    const quint8 type = limiterType(flags);
    if (type == BandLimiterBlock::Rms) {
        limiter->setChildDataFromBinaryImported(TimeConstantTag, block.timeconstant());
    } else if (type == BandLimiterBlock::Peak) {
        limiter->setChildDataFromBinaryImported(AttackRateTag, block.timeconstant());
        limiter->setChildData(LookaheadTag, bool((flags >> LimiterLookaheadBit) & 1U));
    }
    limiter->setChildDataFromBinaryImported(ReleaseRateTag, block.releaseRate());
    limiter->setChildDataFromBinaryImported(PowerThresholdTag, block.powerThreshold());
    limiter->setChildData(ActiveTag, bool((flags >> LimiterActiveBit) & 1U));

    readIntoFreshChildren(
        limiter, EqTag, nBiquads,
        [&block](int i) { return Rec::get<quint16, 4>(block.rawBiquad(i)) >= (EqValidBit | EqMarkBit); },
        [&block](TreeItem *eq, int i) { readEQ(eq, block.rawBiquad(i)); });
}

void writeCompressor(const TreeItem *compressor, tCompressor *record)
{
    Rec::set<quint16, 0>(record, quint16(compressor->childBinaryValue(AttackTag, 0)));
    Rec::set<quint16, 2>(record, quint16(compressor->childBinaryValue(ReleaseTag, 0)));
    Rec::set<quint8, 4>(record, quint8(compressor->childBinaryValue(ThresholdTag, 0)));
    Rec::setBit<5>(record, 0, childFlag(compressor, ActiveTag));
    Rec::setBit<5>(record, 1, childFlag(compressor, AutoGainFlagTag));
    Rec::set<quint8, 6>(record, quint8(compressor->childBinaryValue(RatioTag, 0)));
}

void readCompressor(TreeItem *compressor, const tCompressor *record)
{
    compressor->setChildDataFromBinaryImported(AttackTag, Rec::get<quint16, 0>(record));
    compressor->setChildDataFromBinaryImported(ReleaseTag, Rec::get<quint16, 2>(record));
    compressor->setChildDataFromBinaryImported(ThresholdTag, Rec::get<quint8, 4>(record));
    compressor->setChildData(ActiveTag, Rec::bit<5>(record, 0));
    compressor->setChildData(AutoGainFlagTag, Rec::bit<5>(record, 1));
    compressor->setChildDataFromBinaryImported(RatioTag, Rec::get<quint8, 6>(record));
}

int countFilterBiquads(const TreeItem *item)
{
    int n = 0;
    for (const TreeItem *filter : item->childrenByXmlTag(FilterTag))
        n += (filter->childData(OrderTag, 0).toInt() + 1) / 2;
    return n;
}

namespace {

// Truncated toward zero and clamped to [0, max]; NaN gives 0.
quint16 clampedField(double value, int max)
{
    if (!(value > 0.0))
        return 0;
    return value >= max ? quint16(max) : quint16(std::trunc(value));
}

constexpr int RoutingGainMax = 63;
constexpr int RoutingDelayExcluded = 511;

} // namespace

void mapRoutingItemTo16Bit(quint16 &word, const RoutingItem &cell)
{
    const quint16 gain = clampedField(cell.gain() + 63.0, RoutingGainMax);
    const quint16 delay = cell.excludeFromDelay() ? quint16(RoutingDelayExcluded)
                                                  : clampedField(cell.delay() * 1000.0, RoutingDelayExcluded - 1);
    word = quint16(word | gain | (delay << 6) | (cell.onOffState() ? 0x8000 : 0));
}

} // namespace Zan::Bin
