// Writes encrypted firmware images as seeds for fwdecrypt_fuzz, made by encryptFw itself under the
// fuzz target's key, so that the seeds pass the header checks and reach the cipher.
// Built with the fuzz targets; run: make_fwdecrypt_seeds <folder>

#include "qel/firmware/fwcipher.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>

namespace {

bool write(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    QSaveFile file(dir.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fwdecrypt_seeds <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QByteArray key(32, 'f');
    const QByteArray constant = QByteArray::fromHex(CORVANA_FIRMWARE_HEADER_HEX);
    const QByteArray header = QByteArray(")JOV)FWE") + QByteArray(8, '\0') + constant;
    bool ok = true;
    for (const int bodyBytes : {0, 1, 16, 100}) {
        QByteArray body(bodyBytes, Qt::Uninitialized);
        for (int i = 0; i < bodyBytes; ++i)
            body[i] = char(i);
        const QByteArray encrypted = Qel::encryptFw(body, key, constant.left(16));
        // The image, and its body alone: the target also prefixes the header itself.
        ok = write(dir, QStringLiteral("image-%1").arg(bodyBytes), header + encrypted) && ok;
        ok = write(dir, QStringLiteral("body-%1").arg(bodyBytes), encrypted) && ok;
    }
    return ok ? 0 : 1;
}
