#pragma once

#include <QString>

class QAction;

// The program's display name: the brand, a blank and the application name; the start window's title and
// the "Show %1" entries of the module windows.
QString moduleName();

// A command of a module this build lacks stays visible, disabled, and says why when hovered.
void markModuleAbsent(QAction *action, const QString &module);
QString moduleAbsentText(const QString &module);
