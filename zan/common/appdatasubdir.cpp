#include "zan/common/appdatasubdir.h"

#include <QStandardPaths>

namespace Zan {

QDir appDataSubDir(const QString &name)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
    // An empty location would make QDir the working directory; treat it as a failure.
    if (base.isEmpty() || !QDir(base).mkpath(name))
        qFatal("Failed to create AppData sub dir");
    return QDir(QDir(base).filePath(name));
}

} // namespace Zan
