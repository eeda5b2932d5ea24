// Fuzzes the reading of a device's controller-list answer: any byte string gives records that lie inside
// it, and the definition built from each record keeps within the record's fields.
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/devices/device.h"
#include "zan/devices/retrievecusconlistrequest.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A copy of exactly the input, so that the sanitizer sees any read beyond it.
    const QByteArray answer(reinterpret_cast<const char *>(data), int(size));
    const QVector<Zan::tCusConInfoWithName> records = Zan::RetrieveCusconListRequest::recordsOfAnswer(answer);
    const int expected = size < 4 ? 0 : int((size - 4) / 64);
    if (records.size() != expected)
        std::abort();
    Zan::RetrieveCusconListRequest::Result result;
    result.lists.append(records);
    result.lists.append(records.mid(1));
    result.isConsistent();
    for (const Zan::tCusConInfoWithName &record : records) {
        const Zan::CusConDefinition definition(record);
        if (definition.id().size() > 23 || definition.displayNameLatin1().size() > 32)
            std::abort();
    }
    return 0;
}
