// The update check: which releases are newer, what is collected, the file addresses, the dialog's texts
// and pages, and real checks against an HTTP server on 127.0.0.1 (newer, absent version, not JSON, silent).

#include "app/start/softwareupdatenotificationdialog.h"
#include "app/start/systemupdatechecker.h"
#include "support/logcapture.h"
#include "support/waitfor.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Feeds hand-written release histories to SystemUpdateChecker and compares what it collects, then
// runs the whole check against a loopback server. The first tests call the checker directly:
// history() parses a literal and namesOf() reduces the result to names. HistoryServer plays the
// site for ChecksAgainstTheSite, where the outcome arrives either as the updateAvailable signal or
// as a log line, so LogCapture must be in place before the check starts. The dialog test needs
// neither server nor checker object: it builds its versions by hand and collects the opened
// addresses through a replaced opener.
QJsonArray history(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).array();
}

// Keeps the order of the changes, so a comparison with the result checks sequence as well as
// content.
QStringList namesOf(const SystemUpdateChecker::History &changes)
{
    QStringList names;
    for (const auto &v : changes)
        names.append(v.name);
    return names;
}

TEST(SystemUpdateChecker, NewerReleasesFollowTheFirstEntryOfTheRunningVersion)
{
    // Position in the history decides, not the number. With 1.1 running, the list 1.1, 1.2, 1.1,
    // 1.3 is read from the first 1.1 onwards and the repeated 1.1 is dropped, leaving 1.2 and 1.3.
    // In the text case 1.10 does not match 1.1, and 1.01 counts as newer merely because it
    // follows.
    const struct {
        const char *name;
        const char *json;
        QStringList newer;
    } cases[] = {
        {"running version last", R"([{"name":"1.0"},{"name":"1.1"}])", {}},
        {"entries after it", R"([{"name":"1.0"},{"name":"1.1"},{"name":"1.2"},{"name":"1.3"}])", {"1.2", "1.3"}},
        {"running version twice", R"([{"name":"1.1"},{"name":"1.2"},{"name":"1.1"},{"name":"1.3"}])", {"1.2", "1.3"}},
        {"running version absent", R"([{"name":"2.0"},{"name":"2.1"}])", {}},
        {"non-objects skipped", R"([{"name":"1.1"},5,"x",{"name":"1.2"}])", {"1.2"}},
        {"compared as text", R"([{"name":"1.10"},{"name":"1.1"},{"name":"1.01"}])", {"1.01"}},
        {"empty history", "[]", {}},
    };
    const SystemUpdateChecker checker(QStringLiteral("1.1"), QStringLiteral("http://127.0.0.1/site"));
    for (const auto &c : cases) {
        const SystemUpdateChecker::UpdateInfo info = checker.extractChanges(history(c.json));
        EXPECT_EQ(namesOf(info.changes), c.newer) << c.name;
        // Must agree with the collected list: an update exists exactly when that list is not
        // empty, so a history without the running version reports none.
        EXPECT_EQ(checker.isUpdateAvailable(history(c.json)), !c.newer.isEmpty()) << c.name;
    }
}

TEST(SystemUpdateChecker, InstallerFlagMessageAndNotes)
{
    const SystemUpdateChecker checker(QStringLiteral("1.1"), QStringLiteral("http://127.0.0.1/site"));
    const SystemUpdateChecker::UpdateInfo info = checker.extractChanges(history(R"([
        {"name":"1.0","installer_required":true,"message":"old"},
        {"name":"1.1","installer_required":true,"message":"mine"},
        {"name":"1.2","installer_required":"yes","message":"","description":["a",7],"description_kep":"not a list"},
        {"name":"1.3","installer_required":true,"message":"second","description_designer":["d"]},
        {"name":"1.4","message":"third"}])"));
    // Fatal on a mismatch, because the checks below index into the list.
    ASSERT_EQ(info.changes.size(), 3);
    // One newer release is enough: 1.3 sets the flag although 1.4 after it has none.
    EXPECT_TRUE(info.isInstallerRequired);
    // The first non-empty message of a newer release wins: the empty one of 1.2 is passed over,
    // and "third" does not replace "second". "old" and "mine" belong to releases that are not
    // newer.
    EXPECT_EQ(info.message.toStdString(), "second");
    // The number 7 becomes an empty string and keeps its place, so the list still has two entries.
    EXPECT_EQ(info.changes[0].description, (QStringList{QStringLiteral("a"), QString()}));
    // Text where a list is expected reads as an empty list.
    EXPECT_TRUE(info.changes[0].descriptionKep.isEmpty());
    EXPECT_EQ(info.changes[1].descriptionDesigner, QStringList{QStringLiteral("d")});

    const SystemUpdateChecker::UpdateInfo older = checker.extractChanges(history(R"([
        {"name":"1.0","installer_required":true},{"name":"1.1","installer_required":true},{"name":"1.2"}])"));
    EXPECT_FALSE(older.isInstallerRequired) << "only newer releases set the flag";
}

