/*
 * Downloads a JSON list of releases and announces the ones listed after the running version.
 * checkForUpdates sends the request, the network manager's finished signal brings the reply to
 * onReply, and readUpdateList turns the body into a history and, if something newer is listed,
 * emits updateAvailable. The update test, the change notes and the file map all walk the history
 * through foldNewerVersions, so they agree on which releases are newer. A reply that cannot be
 * read becomes an empty history, which ends in the same way as having no update.
 */
#include "app/start/systemupdatechecker.h"

#include "app/logging.h"
#include "zan/common/jsonshape.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#ifndef CORVANA_UPDATE_SITE
#define CORVANA_UPDATE_SITE ""
#endif

namespace {

// A value that is not an array gives an empty list. An element that is not a string still takes
// its place, as an empty string.
QStringList stringList(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &element : value.toArray())
        list.append(element.toString());
    return list;
}

} // namespace

// The base address is stored with a closing slash, since file names and release names are appended
// to it directly: "host/upd" and "host/upd/" both end up as "host/upd/".
SystemUpdateChecker::SystemUpdateChecker(const QString &currentVersion, const QString &baseUrl, QObject *parent)
    : QObject(parent),
      m_baseUrl(baseUrl.endsWith(QLatin1Char('/')) ? baseUrl : baseUrl + QLatin1Char('/')),
      m_currentVersion(currentVersion),
      m_network(new QNetworkAccessManager(this))
{
    // A queued connection can only carry the signal's History argument if the type is registered
    // under this name.
    qRegisterMetaType<SystemUpdateChecker::History>();
    connect(m_network, &QNetworkAccessManager::finished, this, &SystemUpdateChecker::onReply);
}

QString SystemUpdateChecker::buildUpdateSite()
{
    // QStringLiteral builds the string at compile time, so the macro has to expand to a quoted
    // literal.
    return QStringLiteral(CORVANA_UPDATE_SITE);
}

void SystemUpdateChecker::setTimeoutMs(int timeoutMs)
{
    m_timeoutMs = timeoutMs;
}

void SystemUpdateChecker::checkForUpdates()
{
    qCDebug(lcApp) << "Checking for updates on" << m_baseUrl << "...";
    QNetworkRequest request(QUrl(m_baseUrl + QStringLiteral("version_history.json")));
    // A site that never answers must not leave the check pending for the rest of the run.
    request.setTransferTimeout(m_timeoutMs);
    m_network->get(request);
    // Set after get() without harm, because finished is delivered later from the event loop.
    // onReply reads a body only in state 1.
    m_requestState = 1;
}

void SystemUpdateChecker::onReply(QNetworkReply *reply)
{
    qCDebug(lcApp) << "Got reply:" << reply->bytesAvailable() << "bytes";
    if (m_requestState == 1) {
        // The transfer time-out aborts the request, which Qt reports as a cancelled operation. It
        // is only logged here; the reply is then read like any other.
        if (reply->error() == QNetworkReply::OperationCanceledError)
            qCWarning(lcApp) << "The update check got no answer in" << m_timeoutMs << "ms";
        readUpdateList(reply);
    } else {
        qCDebug(lcApp) << "Got some NetworkReply in state" << m_requestState;
    }
    // The reply belongs to the receiver of finished, and must not be deleted directly inside a
    // slot that the signal called.
    reply->deleteLater();
}

void SystemUpdateChecker::readUpdateList(QNetworkReply *reply)
{
    const QJsonArray history = historyOfReply(reply->readAll());
    writeHistoryToLog(history);
    qCDebug(lcApp) << "Current version is" << m_currentVersion;
    if (!isUpdateAvailable(history)) {
        qCDebug(lcApp) << "No updates found.";
        return;
    }
    const UpdateInfo info = extractChanges(history);
    // Has to come before the signal, so that a receiver can already look up the addresses in
    // fileMap().
    readFileMap(history);
    qCDebug(lcApp) << "files:" << m_fileMap;
    emit updateAvailable(info.changes, info.isInstallerRequired, info.message);
}

