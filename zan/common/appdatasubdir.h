#pragma once

#include <QDir>
#include <QString>

namespace Zan {

// The named folder below the application's writable data location, created with all missing
// parents. A folder that cannot be created stops the program: nothing that asks for one can go
// on without it.
QDir appDataSubDir(const QString &name);

} // namespace Zan
