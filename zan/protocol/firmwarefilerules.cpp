#include "zan/protocol/firmwarefilerules.h"

#include "zan/device/firmwareversionnumber.h"

#include <QDir>
#include <QFileInfo>

namespace Zan {

bool sameVersionLine(const FirmwareVersionNumber &a, const FirmwareVersionNumber &b)
{
    return a.major == b.major && a.minor == b.minor && a.patch == b.patch;
}

bool hasNegativePart(const FirmwareVersionNumber &version)
{
    return version.major < 0 || version.minor < 0 || version.patch < 0 || version.build < 0;
}

bool liesInsideFolder(const QDir &dir, const QFileInfo &file)
{
    const QString folder = dir.canonicalPath();
    const QString path = file.canonicalFilePath();
    return !folder.isEmpty() && !path.isEmpty() && QFileInfo(path).dir().canonicalPath() == folder;
}

} // namespace Zan
