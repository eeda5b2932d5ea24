// Reads arbitrary bytes as Jov developer (6500, 6401) and user (6501) preset images, each with the
// mapper of its type: every address and count comes from the input, so any read outside the buffer is
// a finding. A preset that reads is written back. Only Zan::Exception may leave the mappers.

#include "zan/binary/jov/presetbinaryfilemapper.h"
#include "zan/binary/jov/userpresetbinaryfilemapper.h"

#include "mapperfuzz.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Mappers
{
    JovBin::PresetBinaryFileMapper developer{MapperFuzz::builtInDescription("dsp.fax")};
    JovBin::PresetBinaryFileMapper controller{MapperFuzz::builtInDescription("dsp2.fax")};
    JovBin::UserPresetBinaryFileMapper user{MapperFuzz::builtInDescription("dsp_user.fax")};

    void exercise(const QByteArray &bytes) const
    {
        MapperFuzz::readAndWriteBack(
            MapperFuzz::mapperForType(bytes, {{6500, &developer}, {6401, &controller}, {6501, &user}}, developer),
            bytes);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return MapperFuzz::testOneInput<Mappers>(data, size);
}
