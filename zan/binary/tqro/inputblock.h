#pragma once

#include "zan/binary/tqro/addressschemer.h"
#include "zan/binary/tqro/channelrecordblock.h"

namespace TqroBin {

// Accessor of the input record, its biquads and its FIR.
class InputBlock : public ChannelRecordBlock<tInput, 24, 26, 28, 30, 32, 34>
{
public:
    using ChannelRecordBlock::ChannelRecordBlock;

    void init(const AddressSchemer &schemer)
    {
        setAddresses(schemer.posInputFirBlock(0), schemer.posInputBiquadBlock(0), schemer.inputFirLength());
    }
};

} // namespace TqroBin
