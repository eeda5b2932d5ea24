#pragma once

#include "zan/binary/tqro/addressschemer.h"
#include "zan/binary/tqro/bandlimiterrecordblock.h"

namespace TqroBin {

// Accessor of one band peak limiter record and its biquads.
class BandPeaklimiterBlock : public BandLimiterRecordBlock<tBandPeaklimiter>
{
public:
    using BandLimiterRecordBlock::BandLimiterRecordBlock;

    // k is the record's number in the image-wide list of band peak limiters.
    void init(const AddressSchemer &schemer, quint8 k)
    {
        setBiquads(schemer.posBandPeaklimiterBiquadBlock(k), schemer.bandPeakBiquadCount(k));
    }
};

} // namespace TqroBin
