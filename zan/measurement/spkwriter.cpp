/*
 * Serialises spectra into the .spk layout and sends all bytes through put(), which remembers a
 * failure and refuses whatever follows it. The constructors write the header first and fix the
 * grid that write() checks each spectrum against. For a path, a QSaveFile is wrapped as a
 * std::ostream, so both kinds of target share the same writing code and differ only in how they
 * are finished by commit() or the destructor.
 */
#include "zan/measurement/spkwriter.h"

#include "zan/common/logging.h"
#include "zan/common/savefile.h"
#include "zan/measurement/binarystream.h"
#include "zan/measurement/measurementerrors.h"
#include "zan/measurement/spkfile.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QtDebug>

#include <exception>
#include <ostream>
#include <streambuf>

namespace Zan {

namespace {

// Values serialised per piece of a channel block, so that no buffer grows with the bin count.
constexpr std::size_t ValuesPerPiece = 65536;

// Hands a stream's bytes straight to a Qt device; a short write makes the stream bad.
class DeviceStreamBuf : public std::streambuf
{
public:
    explicit DeviceStreamBuf(QIODevice &device)
        : m_device(device)
    {
    }

protected:
    int_type overflow(int_type c) override
    {
        // An eof argument carries no character to write, and not_eof() reports success for it.
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return m_device.write(&byte, 1) == 1 ? c : traits_type::eof();
    }

    std::streamsize xsputn(const char *data, std::streamsize count) override
    {
        const qint64 written = m_device.write(data, qint64(count));
        // QIODevice::write() reports an error as -1, whereas a stream buffer must return the
        // number of characters taken.
        return written < 0 ? 0 : std::streamsize(written);
    }

private:
    QIODevice &m_device;
};

} // namespace

// An output stream into a QSaveFile: the target is replaced only by a successful commit().
class SpkSaveFileStream : public std::ostream
{
public:
    explicit SpkSaveFileStream(const QString &path)
        : std::ostream(nullptr)
        , m_file(path)
        , m_buf(m_file)
    {
        // The base class is constructed before the members, so it starts with a null buffer, which
        // sets badbit. rdbuf() attaches the real buffer and clears that state; afterwards good()
        // depends on whether the file opened.
        rdbuf(&m_buf);
        if (!m_file.open(QIODevice::WriteOnly))
            setstate(std::ios::badbit);
    }

    bool commit()
    {
        flush();
        // After cancelWriting() a QSaveFile can no longer replace its target, so a stream that
        // went bad leaves the previous file in place.
        if (!good())
            m_file.cancelWriting();
        return commitSaveFile(m_file, &m_error);
    }

