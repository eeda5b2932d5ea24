#include "qel/speakers/dsdfilewriter.h"

#include "qel/speakers/speakerlibrary_p.h"
#include "zan/common/aescrypt.h"
#include "zan/common/exception.h"

#include <QBuffer>
#include <QDateTime>
#include <QSaveFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace Qel {

namespace {

bool writeMember(QuaZip &zip, const QString &name, const QByteArray &data)
{
    QuaZipNewInfo info(name);
    info.dateTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    info.externalAttr = 0644u << 16;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, info))
        return false;
    const bool written = file.write(data) == data.size();
    file.close();
    return written && file.getZipError() == ZIP_OK;
}

} // namespace

void writeDsdFile(const QString &fileName, const QByteArray &descriptionJson, const QVector<DsdMember> &members)
{
    // Built in memory first: the archive writer would end a save file on its own.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool ok = false;
    {
        QuaZip zip(&buffer);
        if (zip.open(QuaZip::mdCreate)) {
            ok = writeMember(zip, QStringLiteral("speaker_library"), Zan::AesCrypt::encrypt(descriptionJson, dsdFileKey()));
            for (const DsdMember &m : members) {
                if (ok)
                    ok = writeMember(zip, m.first, m.second);
            }
            zip.close();
            ok = ok && zip.getZipError() == ZIP_OK;
        }
    }
    if (!ok)
        throw Zan::Exception(QStringLiteral("Cannot write %1: the archive could not be made").arg(fileName));
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(buffer.data()) != buffer.data().size() || !out.commit())
        throw Zan::Exception(QStringLiteral("Cannot write %1: %2").arg(fileName, out.errorString()));
}

} // namespace Qel
