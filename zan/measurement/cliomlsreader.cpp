#include "zan/measurement/cliomlsreader.h"

#include "zan/measurement/binarystream.h"
#include "zan/measurement/clioheader.h"
#include "zan/measurement/measurementerrors.h"

#include <istream>

namespace Zan {

namespace {

// The header fields are read as one piece from offset 797: size at its byte 11 (file offset 808), the
// sample rate at its byte 15 (file offset 812); the data start 140 bytes after it, at offset 956.
constexpr int HeaderPieceOffset = 797;
constexpr int HeaderPieceBytes = 19;
constexpr int SizeInPiece = 11;
constexpr int RateInPiece = 15;
constexpr int BytesBeforeData = 140;

} // namespace

ClioMlsReader::ClioMlsReader(const std::string &path)
{
    m_stream = BinaryStream::openFile(path);
    if (!m_stream)
        throw ClioMlsReadError("Could not open " + path + ".");
    init();
}

ClioMlsReader::~ClioMlsReader() = default;

void ClioMlsReader::init()
{
    m_stream->seekg(HeaderPieceOffset);
    const QByteArray piece = BinaryStream::readZeroPadded(*m_stream, HeaderPieceBytes);
    m_stream->ignore(BytesBeforeData);

    const quint32 size = BinaryStream::u32At(piece, SizeInPiece);
    const quint16 rate = BinaryStream::u16At(piece, RateInPiece);
    if (const auto problem = ClioHeader::problem(rate, size, m_stream->rdstate()))
        throw ClioMlsReadError("Failed to read CLIO MLS header: " + *problem);
    m_grid = SamplingMetaData(rate, size / 2 + 1);
}

std::vector<std::complex<float>> ClioMlsReader::readNextChannel()
{
    // A record: 2 size floats not used, then a block of size floats whose first n are the real parts,
    // then a block of size floats whose first n are the imaginary parts.
    const qint64 size = qint64(m_grid.nSamples() - 1) * 2;
    const std::optional<QByteArray> record = BinaryStream::readExactly(*m_stream, 16 * size);
    if (!record)
        throw ClioMlsReadError("Failed to read CLIO MLS data.");

    const std::uint64_t n = m_grid.nSamples();
    const int realOffset = int(8 * size);
    const int imagOffset = int(12 * size);
    std::vector<std::complex<float>> values(n);
    for (std::uint64_t k = 0; k < n; ++k)
        values[k] = {BinaryStream::f32At(*record, realOffset + int(4 * k)),
                     BinaryStream::f32At(*record, imagOffset + int(4 * k))};
    return values;
}

} // namespace Zan
