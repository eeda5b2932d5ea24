// Reads arbitrary bytes as Vyk preset images (types 250, 251 and 360 share one description) or, for
// any other type, as images of the Ixo variant (over the test description of its items): every address
// and count comes from the input, so any read outside the buffer is a finding. A preset that reads is
// written back, so that trees built from odd images also pass the writers. Only Zan::Exception may
// leave them.

#include "zan/binary/vyk/ixopresetbinaryfilemapper.h"
#include "zan/binary/vyk/presetbinaryfilemapper.h"

#include "mapperfuzz.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Mappers
{
    VykBin::PresetBinaryFileMapper vyk{MapperFuzz::builtInDescription("vyk.fax")};
    VykBin::IxoPresetBinaryFileMapper ixo{
        MapperFuzz::description(QStringLiteral(CORVANA_TEST_DATA_DIR "/binary/ixo.fax"))};

    // The program reads no type with the Ixo mapper, so it takes every image not of a Vyk type.
    void exercise(const QByteArray &bytes) const
    {
        MapperFuzz::readAndWriteBack(MapperFuzz::mapperForType(bytes, {{250, &vyk}, {251, &vyk}, {360, &vyk}}, ixo),
                                     bytes);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return MapperFuzz::testOneInput<Mappers>(data, size);
}
