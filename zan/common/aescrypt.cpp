#include "zan/common/aescrypt.h"

#include "zan/common/logging.h"
#include "zan/common/rijndael.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <array>

namespace Zan {

namespace {

constexpr int HeaderBytes = 16;
constexpr int LengthOffset = 0;
constexpr int CheckOffset = 4;

// CRC-16/T10-DIF: polynomial 0x8BB7, initial value 0, not reflected, no final XOR.
constexpr std::array<quint16, 256> makeCrcTable()
{
    std::array<quint16, 256> table{};
    for (int i = 0; i < 256; ++i) {
        quint16 crc = quint16(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x8BB7) : quint16(crc << 1);
        table[size_t(i)] = crc;
    }
    return table;
}

constexpr std::array<quint16, 256> CrcTable = makeCrcTable();

quint16 checkValue(const char *data, int size)
{
    quint16 crc = 0;
    for (int i = 0; i < size; ++i)
        crc = quint16((crc << 8) ^ CrcTable[((crc >> 8) ^ quint8(data[i])) & 0xFF]);
    return crc;
}

Rijndael cipherFor(const QByteArray &key, Rijndael::Direction direction)
{
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Md5);
    Rijndael cipher;
    cipher.init(Rijndael::CBC, direction, reinterpret_cast<const quint8 *>(digest.constData()),
                Rijndael::Key16Bytes);
    return cipher;
}

} // namespace

QByteArray AesCrypt::encrypt(const QByteArray &data, const QByteArray &key)
{
    const int n = data.size();
    // Room for the header and the padded cipher text: 16 + 16 * (n / 16 + 1) <= n + 32.
    QByteArray work(n + 2 * HeaderBytes, '\0');
    auto *bytes = reinterpret_cast<uchar *>(work.data());
    qToLittleEndian<quint32>(quint32(n), bytes + LengthOffset);
    qToLittleEndian<quint16>(checkValue(data.constData(), n), bytes + CheckOffset);

    // With this fixed set-up padEncrypt cannot fail; an empty input writes nothing and leaves the
    // 16 zero bytes behind the header.
    cipherFor(key, Rijndael::Encrypt)
        .padEncrypt(reinterpret_cast<const quint8 *>(data.constData()), n, bytes + HeaderBytes);
    work.truncate((n + 2 * HeaderBytes) / 16 * 16);
    return work;
}

QByteArray AesCrypt::decrypt(const QByteArray &data, const QByteArray &key)
{
    // The stored length is not trusted; the padding and the check value decide.
    const quint16 storedCheck = data.size() >= CheckOffset + 2
        ? qFromLittleEndian<quint16>(data.constData() + CheckOffset)
        : 0;

    QByteArray plain;
    const int cipherBytes = data.size() > HeaderBytes ? (data.size() - HeaderBytes) / 16 * 16 : 0;
    if (cipherBytes > 0) {
        plain.resize(cipherBytes);
        const int written = cipherFor(key, Rijndael::Decrypt)
            .padDecrypt(reinterpret_cast<const quint8 *>(data.constData() + HeaderBytes), cipherBytes,
                        reinterpret_cast<quint8 *>(plain.data()));
        plain.truncate(qMax(written, 0));
    }

    if (checkValue(plain.constData(), plain.size()) != storedCheck) {
        qCWarning(Zan::lcPreset, "CRC mismatch. Preset is corrupted.");
        return QByteArray();
    }
    return plain;
}

} // namespace Zan
