// Reads arbitrary bytes as Jov developer (6500, 6401) and user (6501) preset images: every address and
// count comes from the input, so any read outside the buffer is a finding. A preset that reads is
// written back. Only Zan::Exception may leave the mappers.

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
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MapperFuzz::startQuietApplication();
    static const Mappers *mappers = new Mappers;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    MapperFuzz::readAndWriteBack(mappers->developer, bytes);
    MapperFuzz::readAndWriteBack(mappers->controller, bytes);
    MapperFuzz::readAndWriteBack(mappers->user, bytes);
    MapperFuzz::deleteDroppedItems();
    return 0;
}
