/*
 * Turns free text into file names and path suggestions, converts names for the standard library
 * and opens mails through the desktop.
 */
#include "zan/preset/filenames.h"

#include "zan/common/logging.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace Zan {

QString makeSafeFileName(const QString &name)
{
    static const QRegularExpression unsafe(QStringLiteral("[<>:\"/\\\\|?*[:cntrl:]]"));
    // White space is simplified first, so a tab becomes a space and not "_": " a\t/b " gives "a
    // /b" and then "a _b".
    return name.simplified().replace(unsafe, QStringLiteral("_"));
}

QString makePathSuggestion(const QString &lastPath, const QString &baseName, const QString &suffix)
{
    const QFileInfo last(lastPath);
    const QDir folder = last.isDir() ? QDir(lastPath) : last.dir();
    // Only the joined name is made safe, so a slash in baseName cannot lead into another folder:
    // "a/b" with suffix "xml" becomes "a_b.xml".
    return folder.filePath(makeSafeFileName(baseName + QLatin1Char('.') + suffix));
}

std::string stdFilename(const QString &fileName)
{
    return fileName.normalized(QString::NormalizationForm_D).toUtf8().toStdString();
}

bool createMail(const QString &recipient, const QString &subject, const QString &body)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // In decoded mode a percent sign in the recipient is taken literally, not as the start of an
    // escape.
    url.setPath(recipient, QUrl::DecodedMode);
    // QUrlQuery encodes "&", "=" and "#" inside the values, so neither text can add query items.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), subject);
    query.addQueryItem(QStringLiteral("body"), body);
    url.setQuery(query);
    qCDebug(Zan::lcPreset, "Opening mailto-URL: \"%s\" ...", qUtf8Printable(url.toString()));
    return QDesktopServices::openUrl(url);
}

bool createMailWithAttachment(const QString &, const QString &, const QString &, const QFileInfo &)
{
    qCDebug(Zan::lcPreset, "createMailWithAttachment is currently only supported on windows systems.");
    return false;
}

} // namespace Zan
