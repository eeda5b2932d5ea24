#include "app/start/manuallocation.h"

#include <QDir>
#include <QFileInfo>

namespace Manual {

QString contentsPage(const QString &programFolder)
{
    // The install layout is fixed relative to bin/ (cmake/CorvanaInstall.cmake), so a moved install still
    // finds its manual; share/doc is not looked at, since a system may leave it out.
    static const char *const candidates[] = {"doc/index.htm", "../share/corvana/manual/index.htm"};
    const QDir folder(programFolder);
    for (const char *candidate : candidates) {
        const QFileInfo page(folder.filePath(QLatin1String(candidate)));
        if (page.isFile())
            return QDir::cleanPath(page.absoluteFilePath());
    }
    return QString();
}

} // namespace Manual
