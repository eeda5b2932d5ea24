// Reads arbitrary bytes as Tqro preset images (type 252): every address, count and length comes from
// the input, so any read outside the buffer is a finding. A preset that reads is written back, so
// that trees built from odd images also pass the writer. Only Zan::Exception may leave them.

#include "zan/binary/tqro/presetbinaryfilemapper.h"

#include "mapperfuzz.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Mappers
{
    TqroBin::PresetBinaryFileMapper mapper{MapperFuzz::builtInDescription("tqro.fax")};

    void exercise(const QByteArray &bytes) const { MapperFuzz::readAndWriteBack(mapper, bytes); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return MapperFuzz::testOneInput<Mappers>(data, size);
}