TEST(SystemUpdateChecker, ChangedFilesMapToTheirReleaseFolder)
{
    // Starts capturing before readFileMap runs, since the warnings checked at the end are logged
    // during that call.
    LogCapture log;
    SystemUpdateChecker checker(QStringLiteral("2.0"), QStringLiteral("http://127.0.0.1/site"));
    checker.readFileMap(history(R"([{"name":"2.0","files_changed":["old"]},
        {"name":"2.1","files_changed":["a","b",""]},{"files_changed":["c"]},{"name":"2.2","files_changed":["a"]}])"));
    const QHash<QString, QUrl> &files = checker.fileMap();
    // "a" changed in both 2.1 and 2.2. The map holds one address per file, and the later entry of
    // the history overwrites the earlier.
    EXPECT_EQ(files.value(QStringLiteral("a")).toString().toStdString(), "http://127.0.0.1/site/2.2/a") << "a later release wins";
    EXPECT_EQ(files.value(QStringLiteral("b")).toString().toStdString(), "http://127.0.0.1/site/2.1/b");
    // A newer release also adds an entry of its own: the key carries the release name, while the
    // file in the release folder is called files.cat.
    EXPECT_EQ(files.value(QStringLiteral("cats/2.1.cat")).toString().toStdString(), "http://127.0.0.1/site/2.1/files.cat");
    EXPECT_FALSE(files.contains(QStringLiteral("old")));
    // Without a release name there is no folder to build an address from, so the files of that
    // entry are left out.
    EXPECT_FALSE(files.contains(QStringLiteral("c")));
    // The four keys are a, b, cats/2.1.cat and cats/2.2.cat; the empty file name of 2.1 adds
    // nothing.
    EXPECT_EQ(files.size(), 4);
    EXPECT_TRUE(log.has(QtWarningMsg, {"Found unnamed file in history. Skipping."}));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Found version without name in history. Skipping."}));
}

// A one-shot HTTP server on 127.0.0.1: answers every request with the body, or never answers.
class HistoryServer : public QTcpServer
{
public:
    explicit HistoryServer(const QByteArray &body, bool silent = false) : m_body(body), m_silent(silent)
    {
        // No port is given, so the system picks a free one. base() reads it back and is therefore
        // only meaningful once listening has succeeded.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // Recorded before the silent return, so a test can check the request even when no
                // answer follows.
                requests.append(socket->readAll());
                // The connection stays open without a byte sent, which leaves the checker's own
                // timeout to end the wait.
                if (m_silent)
                    return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                              + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                // Qt sends what is still buffered before it closes, so the answer is not cut
                // short.
                socket->disconnectFromHost();
            });
        });
    }
    // The path below the host lets a test see that the checker appends its file name to the base
    // address instead of replacing the path.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/updates").arg(serverPort()); }
    QList<QByteArray> requests;

private:
    QByteArray m_body;
    bool m_silent;
};

