#include "qel/firmware/fwcipher.h"

#include "qel/logging.h"
#include "zan/common/lebytes.h"
#include "zan/common/rijndael.h"

#include <QDebug>
#include <QSettings>

// The build configuration supplies both (qel/CMakeLists.txt); they must match the images the
// program is to read.
#ifndef CORVANA_FIRMWARE_KEY_BASE64
#error "CORVANA_FIRMWARE_KEY_BASE64 must be defined by the build"
#endif
#ifndef CORVANA_FIRMWARE_HEADER_HEX
#error "CORVANA_FIRMWARE_HEADER_HEX must be defined by the build"
#endif

namespace Qel {

namespace {

constexpr int KeyBytes = 32;
constexpr int TagBytes = 8;
constexpr int FlagsOffset = 8;
constexpr int ConstantOffset = 16;
constexpr int ConstantBytes = 32;
constexpr int BodyOffset = ConstantOffset + ConstantBytes;

const QByteArray &headerConstant()
{
    static const QByteArray constant = QByteArray::fromHex(CORVANA_FIRMWARE_HEADER_HEX);
    Q_ASSERT(constant.size() == ConstantBytes);
    return constant;
}

const quint8 *bytes(const QByteArray &a)
{
    return reinterpret_cast<const quint8 *>(a.constData());
}

// Sets up CBC-AES-256 for one direction; false (with the code logged under what) when the key or
// vector is unusable.
bool setUp(Rijndael &cipher, Rijndael::Direction direction, const QByteArray &key, const QByteArray &iv,
           const char *what)
{
    if (key.size() != KeyBytes || iv.size() != Rijndael::BlockBytes) {
        qCCritical(lcFirmware) << what << "the key must hold 32 bytes and the vector 16";
        return false;
    }
    const int code = cipher.init(Rijndael::CBC, direction, bytes(key), Rijndael::Key32Bytes, bytes(iv));
    if (code < 0) {
        qCCritical(lcFirmware) << what << code;
        return false;
    }
    return true;
}

} // namespace

QByteArray decryptFw(const QByteArray &data, const QByteArray &key, QByteArray iv)
{
    const char *failed = "Decrypt failed, errorcode:";
    Rijndael cipher;
    if (!setUp(cipher, Rijndael::Decrypt, key, iv, failed))
        return QByteArray();
    QByteArray plain(data.size(), Qt::Uninitialized);
    // A length that is not a whole number of blocks fails here too (CorruptedData).
    const int n = cipher.padDecrypt(bytes(data), data.size(), reinterpret_cast<quint8 *>(plain.data()));
    if (n < 0) {
        qCCritical(lcFirmware) << failed << n;
        return QByteArray();
    }
    plain.truncate(n);
    return plain;
}

QByteArray encryptFw(const QByteArray &data, const QByteArray &key, QByteArray iv)
{
    const char *failed = "Encrypt failed, errorcode:";
    Rijndael cipher;
    if (!setUp(cipher, Rijndael::Encrypt, key, iv, failed))
        return QByteArray();
    QByteArray encrypted(data.size() + Rijndael::BlockBytes, Qt::Uninitialized);
    auto *out = reinterpret_cast<quint8 *>(encrypted.data());
    // padEncrypt treats no input as nothing to do; PKCS #7 still wants a whole block of padding.
    const QByteArray emptyPadded(Rijndael::BlockBytes, char(Rijndael::BlockBytes));
    const int n = data.isEmpty() ? cipher.blockEncrypt(bytes(emptyPadded), 8 * Rijndael::BlockBytes, out) / 8
                                 : cipher.padEncrypt(bytes(data), data.size(), out);
    if (n < 0) {
        qCCritical(lcFirmware) << failed << n;
        return QByteArray();
    }
    encrypted.truncate(n);
    return encrypted;
}

QByteArray decryptFirmwareImage(const QByteArray &image, const QByteArray &keyBase64)
{
    if (image.size() < BodyOffset) {
        qCDebug(Qel::lcFirmware) << "too small file";
        return QByteArray();
    }
    if (image.at(0) != ')' || image.mid(4, 4) != QByteArrayLiteral(")FWE")) {
        qCDebug(Qel::lcFirmware) << "not an encrypted firmware image";
        return QByteArray();
    }
    if (image.mid(ConstantOffset, ConstantBytes) != headerConstant()) {
        qCDebug(Qel::lcFirmware) << "unexpected header data";
        return QByteArray();
    }
    if (Zan::LeBytes::readU16(image, FlagsOffset) != 0) {
        qCDebug(Qel::lcFirmware) << "unexpected header flags";
        return QByteArray();
    }
    const QByteArray::FromBase64Result key =
        QByteArray::fromBase64Encoding(keyBase64, QByteArray::AbortOnBase64DecodingErrors);
    if (!key || key.decoded.size() != KeyBytes) {
        qCCritical(lcFirmware) << "The firmware key setting" << FwEncryptionPw::SettingsKey << "is not the Base64 text of 32 bytes";
        return QByteArray();
    }
    const QByteArray body =
        decryptFw(image.mid(BodyOffset), key.decoded, image.mid(ConstantOffset, Rijndael::BlockBytes));
    // An image without firmware is as unusable as one that did not decrypt.
    if (body.isEmpty())
        return QByteArray();
    return image.left(TagBytes - 1) + 'U' + body;
}

namespace FwEncryptionPw {

const char SettingsKey[] = "firmware/encryptionKey";

QByteArray value()
{
    return QSettings().value(QLatin1String(SettingsKey), QByteArray(CORVANA_FIRMWARE_KEY_BASE64)).toByteArray();
}

} // namespace FwEncryptionPw

} // namespace Qel
