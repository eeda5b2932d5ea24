#include "zan/common/savefile.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>

namespace Zan {

namespace {

bool fail(QSaveFile &file, const QString &reason, QString *errorString)
{
    file.cancelWriting();
    if (errorString)
        *errorString = reason;
    return false;
}

// Qt reports a failed buffered write as "Unknown error": the system's error of the write that failed
// (a full disk, a file size limit) says why. errno is cleared before each step that is judged here.
QString writeFailure(const QSaveFile &file, int systemError)
{
    return systemError != 0 ? qt_error_string(systemError) : file.errorString();
}

} // namespace

bool commitSaveFile(QSaveFile &file, QString *errorString)
{
    // The position counts every byte handed to the file, buffered or not.
    const qint64 written = file.pos();
    errno = 0;
    if (!file.flush())
        return fail(file, writeFailure(file, errno), errorString);
    if (file.size() != written) {
        const int systemError = errno;
        QString reason = QStringLiteral("only %1 of %2 bytes reached the file").arg(file.size()).arg(written);
        if (systemError != 0)
            reason += QStringLiteral(": ") + qt_error_string(systemError);
        return fail(file, reason, errorString);
    }
    if (!file.commit())
        return fail(file, file.errorString(), errorString);
    return true;
}

bool saveWholeFile(const QString &path, const QByteArray &data, QString *errorString)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file, file.errorString(), errorString);
    errno = 0;
    if (file.write(data) != data.size())
        return fail(file, writeFailure(file, errno), errorString);
    return commitSaveFile(file, errorString);
}

bool renameOver(const QString &finishedPath, const QString &targetPath, QString *errorString)
{
    // QFile::rename refuses an existing target; rename(2) replaces it atomically.
    if (std::rename(QFile::encodeName(finishedPath).constData(), QFile::encodeName(targetPath).constData()) == 0)
        return true;
    const QString reason = qt_error_string(errno);
    QFile::remove(finishedPath);
    if (errorString)
        *errorString = reason;
    return false;
}

} // namespace Zan
