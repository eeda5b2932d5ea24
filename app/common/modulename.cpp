/*
 * Supplies the program's display name and marks a command whose module is absent, with one
 * sentence as its explanation.
 */
#include "app/common/modulename.h"

#include <QAction>
#include <QCoreApplication>

QString moduleName()
{
    return QStringLiteral("Zelvo ") + QCoreApplication::applicationName();
}

QString moduleAbsentText(const QString &module)
{
    return QCoreApplication::translate("moduleName", "%1 is not part of this build.").arg(module);
}

void markModuleAbsent(QAction *action, const QString &module)
{
    // An action hidden earlier is shown again.
    action->setVisible(true);
    action->setEnabled(false);
    action->setToolTip(moduleAbsentText(module));
    action->setStatusTip(moduleAbsentText(module));
}
