#include "zan/protocol/firmwaremanifest.h"

#include "zan/common/logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace Zan {

const char FirmwareManifestName[] = "SHA256SUMS";

namespace {

// The name of an escaped line: "\\" stands for a backslash, "\n" for a line break.
QByteArray unescaped(const QByteArray &name)
{
    QByteArray out;
    for (int i = 0; i < name.size(); ++i) {
        if (name.at(i) == '\\' && i + 1 < name.size()) {
            ++i;
            out += name.at(i) == 'n' ? '\n' : name.at(i);
        } else {
            out += name.at(i);
        }
    }
    return out;
}

// The listed digest of fileName (raw bytes); nothing when the list does not name it.
std::optional<QByteArray> listedDigest(QFile &list, const QByteArray &fileName)
{
    constexpr int HexDigits = 64;
    while (!list.atEnd()) {
        QByteArray line = list.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        const bool escaped = line.startsWith('\\');
        if (escaped)
            line.remove(0, 1);
        // Digest, a space, then ' ' (text mode) or '*' (binary mode) before the name.
        if (line.size() < HexDigits + 3 || line.at(HexDigits) != ' ' || (line.at(HexDigits + 1) != ' ' && line.at(HexDigits + 1) != '*'))
            continue;
        const QByteArray name = line.mid(HexDigits + 2);
        if ((escaped ? unescaped(name) : name) != fileName)
            continue;
        const QByteArray hex = line.left(HexDigits);
        const QByteArray digest = QByteArray::fromHex(hex);
        // fromHex skips what is no digit; a line with such is no valid entry.
        if (digest.size() != HexDigits / 2 || digest.toHex() != hex.toLower())
            continue;
        return digest;
    }
    return std::nullopt;
}

} // namespace

ManifestVerdict checkAgainstManifest(const QString &imagePath)
{
    const QFileInfo image(imagePath);
    QFile list(image.absoluteDir().filePath(QLatin1String(FirmwareManifestName)));
    if (!list.open(QIODevice::ReadOnly))
        return ManifestVerdict::Unlisted;
    const std::optional<QByteArray> expected = listedDigest(list, QFile::encodeName(image.fileName()));
    if (!expected)
        return ManifestVerdict::Unlisted;
    QFile file(imagePath);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        qCWarning(lcDevices) << "Cannot read firmware image" << imagePath << "to check it:" << file.errorString();
        return ManifestVerdict::Mismatch;
    }
    return hash.result() == *expected ? ManifestVerdict::Matches : ManifestVerdict::Mismatch;
}

} // namespace Zan
