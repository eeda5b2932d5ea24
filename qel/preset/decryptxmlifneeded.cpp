/*
 * Passes text that starts with the plain declaration through unchanged and decrypts everything
 * else; the match is byte for byte, so empty input is decrypted too.
 */
#include "qel/preset/decryptxmlifneeded.h"

#include "qel/preset/fileencryptionpw.h"
#include "zan/common/aescrypt.h"

namespace Qel {

QByteArray decryptXmlIfNeeded(const QByteArray &stored)
{
    static const QByteArray plainStart = QByteArrayLiteral("<?xml version=\"1.0\"");
    if (stored.startsWith(plainStart))
        return stored;
    return Zan::AesCrypt::decrypt(stored, FileEncryptionPw::value());
}

} // namespace Qel
