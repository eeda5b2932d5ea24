/*
 * Climbs from the path through its parent folders until one exists or the root is reached.
 */
#include "app/designer/document/existingstart.h"

#include <QFileInfo>
#include <QString>

QString existingStart(const QString &path)
{
    QFileInfo info(path);
    while (!info.exists() && !info.isRoot() && info.absolutePath() != info.absoluteFilePath())
        info.setFile(info.absolutePath());
    return info.absoluteFilePath();
}
