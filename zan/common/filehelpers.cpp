#include "zan/common/filehelpers.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sstream>
#include <string>

namespace Zan {

QString firstFreeFileName(const QString &base, const QString &suffix, const QString &pattern)
{
    QString name = base + suffix;
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = base + pattern.arg(n);
    return name;
}

std::unique_ptr<std::istream> istreamFromByteArray(const QByteArray &bytes)
{
    return std::make_unique<std::istringstream>(std::string(bytes.constData(), size_t(bytes.size())),
                                                std::ios::in | std::ios::binary);
}

std::optional<QByteArray> readBoundedFile(const QString &path, qint64 maxBytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    const QString tooLarge = QCoreApplication::translate("Zan::FileHelpers", "larger than %1 bytes").arg(maxBytes);
    if (file.size() > maxBytes) {
        *error = tooLarge;
        return std::nullopt;
    }
    // In chunks, up to one byte past the bound, which tells a file that grew: memory in proportion
    // to what the file holds, not to the bound.
    constexpr qint64 ChunkBytes = 1 << 16;
    QByteArray bytes;
    while (bytes.size() <= maxBytes) {
        const QByteArray chunk = file.read(std::min(ChunkBytes, maxBytes + 1 - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return std::nullopt;
    }
    if (bytes.size() > maxBytes) {
        *error = tooLarge;
        return std::nullopt;
    }
    return bytes;
}

} // namespace Zan
