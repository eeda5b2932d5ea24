/*
 * Finds the two programs and the loader folder, and picks the slot layout by device type. The
 * lookups do not check the fallback path, so a program found nowhere shows up only when it is
 * started.
 */
#include "app/designer/document/flashtools.h"

#include "qel/devicetypeids.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

QString programName(const char *name)
{
#ifdef Q_OS_WIN
    return QString::fromLatin1(name) + QStringLiteral(".exe");
#else
    return QString::fromLatin1(name);
#endif
}

QString findProgram(const char *name)
{
    // The search path wins over a copy beside the executable.
    const QString onPath = QStandardPaths::findExecutable(programName(name));
    if (!onPath.isEmpty())
        return onPath;
    return QDir(QCoreApplication::applicationDirPath()).filePath(programName(name));
}

} // namespace

FlashTools FlashTools::standard()
{
    FlashTools tools;
    tools.srecCat = findProgram("srec_cat");
    tools.flashrom = findProgram("flashrom");
    tools.loaderFolder = QCoreApplication::applicationDirPath();
    return tools;
}

FlashLayout flashLayoutFor(int deviceTypeId, int hwVersion)
{
    if (deviceTypeId == Qel::Dti::JovController.value())
        return {QStringLiteral("bxtr_v1.0.ldr"), 0x10000, 0x4000};
    if (deviceTypeId == Qel::Dti::JovModule65.value())
        return {QStringLiteral("bxtr_v2.0.ldr"), 0x20000, 0x8000};
    // Reached only by other device types; the two above ignore hwVersion.
    if (hwVersion == 1)
        return {QStringLiteral("jov_v4.0.ldr"), 0x20000, 0x8000};
    return {QStringLiteral("jov_v1.0.ldr"), 0x10000, 0x4000};
}
