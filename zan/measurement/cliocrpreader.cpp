/*
 * Reads a header once, then delivers one channel per call as a windowed spectrum. The constructor
 * opens the file and init leaves the stream at the first sample, so successive readNextChannel
 * calls walk through the channels in file order. The header fixes the channel size and the window
 * limits for all of them, which lets one FFT buffer serve the whole file.
 */
#include "zan/measurement/cliocrpreader.h"

#include "zan/common/exception.h"
#include "zan/fft/fftbuffer.h"
#include "zan/measurement/binarystream.h"
#include "zan/measurement/clioheader.h"
#include "zan/measurement/measurementerrors.h"

#include <armadillo>

#include <cmath>
#include <istream>

namespace Zan {

namespace {

constexpr int HeaderOffset = 824;
constexpr int HeaderBytes = 23;
// 824 + 23 + 263 = 1110, the offset of the first sample.
constexpr int BytesBeforeData = 263;

constexpr int SizeInHeader = 4;
constexpr int RateInHeader = 8;
constexpr int WindowTypeInHeader = 12;
constexpr int WindowStartInHeader = 13;
constexpr int WindowStopInHeader = 17;

enum WindowType : quint8 { Rectangular = 0, AutoHalfHann = 1 };

constexpr double Pi = 3.14159265358979323846;

std::string failure(const std::string &what)
{
    return "Failed to read CLIO CRP: " + what;
}

} // namespace

SamplingMetaData ClioCrpReader::CrpHeader::meta() const
{
    // The header check admits only even sizes from 16 up, so the halving is exact: 8192 samples
    // give 4097 bins.
    return SamplingMetaData(sampleRate, size / 2 + 1);
}

ClioCrpReader::ClioCrpReader(const std::string &path)
{
    m_stream = BinaryStream::openFile(path);
    if (!m_stream)
        throw ClioCrpReadError("Could not open " + path + ".");
    init();
}

// Defaulted here because the header only forward-declares FftBuffer, and unique_ptr needs the
// complete type to delete it.
ClioCrpReader::~ClioCrpReader() = default;

void ClioCrpReader::init()
{
    m_stream->seekg(HeaderOffset);
    // A file that ends before the record yields zeros, which the check below reports as an invalid
    // sampling rate before it looks at the stream state.
    const QByteArray record = BinaryStream::readZeroPadded(*m_stream, HeaderBytes);
    m_stream->ignore(BytesBeforeData);

    m_header.size = BinaryStream::u32At(record, SizeInHeader);
    m_header.sampleRate = BinaryStream::u32At(record, RateInHeader);
    m_header.windowType = BinaryStream::u8At(record, WindowTypeInHeader);
    m_header.windowStart = BinaryStream::u32At(record, WindowStartInHeader);
    m_header.windowStop = BinaryStream::u32At(record, WindowStopInHeader);
    if (const auto problem = ClioHeader::problem(m_header.sampleRate, m_header.size, m_stream->rdstate()))
        throw ClioCrpReadError("Failed to read CLIO CRP header: " + *problem);
}

arma::Col<float> ClioCrpReader::makeWindow(const arma::Col<float> &samples) const
{
    const quint32 size = m_header.size;
    const quint32 start = m_header.windowStart;
    const quint32 stop = m_header.windowStop;
    // The loops below index samples up to size, so the lengths must match first.
    if (samples.n_elem != size)
        throw ClioCrpReadError(failure("a channel has " + std::to_string(size) + " samples, not "
                                       + std::to_string(samples.n_elem)));
    if (start > size || stop > size)
        throw ClioCrpReadError(failure("window " + std::to_string(start) + " ... " + std::to_string(stop)
                                       + " lies outside the " + std::to_string(size) + " samples"));

    arma::Col<float> window(size, arma::fill::ones);
    for (quint32 k = 0; k < start; ++k)
        window[k] = 0.0f;
    for (quint32 k = stop; k < size; ++k)
        window[k] = 0.0f;

    switch (m_header.windowType) {
    case Rectangular:
        return window;
    case AutoHalfHann: {
        // The search covers the whole channel, not just the window, so the peak can fall outside
        // and has to be checked.
        quint32 peak = 0; // the first of equal maxima
        for (quint32 k = 1; k < size; ++k) {
            if (std::abs(samples[k]) > std::abs(samples[peak]))
                peak = k;
        }
        if (peak > stop || peak < start)
            throw ClioCrpReadError("Auto HalfHann: Maximum outside window");
        // The phase runs from just past pi/2 to pi at the last sample before the stop. With the
        // peak at 10 and the stop at 14 the denominator is 7, and samples 11, 12 and 13 get phases
        // 5/7, 6/7 and 7/7 of pi, hence about 0.61, 0.19 and 0.
        const double denominator = 2.0 * double(stop - peak) - 1.0;
        for (quint32 k = peak + 1; k < stop; ++k) {
            const float phase = static_cast<float>(Pi * double(qint64(k) + stop - 2 * qint64(peak)) / denominator);
            const float s = std::sin(phase);
            window[k] = s * s;
        }
        return window;
    }
    default:
        throw ClioCrpReadError(failure(std::to_string(m_header.windowType) + " is not supported"));
    }
}

std::vector<std::complex<float>> ClioCrpReader::readNextChannel()
{
    const quint32 size = m_header.size;
    // The product is formed in 64 bits; in 32 bits a corrupt size of 2^30 would wrap to 0 and pass
    // as an empty block.
    const std::optional<QByteArray> block = BinaryStream::readExactly(*m_stream, 4 * qint64(size));
    if (!block)
        throw ClioCrpReadError("Failed to read CLIO CRP data.");

    arma::Col<float> samples(size);
    for (quint32 k = 0; k < size; ++k)
        samples[k] = BinaryStream::f32At(*block, int(4 * k));
    // makeWindow needs the unwindowed samples to find the peak; it finishes before the product
    // overwrites them.
    samples %= makeWindow(samples);

    if (!m_fft) {
        // Translated so that callers meet this reader's own error type for an unsuitable size as
        // well.
        try {
            m_fft = std::make_unique<FftBuffer>(size / 2 + 1);
        } catch (const Exception &) {
            throw ClioCrpReadError(failure(std::to_string(size) + " samples cannot be transformed"));
        }
    }
    const arma::Col<std::complex<float>> bins = m_fft->rfft(samples);
    return std::vector<std::complex<float>>(bins.begin(), bins.end());
}

} // namespace Zan
