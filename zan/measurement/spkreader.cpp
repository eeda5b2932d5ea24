#include "zan/measurement/spkreader.h"

#include "zan/measurement/binarystream.h"
#include "zan/measurement/measurementerrors.h"
#include "zan/measurement/spkfile.h"

#include <istream>

namespace Zan {

SpkReader::SpkReader(const std::string &path)
{
    m_stream = BinaryStream::openFile(path);
    if (!m_stream)
        throw SpkReadError("Could not open " + path + ".");
    init();
}

SpkReader::SpkReader(std::unique_ptr<std::istream> stream)
    : m_stream(std::move(stream))
{
    init();
}

SpkReader::~SpkReader() = default;

void SpkReader::init()
{
    const std::optional<QByteArray> header =
        m_stream ? BinaryStream::readExactly(*m_stream, SpkFile::MinimumHeaderBytes) : std::nullopt;
    if (!header)
        throw SpkReadError("Could not read spk header.");
    const qint32 binCount = BinaryStream::i32At(*header, SpkFile::BinCountOffset);
    if (binCount < 0 || binCount > SpkFile::MaxBinCount)
        throw SpkReadError("Could not read spk header.");
    // A header cut short after its channel count is not an error yet: the first channel read fails.
    m_stream->ignore(SpkFile::HeaderBytes - SpkFile::MinimumHeaderBytes);

    // A sample rate that is no number, not positive or beyond any converter's makes every frequency of
    // the bins meaningless (NaN or infinite downstream): the file is refused like a damaged header.
    const double sampleRateHz = BinaryStream::f64At(*header, SpkFile::SampleRateOffset);
    if (!(sampleRateHz > 0.0 && sampleRateHz <= SpkFile::MaxSampleRateHz))
        throw SpkReadError("Could not read spk header.");

    m_grid = SamplingMetaData(sampleRateHz, std::uint64_t(binCount));
    m_channelCount = BinaryStream::u8At(*header, SpkFile::ChannelCountOffset);
}

std::vector<std::complex<float>> SpkReader::readNextChannel()
{
    const std::uint64_t n = m_grid.nSamples();
    const std::optional<QByteArray> block = BinaryStream::readExactly(*m_stream, qint64(SpkFile::channelBytes(n)));
    if (!block)
        throw SpkReadError("Could not read channel.");

    std::vector<std::complex<float>> values(n);
    const int imagOffset = int(4 * n);
    for (std::uint64_t k = 0; k < n; ++k) {
        const int offset = int(4 * k);
        values[k] = {BinaryStream::f32At(*block, offset), BinaryStream::f32At(*block, imagOffset + offset)};
    }
    return values;
}

} // namespace Zan