QJsonArray SystemUpdateChecker::historyOfReply(const QByteArray &body)
{
    // The reply is outside input: Qt's parser leaks the values of a repeated key, and recurses.
    const QString refusal = Zan::jsonShapeRefusal(body, MaxReplyDepth, Zan::JsonKeys::Unique);
    if (!refusal.isEmpty()) {
        qCWarning(lcApp).noquote() << "Reply not read:" << refusal;
        return {};
    }
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isArray()) {
        qCWarning(lcApp) << "Reply is not a json-array:" << body.left(LoggedReplyBytes);
        return {};
    }
    return document.array();
}

void SystemUpdateChecker::writeHistoryToLog(const QJsonArray &history) const
{
    for (const QJsonValue &element : history) {
        if (element.isObject())
            qCDebug(lcApp) << "Found version:" << element.toObject().value(QStringLiteral("name")).toString();
        else
            qCDebug(lcApp) << "Found a non-object element";
    }
}

bool SystemUpdateChecker::isUpdateAvailable(const QJsonArray &history) const
{
    bool found = false;
    foldNewerVersions(history, [&](const QJsonObject &) { found = true; });
    return found;
}

SystemUpdateChecker::UpdateInfo SystemUpdateChecker::extractChanges(const QJsonArray &history) const
{
    UpdateInfo info;
    foldNewerVersions(history, [&](const QJsonObject &release) {
        info.changes.append({release.value(QStringLiteral("name")).toString(),
                             stringList(release.value(QStringLiteral("description"))),
                             stringList(release.value(QStringLiteral("description_designer"))),
                             stringList(release.value(QStringLiteral("description_kep")))});
        // One newer release that needs the installer is enough; a later one without the flag does
        // not clear it.
        if (release.value(QStringLiteral("installer_required")).toBool(false))
            info.isInstallerRequired = true;
        // The first non-empty message in list order wins, and later ones are dropped.
        if (info.message.isEmpty())
            info.message = release.value(QStringLiteral("message")).toString();
    });
    return info;
}

void SystemUpdateChecker::readFileMap(const QJsonArray &history)
{
    foldNewerVersions(history, [&](const QJsonObject &release) {
        const QString name = release.value(QStringLiteral("name")).toString();
        if (name.isEmpty()) {
            qCWarning(lcApp) << "Found version without name in history. Skipping.";
            return;
        }
        const QJsonArray files = release.value(QStringLiteral("files_changed")).toArray();
        for (const QJsonValue &file : files) {
            const QString f = file.toString();
            if (f.isEmpty())
                qCWarning(lcApp) << "Found unnamed file in history. Skipping.";
            else
                m_fileMap.insert(f, QUrl(m_baseUrl + name + QLatin1Char('/') + f));
        }
        // A release with changed files also gets its catalogue: for "1.2" the key is
        // "cats/1.2.cat" and the address is the base followed by "1.2/files.cat".
        if (!files.isEmpty())
            m_fileMap.insert(QStringLiteral("cats/%1.cat").arg(name), QUrl(m_baseUrl + name + QStringLiteral("/files.cat")));
    });
}

// Position in the list decides what is newer; version numbers are not compared. With entries 1.0,
// 1.1, 1.2 and 1.1 running, only 1.2 is passed on. If the running version is not listed, nothing
// is passed on, so no update is found.
void SystemUpdateChecker::foldNewerVersions(const QJsonArray &history, const std::function<void(QJsonObject)> &f) const
{
    bool passed = false;
    for (const QJsonValue &element : history) {
        if (!element.isObject())
            continue;
        const QJsonObject release = element.toObject();
        if (release.value(QStringLiteral("name")).toString() == m_currentVersion)
            passed = true;
        else if (passed)
            f(release);
    }
}
