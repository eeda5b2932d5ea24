/*
 * Tells file kinds apart by the text after the last dot, so "Hall.CVP" is a Project and
 * "hall.cvp.bak" is Other, and builds the matching dialog filters, such as "corvana project
 * (*.cvp)".
 */
#include "app/common/kepconfig.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Config::Kep {

FileKind fileKind(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == SpeakerDefinitionFileSuffix.toLower())
        return FileKind::SpeakerDefinition;
    if (suffix == ProjectFileSuffix.toLower())
        return FileKind::Project;
    return FileKind::Other;
}

QString fileDialogFilter(const QString &description, const QString &suffix)
{
    return QCoreApplication::translate("Config::Kep", "%1 (*.%2)").arg(description, suffix);
}

} // namespace Config::Kep
