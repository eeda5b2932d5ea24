#pragma once

#include <QSqlDatabase>
#include <QString>

namespace Zan {

// Writes a complete copy of the open database to fileName. The copy is made under a free sibling name
// and renamed over fileName in one step, so fileName holds either its old content or the whole copy;
// on failure the sibling and its journals are deleted and false returned. Statements active on db do not
// hinder it. Copies that earlier writes to fileName left when they were cut off are removed first.
bool writeDatabaseToFile(QSqlDatabase db, const QString &fileName);

// Removes what writes to fileName left beside it when they were cut off (a crash, a kill): the sibling
// copies named as writeDatabaseToFile names them, with SQLite's journals; no other file. Call it where
// no write to fileName can be under way. Returns the number of files removed.
int removeStaleCopies(const QString &fileName);

// Removes a database file that is given up, with the journals SQLite may have left beside it.
void removeDatabaseFile(const QString &fileName);

// Copies the open database into fileName, which must not exist: through db when it is idle (no
// transaction, no statement in progress), else through a connection of its own, which a connection in
// exclusive locking mode does not let read. Empty on success, else the error; a partial copy is left
// to the caller.
QString copyDatabaseInto(const QSqlDatabase &db, const QString &fileName);
// The same, leaving the copy's writes to the system to sync: for a copy that is changed further and
// synced once by its last commit before it is put in place.
QString copyDatabaseIntoUnsynced(const QSqlDatabase &db, const QString &fileName);

// Copies the database file fileName into the new file copy and syncs it, while a read transaction on
// fileName keeps writers out. A file with a rollback journal is copied byte for byte (the copy SQLite
// documents besides its backup); one in WAL mode, whose last commits may be in its log, page for page
// through SQLite's backup (the copy is then in WAL mode too). Empty on success, else the error; a
// partial copy is left to the caller.
QString copyDatabaseFile(const QString &fileName, const QString &copy);

// Puts copy, a finished and synced database file, in place of db's main database file and opens db
// again on it. The copy is renamed over the file in one step and the folder synced: the file holds
// its old content or the whole copy, and the copy lasts once this returns. db must be idle; databases
// attached to it are closed with it. No other connection may hold the file, as it would go on with
// the old one. Empty on success, else the error: db is left as it was when it is busy or the rename
// fails (which removes the copy).
QString replaceDatabaseFileBy(QSqlDatabase db, const QString &copy);

// True when no transaction is open on db and no statement of it is in progress.
bool isIdleConnection(const QSqlDatabase &db);

} // namespace Zan
