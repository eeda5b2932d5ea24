#pragma once

#include <QString>

class QByteArray;
class QSaveFile;

// Saves that replace the previous file only when every byte reached the disk. QSaveFile::commit()
// alone reports success after a short write of data it still held in its buffer (a full disk, a file
// size limit), and so would replace a good file with a truncated one.
namespace Zan {

// Flushes the open save file, written front to back, checks that the file holds every byte written to
// it, and commits. On failure the save file is dropped, the previous file stays, and errorString (when
// given) says why.
bool commitSaveFile(QSaveFile &file, QString *errorString = nullptr);

// Replaces the file at path by data as a whole, as commitSaveFile() does.
bool saveWholeFile(const QString &path, const QByteArray &data, QString *errorString = nullptr);

// Renames a finished file over targetPath in one step, for files written by other means than QSaveFile
// (an SQLite copy, say), under a free name beside the target so that both are on one file system.
// targetPath keeps its old content until then. On failure the finished file is removed, the target
// stays, and errorString (when given) says why.
bool renameOver(const QString &finishedPath, const QString &targetPath, QString *errorString = nullptr);

} // namespace Zan
