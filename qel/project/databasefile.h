#pragma once

#include <QSqlDatabase>
#include <QString>

namespace Qel {

// Writes a complete copy of the open database to fileName. The copy is made under a free sibling name
// and renamed over fileName in one step, so fileName holds either its old content or the whole copy;
// on failure the sibling is deleted and false returned. Statements active on db do not hinder it.
bool writeDatabaseToFile(QSqlDatabase db, const QString &fileName);

} // namespace Qel
