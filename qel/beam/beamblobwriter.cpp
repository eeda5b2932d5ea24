/*
 * Serializes a beam record into a byte archive and turns that archive into text. beamBlobArchive
 * pushes the fields through an ArchiveWriter in a fixed sequence, and encodeMomBeamBlob compresses
 * and encodes the result. Nothing in the stream names a field, so the order and width of the
 * writes are the format itself; swapping two writes or changing a type shifts everything behind
 * it.
 */
#include "qel/beam/beamblobwriter.h"

#include <QtEndian>

#include <cstring>
#include <type_traits>

namespace Qel::Kep {

namespace {

constexpr quint32 BeamBlobVersion = 1;
constexpr quint32 OptimizerParamsVersion = 1;
constexpr quint32 VirtualAreasVersion = 0;

class ArchiveWriter
{
public:
    ArchiveWriter() { m_bytes.append(char(1)); } // little-endian, whatever the machine

    template <typename T>
    void write(T value)
    {
        static_assert(std::is_arithmetic_v<T>);
        if constexpr (sizeof(T) == 1) {
            m_bytes.append(char(value));
        } else {
            using U = std::conditional_t<sizeof(T) == 4, quint32, quint64>;
            U bits;
            // Copies the bit pattern instead of converting the value, so a double is stored
            // exactly: 1.0 becomes six zero bytes followed by F0 and 3F.
            std::memcpy(&bits, &value, sizeof(T));
            char le[sizeof(T)];
            qToLittleEndian<U>(bits, le);
            m_bytes.append(le, int(sizeof(T)));
        }
    }

    void writeFlag(bool value) { write<quint8>(value ? 1 : 0); }

    void writeBytes(const QByteArray &bytes)
    {
        // The length goes first because the bytes carry no terminator. A 32-byte array takes 40
        // bytes, an empty one just the eight of its zero length.
        write<quint64>(quint64(bytes.size()));
        m_bytes.append(bytes);
    }

    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

void writeOptimizerParams(ArchiveWriter &out, const Mom::OptimizerParams &p)
{
    out.write<quint32>(OptimizerParamsVersion);
    out.write<qint32>(p.order);
    out.write<double>(p.loudnessWeight);
    out.write<double>(p.silenceWeight);
    out.write<double>(p.sampleSpacing);
    out.write<double>(p.sampleSpacingMRad);
    out.write<double>(p.inertiaWeight);
    out.writeFlag(p.frequencyWeighting);
    out.writeFlag(p.gaussAmplitude);
    out.writeFlag(p.useOneKHzTarget);
    out.writeFlag(p.localOptimization);
    out.write<qint32>(p.nFreqNodes);
    out.write<double>(p.notBelowFrequency);
    out.write<double>(p.deParF);
    out.write<double>(p.goInitBounds);
    out.write<qint32>(p.itpStrategy);
    out.writeFlag(p.tightenUlf);
    out.write<qint32>(p.nBeams);
    out.writeFlag(p.relativePhase);
    out.write<qint32>(p.goStrategy);
    out.write<qint32>(p.goPopulation);
    out.writeFlag(p.goReducedAnsatz);
}

} // namespace

QByteArray beamBlobArchive(const Mom::BeamBlob &blob)
{
    ArchiveWriter out;
    out.write<quint32>(BeamBlobVersion);
    // The count tells a reader how many pairs follow. Each pair takes 8 bytes, so two entries need
    // 8 + 16 = 24 bytes and an empty map 8.
    out.write<quint64>(quint64(blob.areaTypeMap.size()));
    for (auto it = blob.areaTypeMap.cbegin(); it != blob.areaTypeMap.cend(); ++it) { // QMap: ascending ids
        out.write<qint32>(it.key());
        out.write<qint32>(qint32(it.value()));
    }
    out.write<qint32>(blob.splDistribution);
    out.write<qint32>(qint32(blob.quality));
    writeOptimizerParams(out, blob.optimizerParams);
    out.write<quint32>(VirtualAreasVersion);
    out.writeFlag(blob.virtualAreas.muteCeiling);
    out.writeFlag(blob.virtualAreas.muteFloor);
    out.writeFlag(blob.virtualAreas.muteWall);
    out.writeBytes(blob.scenarioHash);
    out.write<qint32>(blob.contrast);
    return out.bytes();
}

QString encodeMomBeamBlob(const Mom::BeamBlob &blob)
{
    // qCompress puts the uncompressed length in four bytes ahead of the zlib data, so qUncompress
    // is its counterpart. Base64 is plain ASCII, which fromLatin1 takes over without loss.
    return QString::fromLatin1(qCompress(beamBlobArchive(blob)).toBase64());
}

} // namespace Qel::Kep
