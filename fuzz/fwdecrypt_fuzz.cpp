// Fuzzes the decryption of firmware images on hostile input: the whole image check (header, flags,
// header constant, body length, padding) on the raw bytes and, past the header, on the bytes as an
// encrypted body; and the cipher alone. Any input must give a plain image or nothing, never a crash
// or a read outside the input, and what encryptFw makes must decrypt to what went in.
#include "qel/firmware/fwcipher.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

const QByteArray Key(32, 'f');
const QByteArray HeaderConstant = QByteArray::fromHex(CORVANA_FIRMWARE_HEADER_HEX);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(silenced)

    // A copy of exactly the input, so that the sanitizer sees any read beyond it.
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const QByteArray keyText = Key.toBase64();

    const QByteArray plain = Qel::decryptFirmwareImage(input, keyText);
    if (!plain.isEmpty() && (plain.size() > input.size() - 48 + 8 - 1 || !plain.startsWith(input.left(7))))
        std::abort();

    const QByteArray image = QByteArray(")JOV)FWE") + QByteArray(8, '\0') + HeaderConstant + input;
    const QByteArray body = Qel::decryptFirmwareImage(image, keyText);
    if (!body.isEmpty() && (input.size() % 16 != 0 || body.size() >= input.size() + 8))
        std::abort();

    const QByteArray iv = HeaderConstant.left(16);
    const QByteArray direct = Qel::decryptFw(input, Key, iv);
    if (!direct.isEmpty() && direct.size() >= input.size())
        std::abort();
    if (Qel::decryptFw(Qel::encryptFw(input, Key, iv), Key, iv) != input)
        std::abort();
    return 0;
}
