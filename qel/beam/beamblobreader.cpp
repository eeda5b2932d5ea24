/*
 * Decodes the beam record of a preset in stages: Base64 text, a compressed block, then an archive
 * read strictly front to back. tryExtractMomBeamBlob first checks the algorithm id and version,
 * then hands the text to decodeMomBeamBlob and turns its exceptions into an empty result. The
 * archive carries no field names, so the sequence of reads is the format: a read added, dropped or
 * moved shifts everything after it. Size limits are checked before the work they bound.
 */
#include "qel/beam/beamblobreader.h"

#include "qel/beam/beamerror.h"
#include "qel/logging.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"

#include <QtEndian>

#include <cstring>
#include <type_traits>

namespace Qel::Kep {

namespace {

// Reads the fixed-width numbers of the archive from a byte array, every read checked against the
// bytes left; numbers are little-endian when the stream's flag says so, big-endian otherwise.
class ArchiveReader
{
public:
    // Keeps a reference, not a copy: the byte array must outlive the reader.
    explicit ArchiveReader(const QByteArray &bytes) : m_bytes(bytes) {}

    // Must be the first read, since it takes the archive's first byte and settles how the wider
    // numbers after it are decoded.
    void readByteOrder() { m_littleEndian = (readRaw(1)[0] == 1); }

    template <typename T>
    T read()
    {
        // T must be 1, 4 or 8 bytes wide, as the branches below tell only these widths apart.
        static_assert(std::is_arithmetic_v<T>);
        const char *p = readRaw(sizeof(T));
        if constexpr (sizeof(T) == 1) {
            return T(quint8(*p));
        } else {
            using U = std::conditional_t<sizeof(T) == 4, quint32, quint64>;
            const U bits = m_littleEndian ? qFromLittleEndian<U>(p) : qFromBigEndian<U>(p);
            T value;
            // Copying the bits turns the integer into a double or a signed number without breaking
            // the aliasing rules.
            std::memcpy(&value, &bits, sizeof(T));
            return value;
        }
    }

    bool readFlag() { return read<quint8>() != 0; }

    // A count of items of itemBytes each that must all still be in the stream.
    int readCount(qint64 itemBytes)
    {
        const quint64 n = read<quint64>();
        // Dividing the bytes left avoids the overflow that n * itemBytes could run into. With 20
        // bytes left and items of 8 bytes the limit is 20 / 8 = 2, so a count of 3 is refused. The
        // check also keeps n within the array's size, so the conversion to int loses nothing.
        const quint64 left = quint64(m_bytes.size() - m_pos);
        if (n > left / quint64(itemBytes))
            throw BeamRecordError(QStringLiteral("Beam record claims %1 items of %2 bytes, %3 bytes left")
                                      .arg(n)
                                      .arg(itemBytes)
                                      .arg(left));
        return int(n);
    }

    QByteArray readBytes(int n) { return QByteArray(readRaw(n), n); }

private:
    const char *readRaw(int n)
    {
        // n is compared with the bytes left before the position moves, so a failed read consumes
        // nothing.
        const int left = m_bytes.size() - m_pos;
        if (n > left)
            throw BeamRecordError(
                QStringLiteral("Failed to read %1 bytes from input stream! Read %2").arg(n).arg(left));
        const char *p = m_bytes.constData() + m_pos;
        m_pos += n;
        return p;
    }

