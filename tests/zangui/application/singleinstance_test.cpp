/*
 * Exercises the functions that keep a program to one instance per key and let later starts talk to
 * the first. The same kind of key, a hash of organisation and application names, names both the
 * shared memory segment that marks the running instance and the local server that takes its
 * messages. Tests that claim or listen draw a fresh key and hold both ends in this process;
 * messages travel over a real local socket, so their arrival has to be awaited.
 */
#include "zangui/application/singleinstance.h"

#include "support/waitfor.h"

#include <QDir>
#include <QCryptographicHash>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSharedMemory>
#include <QUuid>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A name no other test or engineer uses, so parallel runs never meet.
QString uniqueKey()
{
    return ZanGui::instanceKey("CorvanaTest", QUuid::createUuid().toString());
}

// Collects messages in the order they arrive. The callback holds this, so a Receiver has to stay
// in place while its server runs; the QObject member also rules out copying it.
struct Receiver {
    QObject owner;
    QList<QByteArray> messages;
    QLocalServer *server = nullptr;

    explicit Receiver(const QString &key)
    {
        server = ZanGui::startMessageServer(key, &owner, [this](const QByteArray &m) { messages << m; });
    }
};

} // namespace

TEST(InstanceKey, DependsOnOrganisationAndApplicationAndIsSafeAsAName)
{
    const QString key = ZanGui::instanceKey("Org", "App");
    EXPECT_EQ(key, ZanGui::instanceKey("Org", "App"));
    EXPECT_NE(key, ZanGui::instanceKey("Org", "App2"));
    // A SHA-256 digest has 32 bytes, ten groups of three and two left over. Base64 makes eleven
    // groups of four characters from them, 44 in all, the last one a padding "=".
    EXPECT_EQ(key.size(), 44);
    EXPECT_TRUE(key.endsWith('='));
    // The key also serves as a file name, where "/" would separate folders. About half of all
    // plain Base64 digests contain one, so 200 keys would hardly miss a forgotten replacement.
    for (int i = 0; i < 200; ++i)
        EXPECT_FALSE(ZanGui::instanceKey("Org", QString::number(i)).contains('/'));

    // SHA-256 of "ZanApplication" "Org" "App", standard Base64 with "/" turned into "_".
    const QByteArray digest = QCryptographicHash::hash("ZanApplicationOrgApp", QCryptographicHash::Sha256);
    EXPECT_EQ(key, QString::fromLatin1(digest.toBase64()).replace('/', '_'));
}

TEST(InstanceKey, MatchesTheKeysAnIndependentHashComputes)
{
    // Written by scripts/instance-keys.py with Python's hashlib.
    const struct {
        // The third pair has a character outside Latin-1, so its key matches only if the names are
        // hashed in the same encoding as the script uses.
        const char *organisation;
        const char *application;
        const char *key;
    } cases[] = {
        {"Zelvo", "Corvana", "uwfnqjl7VbBEoVkeK3P8yVzmi33wYPLwM7IEzt1XO14="},
        {"Zelvo", "Corvana 5", "AxP7tTSD3+hKkP9YaP1fnAzua9i3EjEiAn6_OTRHwpM="},
        {"Zélvo", "Corvana ☊", "LTCuEBk4mG1_1b65nsexx_b0zD9aAx15f9j6zfg7JuY="},
        {"", "", "y91UO40sDRQ0t597tUO1SiXHXG7XrPLwH2uTwJqv_hM="},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZanGui::instanceKey(QString::fromUtf8(c.organisation), QString::fromUtf8(c.application)),
                  QLatin1String(c.key))
            << c.organisation << " " << c.application;
}

TEST(SingleInstance, OnlyTheFirstClaimSucceedsUntilItIsReleased)
{
    const QString key = uniqueKey();
    QObject first;
    QObject second;
    QSharedMemory *segment = ZanGui::claimInstance(key, &first);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->parent(), &first);
    EXPECT_EQ(segment->size(), 1);
    EXPECT_EQ(ZanGui::claimInstance(key, &second), nullptr) << "the release step must not free a live segment";
    // A failed claim must not leave its unused segment object behind as a child of the owner it
    // was given.
    EXPECT_TRUE(second.children().isEmpty());

    // Destroying the object detaches the only user of the segment, which frees it for the next
    // claim. It also takes the object off its parent's list, so first does not delete it again.
    delete segment;
    EXPECT_NE(ZanGui::claimInstance(key, &second), nullptr);
    EXPECT_NE(ZanGui::claimInstance(uniqueKey(), &first), nullptr) << "another program runs side by side";
}

