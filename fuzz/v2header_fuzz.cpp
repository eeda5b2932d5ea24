// Fuzzes the version-2 header over received bytes: every reader on any input, then the setters,
// whose fields must read back as written. Nothing here may throw.
#include "zan/protocol/basicheader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // QByteArray copies the bytes here, so the setters further down never write into the fuzzer's
    // own buffer.
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const bool has = Zan::hasBasicHeader(input);
    Zan::BasicHeader header(input);
    // The implication runs one way: bytes recognised as a basic header must give a valid one,
    // while a valid header on other input is no failure.
    check(!has || header.isValid());
    check(header.data() == input);
    header.msgType();
    header.uniqueId();
    header.seqNo();
    header.componentId();
    header.actionNo();
    header.isFinal();
    header.deviceError().toString();
    const QByteArray payload = header.msgData();
    // Input shorter than the fixed header must give an empty payload, not a negative size.
    check(payload.size() == qMax(0, input.size() - Zan::BasicHeader::HeaderSize));
    // A word may come back only when the payload holds 4 bytes, or 8 when the header marks a block
    // transfer.
    if (const auto word = header.genericMsg())
        check(payload.size() >= (header.isBlockTransfer() ? 8 : 4));
    header.toString();

    header.setSeqNo(0xBEEF);
    header.setUniqueId(0x12345678);
    header.setActionNo(7);
    check(header.seqNo() == 0xBEEF && header.uniqueId() == Zan::DeviceUniqueId(0x12345678) && header.actionNo() == 7);
    check(header.msgData() == payload);
    header.insertBlockSize(int(size));
    // Inserting the block size must lengthen the message data by exactly 4 bytes, even when the
    // payload was empty.
    check(header.msgData().size() == payload.size() + 4);
    header.setBlock(Zan::tV2BlockMsg{1, 2}, payload);
    check(header.isFlagSet(Zan::BasicHeader::BLO) && header.isFlagSet(Zan::BasicHeader::EXP));
    const auto block = Zan::tV2BlockMsg::fromBytes(header.msgData());
    check(block && block->blockNo == 1 && block->blockCount == 2);
    return 0;
}