    QString errorString() const { return m_error; }

private:
    // Declared before m_buf, which refers to it, so that the file outlives the buffer.
    QSaveFile m_file;
    DeviceStreamBuf m_buf;
    QString m_error;
};

SpkWriter::SpkWriter(const std::string &path, const SamplingMetaData &meta, std::uint8_t nChannels)
    : _meta(meta)
    , m_path(path)
    , m_uncaughtAtStart(std::uncaught_exceptions())
{
    auto file = std::make_shared<SpkSaveFileStream>(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!file->good())
        throw SpkWriteError("Could not open " + path + " for writing.");
    // Taken before the move; the pointer stays valid because m_stream keeps the object alive.
    m_saveFile = file.get();
    m_stream = std::move(file);
    // If the header cannot be written, the destructor does not run, and the uncommitted save file
    // is dropped with m_stream.
    init(nChannels);
}

SpkWriter::SpkWriter(std::shared_ptr<std::ostream> stream, const SamplingMetaData &meta, std::uint8_t nChannels)
    : m_stream(std::move(stream))
    , _meta(meta)
    , m_uncaughtAtStart(std::uncaught_exceptions())
{
    init(nChannels);
}

SpkWriter::SpkWriter(std::shared_ptr<std::ostream> stream, const std::string &origHeader, std::uint8_t nChannels)
    : m_stream(std::move(stream))
    , m_uncaughtAtStart(std::uncaught_exceptions())
{
    initFromOrigHeader(origHeader, nChannels);
}

SpkWriter::~SpkWriter()
{
    // A caller's stream needs no finishing here; only a save file has a pending replacement.
    if (!m_saveFile || m_committed)
        return;
    // Unwinding or after a failed write the file is incomplete: the save file is dropped unsaved.
    if (m_failed || std::uncaught_exceptions() > m_uncaughtAtStart)
        return;
    if (!m_saveFile->commit())
        qCWarning(Zan::lcMeasurement).noquote() << "Could not save" << QString::fromStdString(m_path) << ":" << m_saveFile->errorString();
}

void SpkWriter::init(std::uint8_t nChannels)
{
    QByteArray header;
    header.reserve(SpkFile::HeaderBytes);
    BinaryStream::appendU32(header, quint32(_meta.nSamples()));
    BinaryStream::appendF64(header, _meta.sampleRate());
    // 4 + 8 + 2 bytes so far put the channel count at offset 14, where SpkFile::ChannelCountOffset
    // expects it.
    header.append(2, '\0');
    header.append(char(nChannels));
    header.append('\0');
    header.append('\1');
    header.append(10, '\0');
    header.append('\1');
    header.append('\1');
    header.append(2, '\0');
    BinaryStream::appendF64(header, 1.0);
    header.append(96, '\0');
    BinaryStream::appendF64(header, 100.0);
    BinaryStream::appendF64(header, 100.0);
    BinaryStream::appendF64(header, 1.0);
    header.append(97, '\0');
    // The pieces must add up to 256: 31 bytes before the first 1.0, 8 for it, 96 zeros, 24 for
    // three more doubles and 97 zeros.
    Q_ASSERT(header.size() == SpkFile::HeaderBytes);
    put(header);
}

void SpkWriter::initFromOrigHeader(std::string header, std::uint8_t nChannels)
{
    // Anything but a whole header would shift every channel block of the new file.
    if (header.size() != std::size_t(SpkFile::HeaderBytes))
        throw SpkWriteError("An spk header has 256 bytes, not " + std::to_string(header.size()) + ".");
    // Only this byte changes; the rest of the header is passed on as it came.
    header[SpkFile::ChannelCountOffset] = char(nChannels);
    const QByteArray bytes = QByteArray::fromStdString(header);
    _meta = SamplingMetaData(BinaryStream::f64At(bytes, SpkFile::SampleRateOffset),
                             BinaryStream::u32At(bytes, SpkFile::BinCountOffset));
    put(bytes);
}

void SpkWriter::write(const std::vector<std::complex<float>> &spectrum)
{
    // Checked before the first put(), so a mismatch leaves the stream and m_failed untouched.
    if (spectrum.size() != _meta.nSamples())
        throw SpkWriteError("A channel of " + std::to_string(spectrum.size()) + " values does not fit a grid of "
                            + std::to_string(_meta.nSamples()) + " bins.");
    // Two passes, because the layout wants all real parts of the channel before its first
    // imaginary part.
    for (const bool imaginary : {false, true}) {
        // 100000 values go out in each pass as pieces of 65536 and 34464 values.
        for (std::size_t first = 0; first < spectrum.size(); first += ValuesPerPiece) {
            const std::size_t end = std::min(spectrum.size(), first + ValuesPerPiece);
            QByteArray piece;
            piece.reserve(int(4 * (end - first)));
            for (std::size_t k = first; k < end; ++k)
                BinaryStream::appendF32(piece, imaginary ? spectrum[k].imag() : spectrum[k].real());
            put(piece);
        }
    }
}

void SpkWriter::writeZeros(unsigned long count)
{
    // One block of at most 262144 zeros is reused: a count of 300000 is written as 262144 and then
    // 37856 bytes.
    const QByteArray zeros(int(std::min<unsigned long>(count, 4 * ValuesPerPiece)), '\0');
    for (unsigned long left = count; left > 0;) {
        const int piece = int(std::min<unsigned long>(left, zeros.size()));
        put(zeros.left(piece));
        left -= piece;
    }
}

void SpkWriter::commit()
{
    if (m_committed)
        return;
    // Set before the outcome is known, so that after a failed commit the destructor does not try
    // again and put() refuses more bytes.
    m_committed = true;
    if (m_saveFile) {
        if (m_failed || !m_saveFile->commit())
            throw SpkWriteError("Could not save " + m_path + ": " + m_saveFile->errorString().toStdString());
        return;
    }
    if (!m_stream || !m_stream->flush() || m_failed)
        throw SpkWriteError("Could not write spk data.");
}

void SpkWriter::put(const QByteArray &bytes)
{
    // Tested from left to right, so a writer that is committed, has failed or has no stream
    // attempts no further output.
    if (m_committed || m_failed || !m_stream || !m_stream->write(bytes.constData(), bytes.size())) {
        m_failed = true;
        throw SpkWriteError(m_path.empty() ? std::string("Could not write spk data.")
                                           : "Could not write " + m_path + ".");
    }
}

} // namespace Zan
