#include "zan/measurement/mlssafrqreader.h"

#include "zan/measurement/binarystream.h"
#include "zan/measurement/measurementerrors.h"
#include "zan/measurement/spkfile.h"

#include <cmath>
#include <istream>

namespace Zan {

namespace {

constexpr qint32 IdentificationTag = -17186;
constexpr int HeaderBytes = 12;
constexpr int SpacingOffset = 4;
constexpr int CountOffset = 8;
constexpr float ValueScale = 0.001f;

} // namespace

MlssaFrqReader::MlssaFrqReader(const std::string &path)
{
    m_stream = BinaryStream::openFile(path);
    if (!m_stream)
        throw MlssaReadError("Could not open " + path + ".");
    init();
}

MlssaFrqReader::~MlssaFrqReader() = default;

void MlssaFrqReader::init()
{
    // Missing bytes read as zero, so that an empty or short file fails on its tag.
    const QByteArray header = BinaryStream::readZeroPadded(*m_stream, HeaderBytes);
    const bool complete = m_stream->good();
    if (BinaryStream::i32At(header, 0) != IdentificationTag)
        throw MlssaReadError("Wrong IdentificationTag.");

    const float spacingKHz = BinaryStream::f32At(header, SpacingOffset);
    const qint32 n = BinaryStream::i32At(header, CountOffset);
    if (!complete || !(spacingKHz > 0.0f) || !std::isfinite(spacingKHz) || n <= 0)
        throw MlssaReadError("Failed to read MLSSA FRQ header.");

    // In 64 bits first: 2000 n overflows a 32-bit integer for large counts.
    // The curve is kept in a project as an .spk image, whose reader takes only rates of a converter: a rate
    // outside them (a single bin has none) is refused here rather than stored and then refused on opening.
    const float rate = static_cast<float>(2000 * qint64(n) - 2000) * spacingKHz;
    if (!(rate >= SpkFile::MinSampleRateHz && rate <= SpkFile::MaxSampleRateHz))
        throw MlssaReadError("Failed to read MLSSA FRQ header.");
    m_grid = SamplingMetaData(double(rate), std::uint64_t(n));
}

std::vector<std::complex<float>> MlssaFrqReader::readNextChannel()
{
    const std::uint64_t n = m_grid.nSamples();
    const std::optional<QByteArray> block = BinaryStream::readExactly(*m_stream, qint64(8 * n));
    if (!block)
        throw MlssaReadError("Failed to read MLSSA FRQ data.");

    std::vector<std::complex<float>> values(n);
    for (std::uint64_t k = 0; k < n; ++k) {
        const int offset = int(8 * k);
        values[k] = {BinaryStream::f32At(*block, offset) * ValueScale,
                     BinaryStream::f32At(*block, offset + 4) * ValueScale};
    }
    return values;
}

} // namespace Zan
