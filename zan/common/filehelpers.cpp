#include "zan/common/filehelpers.h"

#include <QFileInfo>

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

} // namespace Zan
