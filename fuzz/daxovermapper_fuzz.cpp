// Reads arbitrary bytes as DAXover images (crossover presets, type 4000, of the Krel amplifiers): every
// address and count comes from the input, so any read outside the buffer is a finding. A preset that
// reads is written back, and the image is renamed, as the program does with images from a device.
// Only Zan::Exception may leave the mapper.

#include "zan/binary/daxover/presetbinaryfilemapper.h"

#include "mapperfuzz.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Mappers
{
    DAXoverBin::PresetBinaryFileMapper mapper{MapperFuzz::builtInDescription("dsp_amp_xover.fax")};

    void exercise(const QByteArray &bytes) const { MapperFuzz::readWriteBackAndRename(mapper, bytes); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return MapperFuzz::testOneInput<Mappers>(data, size);
}
