#include "zan/binary/binarymapperbase.h"

#include "zan/binary/bandlimiterblock.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

namespace Zan {

BinaryMapperBase::BinaryMapperBase(const PresetDescription *description)
    : m_description(description)
{
}

BinaryMapperBase::~BinaryMapperBase() = default;

void BinaryMapperBase::readLimiter(TreeItem *item, const tLimiter *record) const
{
    const quint8 flags = Rec::get<quint8, 6>(record);
    if (!(flags & 0x80))
        return;
    const bool peak = ((flags >> 5) & 0x3) == BandLimiterBlock::Peak;
    item->setChildDataFromBinaryImported(peak ? Zan::AttackRateTag : Zan::TimeConstantTag,
                                         Rec::get<quint16, 0>(record));
    item->setChildDataFromBinaryImported(Zan::ReleaseRateTag, Rec::get<quint16, 2>(record));
    item->setChildData(Zan::ActiveTag, Rec::bit<6>(record, 3));
    if (peak)
        item->setChildData(Zan::LookaheadTag, Rec::bit<6>(record, 4));
    item->setChildDataFromBinaryImported(Zan::PowerThresholdTag, Rec::get<quint16, 4>(record));
}

} // namespace Zan
