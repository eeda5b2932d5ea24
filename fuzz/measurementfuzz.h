#pragma once

// Shared by the measurement file fuzz targets: the readers that only open paths get the input through
// a file of this process, rewritten for every input.

#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace MeasurementFuzz {

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

// In memory-backed /dev/shm when there is one; removed when the process ends normally.
inline const std::string &inputPath()
{
    struct TempFile
    {
        std::string path = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp")
                           + "/corvana_measurement_fuzz_" + std::to_string(::getpid()) + ".bin";
        ~TempFile() { std::remove(path.c_str()); }
    };
    static const TempFile file;
    return file.path;
}

inline const std::string &writeInput(const uint8_t *data, size_t size)
{
    std::ofstream out(inputPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
    out.close();
    check(out.good());
    return inputPath();
}

// Reads up to maxChannels channels; each must have the grid's bin count.
template <typename Reader>
void readChannels(Reader &reader, std::uint64_t bins, int maxChannels)
{
    for (int c = 0; c < maxChannels; ++c)
        check(reader.readNextChannel().size() == bins);
}

} // namespace MeasurementFuzz
