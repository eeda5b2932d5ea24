#include "zan/measurement/spkreader.h"

#include "zan/measurement/binarystream.h"
#include "zan/measurement/measurementerrors.h"
#include "zan/measurement/spkfile.h"

#include <cctype>
#include <istream>
#include <sstream>

namespace Zan {

SpkReader::SpkReader(const std::string &path)
{
    m_stream = BinaryStream::openFile(path);
    if (!m_stream)
        throw SpkReadError("Could not open " + path + ".");
    const qint64 bytes = BinaryStream::remainingBytes(*m_stream);
    init(bytes >= 0 ? std::optional<std::uint64_t>(std::uint64_t(bytes)) : std::nullopt);
}

SpkReader::SpkReader(std::unique_ptr<std::istream> stream)
    : m_stream(std::move(stream))
{
    init(std::nullopt);
}

SpkReader::SpkReader(SpkSource source)
    : m_stream(std::move(source.stream))
{
    init(source.bytes);
}

namespace {

// The header's refusal, and why: "Could not read spk header. Sample rate 1 Hz outside ...".
[[noreturn]] void refuseHeader(std::string reason)
{
    reason[0] = char(std::toupper(static_cast<unsigned char>(reason[0])));
    throw SpkReadError("Could not read spk header. " + reason + ".");
}

std::string numberText(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

SpkReader::~SpkReader() = default;

void SpkReader::init(std::optional<std::uint64_t> bytes)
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

    // A sample rate that is no number, below a hertz or beyond any converter's makes every frequency of
    // the bins meaningless (NaN, infinite or denormal downstream): the file is refused with the rate.
    const double sampleRateHz = BinaryStream::f64At(*header, SpkFile::SampleRateOffset);
    if (!(sampleRateHz >= SpkFile::MinSampleRateHz && sampleRateHz <= SpkFile::MaxSampleRateHz))
        refuseHeader("sample rate " + numberText(sampleRateHz) + " Hz outside " + numberText(SpkFile::MinSampleRateHz)
                     + " ... " + numberText(SpkFile::MaxSampleRateHz) + " Hz");
    const int channelCount = BinaryStream::u8At(*header, SpkFile::ChannelCountOffset);
    if (channelCount < SpkFile::MinChannelCount)
        refuseHeader("it announces no channel");
    // What the header announces is checked against what the container says the stream holds before a
    // channel is read: a member of 500 MiB whose header says 0 bins was inflated whole, and one of 32
    // bytes announcing 1,000,000 bins allocated for them.
    const std::uint64_t announced = SpkFile::fileBytes(std::uint64_t(binCount), std::uint64_t(channelCount));
    if (bytes && *bytes != announced)
        refuseHeader("its " + std::to_string(binCount) + " bins in " + std::to_string(channelCount) + " channels take "
                     + std::to_string(announced) + " bytes, the file holds " + std::to_string(*bytes));

    m_grid = SamplingMetaData(sampleRateHz, std::uint64_t(binCount));
    m_channelCount = std::uint8_t(channelCount);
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
