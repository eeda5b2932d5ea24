// Fuzzes the classification of data received from a version-1 device and the response header
// wrapped around it. Nothing here may throw; every reader must stay inside the datagram.
#include "zan/protocol/responseheader.h"
#include "zan/protocol/v1headertype.h"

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
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const Zan::HeaderType type = Zan::determineCommandHeaderType(input);
    check(type >= Zan::HeaderTypeCommand && type <= Zan::HeaderTypeUnknown);
    if (input.size() < 8)
        check(type == Zan::HeaderTypeUnknown);
    if (input.size() < 12)
        check(type == Zan::HeaderTypeBlockData || type == Zan::HeaderTypeUnknown);

    const Zan::ResponseHeader header(input);
    check(header.data() == input);
    header.isFinal();
    header.hasError();
    header.uniqueId();
    header.seqNo();
    header.msgType();
    check(header.msgData().size() <= 2);
    for (int bit = -1; bit <= 16; ++bit)
        header.isFlagSet(bit);
    header.toString();
    return 0;
}