    const QByteArray &m_bytes;
    int m_pos = 0;
    bool m_littleEndian = true;
};

void readOptimizerParams(ArchiveReader &in, Mom::OptimizerParams &p)
{
    // Each versioned type has its own version number, independent of the record's. Version 0 ends
    // after tightenUlf, and the fields behind it keep the values that p came with.
    const quint32 version = in.read<quint32>();
    p.order = in.read<qint32>();
    p.loudnessWeight = in.read<double>();
    p.silenceWeight = in.read<double>();
    p.sampleSpacing = in.read<double>();
    p.sampleSpacingMRad = in.read<double>();
    p.inertiaWeight = in.read<double>();
    p.frequencyWeighting = in.readFlag();
    p.gaussAmplitude = in.readFlag();
    p.useOneKHzTarget = in.readFlag();
    p.localOptimization = in.readFlag();
    p.nFreqNodes = in.read<qint32>();
    p.notBelowFrequency = in.read<double>();
    p.deParF = in.read<double>();
    p.goInitBounds = in.read<double>();
    p.itpStrategy = in.read<qint32>();
    p.tightenUlf = in.readFlag();
    if (version == 0)
        return;
    p.nBeams = in.read<qint32>();
    p.relativePhase = in.readFlag();
    p.goStrategy = in.read<qint32>();
    p.goPopulation = in.read<qint32>();
    p.goReducedAnsatz = in.readFlag();
}

// The compressed block's first four bytes give the uncompressed size, which qUncompress would
// allocate without question.
QByteArray uncompressBounded(const QByteArray &block)
{
    // A block too short for the size prefix gives an empty archive, as does one that qUncompress
    // cannot unpack; neither throws here, but the reader's first read then fails with
    // BeamRecordError.
    if (block.size() < 4)
        return {};
    const quint32 size = qFromBigEndian<quint32>(block.constData());
    if (size > quint32(MaxBeamBlobArchiveBytes))
        throw BeamRecordError(QStringLiteral("Beam record of %1 bytes exceeds the limit of %2 bytes")
                                  .arg(size)
                                  .arg(MaxBeamBlobArchiveBytes));
    return qUncompress(block);
}

const Zan::TIAddr &algorithmIdAddr()
{
    static const Zan::TIAddr a{Zan::DeviceTag, Zan::AlgorithmIdTag};
    return a;
}

const Zan::TIAddr &algorithmVersionAddr()
{
    static const Zan::TIAddr a{Zan::DeviceTag, Zan::AlgorithmVersionTag};
    return a;
}

const Zan::TIAddr &beamBlobAddr()
{
    static const Zan::TIAddr a{Zan::DeviceTag, Zan::BeamBlobTag};
    return a;
}

bool isAcceptedAlgorithm(int id, int version)
{
    return (id == 2 || id == 3 || id == 5) && version <= 5;
}

std::optional<int> readInt(const Zan::DPreset *preset, const Zan::TIAddr &address)
{
    if (!preset->hasAddress(address))
        return std::nullopt;
    // Without the flag, a value that is not a number would come back as 0 and look like a stored
    // one.
    bool ok = false;
    const int value = preset->readValue(address).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

Mom::BeamBlob decodeMomBeamBlob(const QString &text)
{
    if (text.size() > MaxBeamBlobTextChars)
        throw BeamRecordError(QStringLiteral("Beam record text of %1 characters exceeds the limit of %2")
                                  .arg(text.size())
                                  .arg(MaxBeamBlobTextChars));
    // fromBase64 skips characters outside its alphabet by default, so damaged text is noticed only
    // in the later stages.
    const QByteArray archive = uncompressBounded(QByteArray::fromBase64(text.toLatin1()));

    Mom::BeamBlob blob;
    ArchiveReader in(archive);
    in.readByteOrder();
    const quint32 version = in.read<quint32>();
    // An entry takes 8 bytes: a 4-byte key and a 4-byte role.
    const int nAreas = in.readCount(8);
    for (int i = 0; i < nAreas; ++i) {
        const qint32 key = in.read<qint32>();
        const qint32 type = in.read<qint32>();
        if (!blob.areaTypeMap.contains(key)) // a repeated key keeps its first value
            blob.areaTypeMap.insert(key, Mom::AreaType(type));
    }
    blob.splDistribution = in.read<qint32>();
    blob.quality = Mom::Quality(in.read<qint32>());
    readOptimizerParams(in, blob.optimizerParams);
    in.read<quint32>(); // the virtual areas' class version; one layout so far
    blob.virtualAreas.muteCeiling = in.readFlag();
    blob.virtualAreas.muteFloor = in.readFlag();
    blob.virtualAreas.muteWall = in.readFlag();
    // The inner call runs first and takes the length; the bytes of the fingerprint follow it.
    blob.scenarioHash = in.readBytes(in.readCount(1));
    // Records of version 0 end before the contrast, which then stays at -1. Bytes behind the last
    // field are not looked at.
    if (version != 0)
        blob.contrast = in.read<qint32>();
    return blob;
}

std::optional<Mom::BeamBlob> tryExtractMomBeamBlob(const Zan::DPreset *preset)
{
    if (!preset)
        return std::nullopt;
    const std::optional<int> id = readInt(preset, algorithmIdAddr());
    const std::optional<int> version = readInt(preset, algorithmVersionAddr());
    // The order matters: id and version are dereferenced only once both are known to hold a value.
    if (!id || !version || !isAcceptedAlgorithm(*id, *version) || !preset->hasAddress(beamBlobAddr()))
        return std::nullopt;
    const QString text = preset->readValue(beamBlobAddr()).toString();
    // Callers see a preset with an undecodable record just like one without a record; only the log
    // tells them apart.
    try {
        return decodeMomBeamBlob(text);
    } catch (const Zan::Exception &e) {
        qCWarning(lcBeam).noquote() << "Preset beam blob not readable:" << e.message() << ":" << text;
        return std::nullopt;
    }
}

} // namespace Qel::Kep
