#pragma once

#include "zan/response/samplingmetadata.h"

#include <complex>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace Zan {

// Reads an MLSSA frequency-domain file (".frq"): a 12-byte header (tag, bin spacing in kHz, bin count)
// and then per bin the real and imaginary part as 32-bit floats, in thousandths. Errors are
// Zan::MlssaReadError.
class MlssaFrqReader
{
public:
    explicit MlssaFrqReader(const std::string &path);
    ~MlssaFrqReader();

    MlssaFrqReader(const MlssaFrqReader &) = delete;
    MlssaFrqReader &operator=(const MlssaFrqReader &) = delete;

    SamplingMetaData meta() const { return m_grid; }

    // The next n bins; throws "Failed to read MLSSA FRQ data." when the file does not hold them all.
    std::vector<std::complex<float>> readNextChannel();

private:
    void init();

    std::unique_ptr<std::istream> m_stream;
    SamplingMetaData m_grid;
};

} // namespace Zan