// The reply is outside input: Qt's parser leaks the values of a repeated key (110 to 220 bytes each
// when they are objects or arrays) and recurses on brackets. A reply that repeats a key or nests too
// deep is refused whole, with a warning; others read as before.
TEST(SystemUpdateChecker, RepliesThatRepeatAKeyOrNestTooDeepAreRefused)
{
    // The escape case decodes to the key "name", so keys have to be compared after decoding. At
    // the bound, one bracket plus MaxReplyDepth - 1 more open exactly MaxReplyDepth arrays, and
    // the outermost holds one element, hence 1.
    const struct
    {
        const char *name;
        QByteArray body;
        int releases; // -1: refused with the shape's reason
    } cases[] = {
        {"plain history", R"([{"name":"1.1"},{"name":"1.2","files_changed":["a"]}])", 2},
        {"key repeated with an object", R"([{"name":"1.1"},{"name":"1.2","x":{},"x":{}}])", -1},
        {"key repeated with an array", R"([{"name":"1.2","files_changed":["a"],"files_changed":["b"]}])", -1},
        {"key repeated with text", R"([{"name":"1.1","name":"1.2"}])", -1},
        {"key repeated through an escape", R"([{"name":"1.1","n\u0061me":"1.2"}])", -1},
        {"same key in two objects", R"([{"name":"1.1"},{"name":"1.2"}])", 2},
        {"nested at the bound", "[" + QByteArray(SystemUpdateChecker::MaxReplyDepth - 1, '[')
                                     + QByteArray(SystemUpdateChecker::MaxReplyDepth, ']'), 1},
        {"nested beyond the bound", QByteArray(100000, '[') + QByteArray(100000, ']'), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // A refused reply gives an empty history, so -1 is raised to 0 here. The size alone cannot
        // tell refused from empty; the warning checked next does.
        EXPECT_EQ(SystemUpdateChecker::historyOfReply(c.body).size(), std::max(c.releases, 0));
        EXPECT_EQ(log.has(QtWarningMsg, {"Reply not read:"}), c.releases < 0) << log.text().toStdString();
    }
}

TEST(SystemUpdateChecker, ChecksAgainstTheSite)
{
    const struct {
        const char *name;
        QByteArray body;
        bool silent;
        QStringList announced; // empty: no signal, "No updates found."
    } cases[] = {
        {"newer", R"([{"name":"1.1"},{"name":"1.2","description":["x"]},{"name":"1.3"}])", false, {"1.2", "1.3"}},
        {"running version absent", R"([{"name":"0.9"},{"name":"1.0"}])", false, {}},
        {"not json", "<html>gone</html>", false, {}},
        {"silent site", "", true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HistoryServer server(c.body, c.silent);
        ASSERT_TRUE(server.isListening());
        LogCapture log;
        SystemUpdateChecker checker(QStringLiteral("1.1"), server.base());
        // Short enough for the silent site to time out well within the 10000 ms allowed below.
        checker.setTimeoutMs(300);
        QSignalSpy announced(&checker, &SystemUpdateChecker::updateAvailable);
        checker.checkForUpdates();
        // Two endings are possible, and waiting for either keeps the cases without an update from
        // running into the limit.
        ASSERT_TRUE(waitFor([&] { return announced.count() > 0 || log.has(QtDebugMsg, {"No updates found."}); }, 10000))
            << log.text().toStdString();
        ASSERT_FALSE(server.requests.isEmpty());
        // The space after the file name ends the path, so a query or a longer name would not
        // match.
        EXPECT_TRUE(server.requests.first().startsWith("GET /updates/version_history.json "));
        if (c.announced.isEmpty()) {
            EXPECT_EQ(announced.count(), 0);
            continue;
        }
        ASSERT_EQ(announced.count(), 1);
        // First emission, first argument. A type that does not convert would give an empty list
        // and fail the comparison.
        EXPECT_EQ(namesOf(announced.first().first().value<SystemUpdateChecker::History>()), c.announced);
    }
}

TEST(SoftwareUpdateNotificationDialog, NamesTheNewestAndListsTheNotes)
{
    // The dialog is never handed the running version; the 1.1 in its label and in the changelog
    // address comes from this application-wide setting.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.1"));
    const QVector<SystemUpdateChecker::Version> versions{
        {QStringLiteral("1.2"), {QStringLiteral("Faster <b>sync</b>")}, {}, {}},
        {QStringLiteral("1.3"), {}, {}, {}},
        {QStringLiteral("1.4"), {}, {QStringLiteral("New EQ")}, {QStringLiteral("Beam")}},
    };
    // Release 1.3 has no notes and is left out altogether. A release with at least one note gets
    // the three headings, with a dash under an empty one, and markup inside a note passes through
    // unchanged.
    EXPECT_EQ(SoftwareUpdateNotificationDialog::changelogHtml(versions).toStdString(),
              "<h1>Changelog</h1>"
              "<h2>1.2</h2><h4>Manager / Controller</h4><ul><li>Faster <b>sync</b></li></ul>"
              "<h4>System Designer</h4><ul><li>-</li></ul><h4>KEP</h4><ul><li>-</li></ul>"
              "<h2>1.4</h2><h4>Manager / Controller</h4><ul><li>-</li></ul>"
              "<h4>System Designer</h4><ul><li>New EQ</li></ul><h4>KEP</h4><ul><li>Beam</li></ul>");
    SoftwareUpdateNotificationDialog dialog(QStringLiteral("http://127.0.0.1/site"));
    dialog.setVersions(versions);
    // The last version of the list counts as the newest.
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("infoLabel"))->text().toStdString(),
              "We have version 1.4 available for download (you're currently using 1.1).");

    QList<QUrl> opened;
    // Takes the place of the real opener, so no browser starts and the addresses can be compared.
    dialog.setUrlOpener([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    dialog.showChangelogAndClose();
    dialog.downloadLatestAndClose();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toString().toStdString(), "http://127.0.0.1/site/changelog.html?since=1.1&show=designer,kep");
    EXPECT_EQ(opened[1].toString().toStdString(), "http://127.0.0.1/site/current-mac.php");
}

} // namespace