TEST(SingleInstance, MessagesArriveAsSentIncludingUtf8FileNames)
{
    const QString key = uniqueKey();
    Receiver receiver(key);
    ASSERT_TRUE(receiver.server->isListening());
    // Lets only the user who runs the server connect to its socket.
    EXPECT_EQ(receiver.server->socketOptions(), QLocalServer::UserAccessOption);

    const QList<QByteArray> sent = {
        "raise",
        "open:" + QString::fromUtf8("/home/ingé/Bühne ☊.scn").toUtf8(),
        "open:",
    };
    // Waits for each message before sending the next, so the order of arrival is fixed. The
    // expected count is the message's position plus one, which requires the entries of sent to
    // differ from each other.
    for (const QByteArray &message : sent) {
        EXPECT_TRUE(ZanGui::sendInstanceMessage(key, message, 1000));
        ASSERT_TRUE(waitFor([&] { return receiver.messages.size() == sent.indexOf(message) + 1; }, 5000));
    }
    EXPECT_EQ(receiver.messages, sent);
}

TEST(SingleInstance, AMessageSentInPiecesArrivesWholeWhenTheSenderDisconnects)
{
    const QString key = uniqueKey();
    Receiver receiver(key);
    QLocalSocket sender;
    sender.connectToServer(key);
    ASSERT_TRUE(sender.waitForConnected(1000));
    // The cut falls inside the path, so a receiver that passed on every read would deliver
    // "open:/home/ing" as a message.
    for (const QByteArray &piece : {QByteArray("open:/home/ing"), QByteArray("e/show.scn")}) {
        sender.write(piece);
        ASSERT_TRUE(sender.waitForBytesWritten(1000));
        QTest::qWait(50); // the receiver reads each piece on its own
    }
    EXPECT_TRUE(receiver.messages.isEmpty()) << "nothing before the sender is done";
    sender.disconnectFromServer();
    ASSERT_TRUE(waitFor([&] { return !receiver.messages.isEmpty(); }, 5000));
    // The wait above stops at the first message; this pause gives a surplus second one time to
    // show up before the comparison.
    QTest::qWait(20);
    EXPECT_EQ(receiver.messages, QList<QByteArray>{"open:/home/inge/show.scn"});
}

TEST(SingleInstance, AStartAsksToRaiseOrToOpenItsFirstFileByAbsolutePath)
{
    const QString here = QDir::currentPath();
    const struct {
        // Only the first file counts, and a relative name is resolved against the sender's own
        // folder. An empty name stays empty instead of turning into the path of that folder.
        QStringList files;
        QByteArray message;
    } cases[] = {
        {{}, "raise"},
        {{"show/plan.scn", "other.scn"}, "open:" + QDir(here).filePath("show/plan.scn").toUtf8()},
        {{"/srv/Bühne ☊.scn"}, "open:" + QString::fromUtf8("/srv/Bühne ☊.scn").toUtf8()},
        {{""}, "open:"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZanGui::startRequestMessage(c.files), c.message) << c.files.join(' ').toStdString();
}

TEST(SingleInstance, SendingWithoutARunningInstanceFails)
{
    EXPECT_FALSE(ZanGui::sendInstanceMessage(uniqueKey(), "raise", 100));
}

TEST(SingleInstance, AStaleServerNameIsRemovedBeforeListening)
{
    const QString key = uniqueKey();
    // On Unix a local server with a plain name creates its socket in the temporary folder, so a
    // file of that name there blocks listening until it is removed.
    QFile leftover(QDir::temp().filePath(key));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly)); // what a crashed instance leaves behind
    leftover.close();

    Receiver receiver(key);
    EXPECT_TRUE(receiver.server->isListening());
    EXPECT_TRUE(ZanGui::sendInstanceMessage(key, "raise", 1000));
    EXPECT_TRUE(waitFor([&] { return receiver.messages == QList<QByteArray>{"raise"}; }, 5000));
}
