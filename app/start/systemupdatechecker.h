#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches the version history "version_history.json" from the update site and announces the releases
// that follow the running version in it, with their change notes, the installer flag, a message and the
// addresses of their changed files. A check that gets no answer within the time-out ends as "No updates
// found.".
class SystemUpdateChecker : public QObject
{
    Q_OBJECT

public:
    struct Version
    {
        QString name;
        QStringList description;
        QStringList descriptionDesigner;
        QStringList descriptionKep;
    };
    using History = QVector<Version>;

    struct UpdateInfo
    {
        History changes;
        bool isInstallerRequired = false;
        QString message;
    };

    static constexpr int DefaultTimeoutMs = 10000;
    // The deepest nesting of arrays and objects a reply is read with: the history needs 3.
    static constexpr int MaxReplyDepth = 16;

    // The history in the site's reply: empty, with a warning, for a reply that is not a JSON array or
    // that nests deeper than MaxReplyDepth or repeats a key in one object.
    static QJsonArray historyOfReply(const QByteArray &body);

    SystemUpdateChecker(const QString &currentVersion, const QString &baseUrl, QObject *parent = nullptr);

    // The update site of this build; empty unless the build names one.
    static QString buildUpdateSite();

    void setTimeoutMs(int timeoutMs);
    void checkForUpdates();

    bool isUpdateAvailable(const QJsonArray &history) const;
    UpdateInfo extractChanges(const QJsonArray &history) const;
    void readFileMap(const QJsonArray &history);
    // Calls the function once per release after the first entry named as the running version.
    void foldNewerVersions(const QJsonArray &history, const std::function<void(QJsonObject)> &f) const;
    const QHash<QString, QUrl> &fileMap() const { return m_fileMap; }

signals:
    void updateAvailable(SystemUpdateChecker::History changes, bool isInstallerRequired, const QString &message);

private slots:
    void onReply(QNetworkReply *reply);

private:
    void readUpdateList(QNetworkReply *reply);
    void writeHistoryToLog(const QJsonArray &history) const;

    QString m_baseUrl;
    QString m_currentVersion;
    QNetworkAccessManager *m_network;
    QHash<QString, QUrl> m_fileMap;
    int m_requestState = 0;
    int m_timeoutMs = DefaultTimeoutMs;
    // How much of a reply that is no history the log quotes.
    static constexpr int LoggedReplyBytes = 200;
};

Q_DECLARE_METATYPE(SystemUpdateChecker::History)
