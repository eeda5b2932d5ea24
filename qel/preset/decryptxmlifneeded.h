#pragma once

#include <QByteArray>

namespace Qel {

// Preset XML as stored in a scenario: plain text that begins with the XML declaration is returned as
// it is; anything else is taken as Zan::AesCrypt under FileEncryptionPw (obfuscation only, see
// there) and decrypted, giving an empty array when it does not check out.
QByteArray decryptXmlIfNeeded(const QByteArray &stored);

} // namespace Qel
