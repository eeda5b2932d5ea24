#include "zan/binary/vyk/vykmappingutils.h"

#include "zan/binary/blockcodecs.h"
#include "zan/binary/vyk/inputblock.h"
#include "zan/binary/vyk/outputblock.h"
#include "zan/preset/exception.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include <QDebug>
#include <QHash>

namespace VykBin {

using Zan::TreeItem;

namespace {

const QString EqTag = QStringLiteral("eq");
const QString NrTag = QStringLiteral("nr");
constexpr quint16 ValidEq = 0xC000;

quint16 code16(const TreeItem *item)
{
    return quint16(item->description()->binaryValueFromVariant(item->data()));
}

// The first slot after the filter sections; refuses EQs beyond the record's slots.
int firstFreeSlot(const TreeItem *item, int nBiquads)
{
    const int first = Zan::Bin::countFilterBiquads(item);
    const int needed = first + item->childCountByXmlTag(EqTag);
    if (needed > nBiquads)
        throw Zan::TreeExportFailure(
            QStringLiteral("%1 needs %2 biquads but its record has %3").arg(item->xmlTag()).arg(needed).arg(nBiquads));
    return first;
}

template <typename Block>
using CodeSetter = void (Block::*)(quint16);

const QHash<QString, CodeSetter<InputBlock>> &inputCodes()
{
    static const QHash<QString, CodeSetter<InputBlock>> codes = {
        {QStringLiteral("delay"), &InputBlock::setDelay},
        {QStringLiteral("gain"), &InputBlock::setGain},
    };
    return codes;
}

const QHash<QString, int> &inputBits()
{
    static const QHash<QString, int> bits = {
        {QStringLiteral("mute"), BitMute},
        {QStringLiteral("phase-inversion"), BitPhaseInversion},
        {QStringLiteral("phantom-power"), BitPhantomPower},
        {QStringLiteral("highpass"), BitHighpass},
        {QStringLiteral("attenuate"), BitAttenuate},
    };
    return bits;
}

const QHash<QString, CodeSetter<OutputBlock>> &outputCodes()
{
    static const QHash<QString, CodeSetter<OutputBlock>> codes = {
        {QStringLiteral("delay"), &OutputBlock::setDelay},   {QStringLiteral("gain"), &OutputBlock::setGain},
        {QStringLiteral("extgain"), &OutputBlock::setExtGain}, {QStringLiteral("maxv"), &OutputBlock::setMaxV},
        {QStringLiteral("impedance"), &OutputBlock::setImpedance}, {QStringLiteral("maxw"), &OutputBlock::setMaxW},
    };
    return codes;
}

const QHash<QString, int> &outputBits()
{
    static const QHash<QString, int> bits = {
        {QStringLiteral("mute"), BitMute},
        {QStringLiteral("phase-inversion"), BitPhaseInversion},
        {QStringLiteral("ignoredbypowerlimiter"), BitIgnoredByPowerLimiter},
    };
    return bits;
}

// Codes, flag bits, EQs and "nr" of one channel; false for a tag none of these covers.
template <typename Block>
bool writeCommonChild(const QString &tag, const TreeItem *child, Block &block, int &slot,
                      const QHash<QString, CodeSetter<Block>> &codes, const QHash<QString, int> &bits)
{
    const auto code = codes.constFind(tag);
    if (code != codes.constEnd()) {
        (block.*(*code))(code16(child));
    } else if (bits.contains(tag)) {
        block.setFlag(bits.value(tag), child->data().toBool());
    } else if (tag == EqTag) {
        Zan::Bin::writeEQ(child, block.rawBiquad(slot++));
    } else if (tag != NrTag) {
        return false;
    }
    return true;
}

template <typename Block>
void readEqs(int count, const Block &block, TreeItem *item)
{
    item->removeAllChildrenWithTag(EqTag);
    for (int i = 0; i < count; ++i) {
        const Zan::tBiquad *biquad = block.rawBiquad(i);
        if (Zan::Rec::get<quint16, 4>(biquad) >= ValidEq)
            Zan::Bin::readEQ(item->createChild(EqTag), biquad);
    }
}

} // namespace

void writeInputItem(const TreeItem *item, InputBlock &block, int nBiquads, const ChildCallback &callback)
{
    block.setFlag(BitInUse, true);
    int slot = firstFreeSlot(item, nBiquads);
    for (const TreeItem *child : item->childItems()) {
        const QString tag = child->xmlTag();
        if (!writeCommonChild(tag, child, block, slot, inputCodes(), inputBits()) && !callback(tag, child))
            qWarning() << "Ignoring item with tag" << tag << "(child of input)";
    }
}

void writeOutputItem(const TreeItem *item, OutputBlock &block, int nBiquads, const ChildCallback &callback)
{
    block.setFlag(BitInUse, true);
    int slot = firstFreeSlot(item, nBiquads);
    for (const TreeItem *child : item->childItems()) {
        const QString tag = child->xmlTag();
        if (tag == QLatin1String("name"))
            block.setName(child->data().toString());
        else if (!writeCommonChild(tag, child, block, slot, outputCodes(), outputBits()) && !callback(tag, child))
            qDebug() << "Ignoring item with tag" << tag << "(child of output)";
    }
}

void readEqItems(int count, const InputBlock &block, TreeItem *item)
{
    readEqs(count, block, item);
}

void readEqItems(int count, const OutputBlock &block, TreeItem *item)
{
    readEqs(count, block, item);
}

} // namespace VykBin
