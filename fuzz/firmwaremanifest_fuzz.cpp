// Fuzzes the checksum list beside firmware images: the input is written as "SHA256SUMS" next to a fixed
// image and the image checked against it. A verdict of Matches needs the image's digest in the list, in
// hexadecimal of either case; nothing may crash.
#include "fuzzinput.h"
#include "zan/protocol/firmwaremanifest.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QByteArray Image = QByteArray(")JOV)FWU") + QByteArray(512, '\x5a');

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return true;
    }();
    Q_UNUSED(quiet)
    static QTemporaryDir dir;
    static const QString image = [] {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("fw-1-2-v1.0.0.0.sfwu"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(Image) != Image.size())
            std::abort();
        return path;
    }();
    writeFuzzInput(QDir(dir.path()), QLatin1String(Zan::FirmwareManifestName), data, size);
    if (Zan::checkAgainstManifest(image) == Zan::ManifestVerdict::Matches) {
        const QByteArray list = QByteArray(reinterpret_cast<const char *>(data), int(size)).toLower();
        if (!list.contains(QCryptographicHash::hash(Image, QCryptographicHash::Sha256).toHex()))
            std::abort();
    }
    return 0;
}
