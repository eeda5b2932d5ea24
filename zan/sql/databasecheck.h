#pragma once

#include <QString>

class QSqlDatabase;

namespace Zan {

// What SQLite's quick check finds in one database of a connection.
struct DatabaseFindings
{
    enum Kind {
        None,       // sound
        Damage,     // a finding, or damage that kept the check from running (a damaged schema page)
        NoDatabase, // the file is not an SQLite database, or cannot be read at all
    };
    Kind kind = None;
    QString text; // SQLite's first finding or its error; empty when sound

    bool isSound() const { return kind == None; }
};

// The quick check of schema ("main", or the name a file is attached under). Files read from outside
// pass it before their rows are used: a plain read of the tables passes over damage that a copy of
// them then carries into the database they are copied into, and into every file saved from it.
DatabaseFindings quickCheck(const QSqlDatabase &db, const QString &schema = QStringLiteral("main"));

} // namespace Zan
