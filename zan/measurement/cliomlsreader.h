#pragma once

#include "zan/response/samplingmetadata.h"

#include <complex>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace Zan {

// Reads a CLIO MLS file (".mls"): size and sample rate at offset 808, then from offset 956 one record of
// 16 size bytes per channel holding the spectrum of size time samples. Errors are Zan::ClioMlsReadError.
class ClioMlsReader
{
public:
    explicit ClioMlsReader(const std::string &path);
    ~ClioMlsReader();

    ClioMlsReader(const ClioMlsReader &) = delete;
    ClioMlsReader &operator=(const ClioMlsReader &) = delete;

    // size/2 + 1 bins at the file's sample rate.
    SamplingMetaData meta() const { return m_grid; }

    // The next channel record; throws "Failed to read CLIO MLS data." when the file does not hold it.
    std::vector<std::complex<float>> readNextChannel();

private:
    void init();

    std::unique_ptr<std::istream> m_stream;
    SamplingMetaData m_grid;
};

} // namespace Zan
