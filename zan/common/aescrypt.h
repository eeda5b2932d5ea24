#pragma once

#include <QByteArray>

namespace Zan {

// The self-checking encrypted container in which presets, speaker libraries and FIR exports are
// stored: a 16-byte header (plain length, CRC-16 of the plain bytes, zeros) followed by the plain
// bytes, PKCS #7 padded and encrypted with AES-128-CBC under the MD5 digest of the key and a zero
// initial vector. Stateless; safe to call from several threads. Keys are never logged.
class AesCrypt
{
public:
    static QByteArray encrypt(const QByteArray &data, const QByteArray &key);

    // The plain bytes, or an empty array when the container does not check out (wrong key,
    // damaged or cut data).
    static QByteArray decrypt(const QByteArray &data, const QByteArray &key);
};

} // namespace Zan
