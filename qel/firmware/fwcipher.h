#pragma once

#include <QByteArray>

namespace Qel {

// AES-256-CBC with PKCS #7 padding over whole firmware bodies. The key holds 32 bytes, the
// vector 16; the vector is taken by value because the cipher may write into its copy. Both give
// an empty array on any failure (a wrong key or a damaged body fails the padding check; a body
// that is not a whole number of blocks is refused) and log one critical line, never the key.
QByteArray decryptFw(const QByteArray &data, const QByteArray &key, QByteArray iv);
QByteArray encryptFw(const QByteArray &data, const QByteArray &key, QByteArray iv);

// An encrypted firmware image (family and type tag ")FWE", 16-bit flags 0, six free bytes, the
// program's 32-byte header constant whose first half is the vector, then the encrypted body)
// turned into the plain image: the 8-byte header with type tag ")FWU" followed by the body.
// Empty, with one log line, when the header, the length or the padding does not check out, so
// that nothing unchecked reaches a device. keyBase64: the Base64 text of the 32-byte key.
QByteArray decryptFirmwareImage(const QByteArray &image, const QByteArray &keyBase64);

// The firmware key as a setting: the Base64 text stored under SettingsKey, or the key built
// into the program when the setting is absent. Never logged.
namespace FwEncryptionPw {
extern const char SettingsKey[];
QByteArray value();
} // namespace FwEncryptionPw

} // namespace Qel
