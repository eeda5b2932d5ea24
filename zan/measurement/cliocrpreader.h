#pragma once

#include "zan/response/samplingmetadata.h"

#include <QtGlobal>

#include <complex>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace arma {
template <typename eT>
class Col;
}

namespace Zan {

class FftBuffer;

// Reads a CLIO Pocket file (".crp"): a header record at offset 824, then from offset 1110 the time samples
// of each channel as 32-bit floats. A channel is windowed as the header says and transformed into
// size/2 + 1 bins. Errors are Zan::ClioCrpReadError.
class ClioCrpReader
{
public:
    // The 23-byte header record (read field by field; its other bytes are not interpreted).
    struct CrpHeader
    {
        quint32 size = 0;       // time samples per channel
        quint32 sampleRate = 0; // Hz
        quint8 windowType = 0;  // 0 rectangular, 1 automatic half-Hann
        quint32 windowStart = 0; // first sample inside the window
        quint32 windowStop = 0;  // first sample after the window

        // size/2 + 1 bins at the sample rate.
        SamplingMetaData meta() const;
    };

    explicit ClioCrpReader(const std::string &path);
    ~ClioCrpReader();

    ClioCrpReader(const ClioCrpReader &) = delete;
    ClioCrpReader &operator=(const ClioCrpReader &) = delete;

    const CrpHeader &header() const { return m_header; }

    // The time window of a channel of size samples: ones from the window start up to the window stop,
    // for the half-Hann type falling from just after the peak to zero at the stop. Throws when the
    // window lies outside the samples, the peak outside the window, or the type is unknown.
    arma::Col<float> makeWindow(const arma::Col<float> &samples) const;

    // The next channel, windowed and transformed; throws "Failed to read CLIO CRP data." when the file
    // does not hold it.
    std::vector<std::complex<float>> readNextChannel();

private:
    void init();

    std::unique_ptr<std::istream> m_stream;
    CrpHeader m_header;
    std::unique_ptr<FftBuffer> m_fft; // made on the first channel
};

} // namespace Zan
