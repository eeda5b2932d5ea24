// Reads arbitrary bytes as Krel crossover (4000) and global (4001) preset images: every address and
// count comes from the input, so any read outside the buffer is a finding. A preset that reads is
// written back, and the image is renamed, as the program does with images from a device. Only
// Zan::Exception may leave the mappers.

#include "zan/binary/daglobal/presetbinaryfilemapper.h"
#include "zan/binary/daxover/presetbinaryfilemapper.h"

#include "mapperfuzz.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Mappers
{
    DAXoverBin::PresetBinaryFileMapper crossover{MapperFuzz::builtInDescription("dsp_amp_xover.fax")};
    DAGlobalBin::PresetBinaryFileMapper global{MapperFuzz::builtInDescription("dsp_amp_global.fax")};
};

void exercise(const Zan::PresetBinaryFileMapperInterface &mapper, const QByteArray &bytes)
{
    MapperFuzz::readAndWriteBack(mapper, bytes);
    try {
        mapper.patchPresetName(bytes, QStringLiteral("Renamed"));
    } catch (const Zan::Exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MapperFuzz::startQuietApplication();
    static const Mappers *mappers = new Mappers;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    exercise(mappers->crossover, bytes);
    exercise(mappers->global, bytes);
    MapperFuzz::deleteDroppedItems();
    return 0;
}
