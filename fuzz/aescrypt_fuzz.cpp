// Fuzzes the decryption of the encrypted container and the padded block decryption under it:
// any byte string must give plain bytes or an empty result, never a crash or a read outside the
// input. A container made by encrypt() must always decrypt to what went in.
#include "zan/common/aescrypt.h"
#include "zan/common/rijndael.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

const QByteArray Key("fuzz key");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(silenced)

    // A copy of exactly the input, so that the sanitizer sees any read beyond it.
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const QByteArray plain = Zan::AesCrypt::decrypt(input, Key);
    if (!plain.isEmpty() && plain.size() >= input.size())
        std::abort(); // the plain text is always shorter than its container

    if (Zan::AesCrypt::decrypt(Zan::AesCrypt::encrypt(input, Key), Key) != input)
        std::abort();

    // The block layer alone, in both padded modes, with an output of exactly the input's size.
    const quint8 key[16] = {};
    for (const Rijndael::Mode mode : {Rijndael::ECB, Rijndael::CBC}) {
        Rijndael cipher;
        cipher.init(mode, Rijndael::Decrypt, key, Rijndael::Key16Bytes);
        std::vector<quint8> out(size);
        const int n = cipher.padDecrypt(data, int(size), out.data());
        if (n > 0 && size_t(n) >= size)
            std::abort();
    }
    return 0;
}
