#include "zan/protocol/tftpserver.h"

#include "support/logcapture.h"
#include "support/loopback.h"
#include "support/scriptedtftppeer.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUdpSocket>

#include <memory>

using Zan::TftpServer;

namespace {

const QHostAddress ServerIp(QStringLiteral("127.0.0.1"));
const QHostAddress OtherPeerIp(QStringLiteral("127.0.0.3"));

QByteArray patternData(int size)
{
    QByteArray d(size, '\0');
    for (int i = 0; i < size; ++i)
        d[i] = char((i * 7 + i / 256) & 0xFF);
    return d;
}

// Writes fw.bin, the file the servers of these tests serve; its path, empty when it cannot be written.
QString writeFirmware(const QTemporaryDir &dir, const QByteArray &content)
{
    QFile f(dir.filePath(QStringLiteral("fw.bin")));
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        return QString();
    return f.fileName();
}

class TftpServerTest : public ::testing::Test
{
protected:
    void makeServer(const QByteArray &content)
    {
        ASSERT_TRUE(dir.isValid());
        const QString filePath = writeFirmware(dir, content);
        ASSERT_FALSE(filePath.isEmpty());
        fileContent = content;
        server = std::make_unique<TftpServer>(filePath, ServerIp);
        server->setPort(0);
        server->setResendIntervalMs(resendMs);
        QSignalSpy startedSpy(server.get(), &TftpServer::started);
        server->start();
        ASSERT_EQ(startedSpy.count(), 1);
        port = server->serverPort();
        ASSERT_NE(port, 0);
    }

    QTemporaryDir dir;
    QByteArray fileContent;
    std::unique_ptr<TftpServer> server;
    quint16 port = 0;
    int resendMs = 500;
};

} // namespace

// Left to its defaults, the server listens on port 69 and sends 512-byte blocks, each again after
// half a second without acknowledgement.
TEST(TftpServerDefaultsTest, ServesOnPort69WithHalfSecondResends)
{
    const QHostAddress address = loopbackAddressOfThisProcess();
    QTemporaryDir dir;
    const QByteArray content = patternData(600);
    const QString path = writeFirmware(dir, content);
    ASSERT_FALSE(path.isEmpty());
    TftpServer server(path, address);
    QSignalSpy started(&server, &TftpServer::started);
    {
        LogCapture log;
        server.start();
        if (started.isEmpty()) {
            // Ports below 1024 need a privilege; without it the refusal names the port tried.
            EXPECT_TRUE(log.has(QtWarningMsg, {"Failed to bind TFTP socket on port 69 :"})) << qPrintable(log.text());
            server.setPort(0);
            server.start();
            ASSERT_EQ(started.count(), 1);
        } else {
            EXPECT_EQ(server.serverPort(), 69);
        }
    }
    QSignalSpy finished(&server, &TftpServer::transferFinished);
    ScriptedTftpPeer peer(address);
    peer.send(tftpReadRequest("fw.bin", "octet"), server.serverPort());
    ASSERT_TRUE(peer.waitPackets(2));
    const ScriptedTftpPeer::Packet first = peer.packets.at(0);
    EXPECT_EQ(first.block, 1);
    EXPECT_EQ(first.payload, content.left(512));
    EXPECT_EQ(peer.packets.at(1).block, 1) << "the unacknowledged block again";
    // A coarse timer may fire up to 5 % early.
    const qint64 resendMs = peer.packets.at(1).atMs - first.atMs;
    EXPECT_GE(resendMs, 465);
    EXPECT_LT(resendMs, 1000);
    peer.send(tftpAck(1), first.fromPort);
    ASSERT_TRUE(peer.waitPackets(3));
    EXPECT_EQ(peer.packets.at(2).block, 2);
    EXPECT_EQ(peer.packets.at(2).payload, content.mid(512));
    peer.send(tftpAck(2), first.fromPort);
    EXPECT_TRUE(waitFor([&] { return finished.count() == 1; }));
}

// The stock tftp-hpa client fetches the file; sizes on and off block boundaries.
class TftpServerStockClientTest : public TftpServerTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(TftpServerStockClientTest, ClientReceivesIdenticalBytes)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/tftp")))
        GTEST_SKIP() << "tftp-hpa client not installed";
    makeServer(patternData(GetParam()));
    QSignalSpy finishedSpy(server.get(), &TftpServer::transferFinished);
    const QString out = dir.filePath(QStringLiteral("received.bin"));
    QProcess client;
    client.start(QStringLiteral("/usr/bin/tftp"),
                 {QStringLiteral("-m"), QStringLiteral("binary"), ServerIp.toString(), QString::number(port),
                  QStringLiteral("-c"), QStringLiteral("get"), QStringLiteral("fw.bin"), out});
    ASSERT_TRUE(client.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return client.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
    QFile received(out);
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    EXPECT_EQ(received.readAll(), fileContent);
    EXPECT_TRUE(waitFor([&] { return finishedSpy.count() == 1; }));
}

INSTANTIATE_TEST_SUITE_P(Sizes, TftpServerStockClientTest, ::testing::Values(0, 1, 511, 512, 1000, 1024, 5 * 512, 70000));

// Block layout and progress with an acknowledging peer.
struct BlockCase
{
    int size;
    QList<int> blockSizes;
};

class TftpServerBlockTest : public TftpServerTest, public ::testing::WithParamInterface<BlockCase>
{
};

TEST_P(TftpServerBlockTest, BlocksAndProgress)
{
    const BlockCase c = GetParam();
    makeServer(patternData(c.size));
    QSignalSpy starting(server.get(), &TftpServer::startingTransfer);
    QSignalSpy progress(server.get(), &TftpServer::transferProgressed);
    QSignalSpy finished(server.get(), &TftpServer::transferFinished);
    ScriptedTftpPeer peer(ServerIp);
    peer.send(tftpReadRequest("fw.bin", "octet"), port);
    QByteArray assembled;
    for (int i = 0; i < c.blockSizes.size(); ++i) {
        ASSERT_TRUE(peer.waitPackets(i + 1));
        const ScriptedTftpPeer::Packet p = peer.packets.at(i);
        EXPECT_EQ(p.block, i + 1);
        EXPECT_EQ(p.payload.size(), c.blockSizes.at(i));
        EXPECT_NE(p.fromPort, port) << "data comes from the transfer socket";
        assembled += p.payload;
        EXPECT_EQ(finished.count(), 0);
        peer.send(tftpAck(p.block), p.fromPort);
    }
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    EXPECT_EQ(assembled, fileContent);
    ASSERT_EQ(starting.count(), 1);
    EXPECT_EQ(starting.at(0).at(0).value<QHostAddress>(), ServerIp);
    EXPECT_EQ(finished.at(0).at(0).value<QHostAddress>(), ServerIp);
    ASSERT_EQ(progress.count(), c.blockSizes.size());
    for (int i = 0; i < progress.count(); ++i)
        EXPECT_DOUBLE_EQ(progress.at(i).at(0).toDouble(), double(i + 1) / c.blockSizes.size());
    QTest::qWait(50);
    EXPECT_EQ(peer.packets.size(), c.blockSizes.size()) << "nothing is sent after the last ack";
}

INSTANTIATE_TEST_SUITE_P(Sizes, TftpServerBlockTest,
                         ::testing::Values(BlockCase{1024, {512, 512, 0}}, BlockCase{1000, {512, 488}},
                                           BlockCase{0, {0}}));

TEST_F(TftpServerTest, SilentReceiverGetsFiveResendsThenFails)
{
    resendMs = 60;
    makeServer(patternData(700));
    QSignalSpy failed(server.get(), &TftpServer::transferFailed);
    ScriptedTftpPeer peer(ServerIp);
    peer.send(tftpReadRequest("fw.bin", "octet"), port);
    ASSERT_TRUE(waitFor([&] { return failed.count() == 1; }));
    const qint64 failedAt = peer.clock.elapsed();
    QTest::qWait(4 * resendMs);
    ASSERT_EQ(peer.packets.size(), 6) << "once plus five resends, nothing after failing";
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(peer.packets.at(i).block, 1);
        // A quarter of the period per gap, which two resends sent at once would never leave: the peer
        // stamps a packet when it reads it, so a packet read late on a loaded machine shortens the next
        // gap (28 ms of 60 were seen); the whole span below holds the timer to its period.
        if (i > 0) {
            EXPECT_GE(peer.packets.at(i).atMs - peer.packets.at(i - 1).atMs, resendMs / 4);
        }
    }
    EXPECT_GE(failedAt - peer.packets.first().atMs, 6 * resendMs - 20);
    EXPECT_EQ(failed.at(0).at(0).value<QHostAddress>(), ServerIp);

    // The device may ask again once its transfer failed.
    QSignalSpy starting(server.get(), &TftpServer::startingTransfer);
    peer.send(tftpReadRequest("fw.bin", "octet"), port);
    EXPECT_TRUE(waitFor([&] { return starting.count() == 1; }));
}

TEST_F(TftpServerTest, ResendsUnacknowledgedBlockAndContinues)
{
    resendMs = 60;
    makeServer(patternData(600));
    QSignalSpy finished(server.get(), &TftpServer::transferFinished);
    ScriptedTftpPeer peer(ServerIp);
    peer.send(tftpReadRequest("fw.bin", "octet"), port);
    ASSERT_TRUE(peer.waitPackets(3));
    EXPECT_EQ(peer.packets.at(2).block, 1);
    EXPECT_EQ(peer.packets.at(2).payload, peer.packets.at(0).payload);
    peer.send(tftpAck(1), peer.packets.at(0).fromPort);
    ASSERT_TRUE(waitFor([&] { return !peer.packets.isEmpty() && peer.packets.last().block == 2; }));
    EXPECT_EQ(peer.packets.last().payload, fileContent.mid(512));
    peer.send(tftpAck(2), peer.packets.at(0).fromPort);
    EXPECT_TRUE(waitFor([&] { return finished.count() == 1; }));
}

TEST_F(TftpServerTest, RepeatedAndUnsentAcksChangeNothing)
{
    resendMs = 400;
    makeServer(patternData(2000));
    QSignalSpy progress(server.get(), &TftpServer::transferProgressed);
    ScriptedTftpPeer peer(ServerIp);
    LogCapture log;
    peer.send(tftpReadRequest("fw.bin", "octet"), port);
    ASSERT_TRUE(peer.waitPackets(1));
    const quint16 tid = peer.packets.at(0).fromPort;
    peer.send(tftpAck(0), tid);
    peer.send(tftpAck(3), tid);
    peer.send(QByteArray("\x00\x05\x00\x01", 4), tid);
    ASSERT_TRUE(waitFor([&] { return log.has(QtWarningMsg, {"Expecting ack, received unrecognised header:"}); }));
    EXPECT_TRUE(log.has(QtDebugMsg, {"Received repeated ack for block #"}));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Received ack for unsent block #"}));
    EXPECT_EQ(peer.packets.size(), 1) << "no ack triggers a send before the resend timer";
    EXPECT_EQ(progress.count(), 0);
}

// A transfer belongs to the address and port that asked for it: acknowledgements from another
// host, or from another port of the same host, are logged and dropped, so nobody else can make
// the server report a transfer the device never received as finished.
TEST_F(TftpServerTest, AcksFromAnyoneButTheRequesterAreDropped)
{
    makeServer(patternData(1000));
    QSignalSpy finished(server.get(), &TftpServer::transferFinished);
    QSignalSpy progress(server.get(), &TftpServer::transferProgressed);
    ScriptedTftpPeer peer(ServerIp);
    ScriptedTftpPeer otherHost(ServerIp, OtherPeerIp);
    ScriptedTftpPeer otherPort(ServerIp);
    LogCapture log;
    peer.send(tftpReadRequest("fw.bin", "octet"), port);
    ASSERT_TRUE(peer.waitPackets(1));
    const quint16 tid = peer.packets.at(0).fromPort;
    for (ScriptedTftpPeer *stranger : {&otherHost, &otherPort}) {
        stranger->send(tftpAck(1), tid);
        stranger->send(tftpAck(2), tid);
    }
    ASSERT_TRUE(waitFor([&] { return log.messages({QtWarningMsg}).filter("Ignoring datagram from").size() == 4; }));
    EXPECT_EQ(progress.count(), 0);
    EXPECT_EQ(peer.packets.size(), 1) << "a stranger's ack sends no next block";

    peer.send(tftpAck(1), tid);
    ASSERT_TRUE(peer.waitPackets(2));
    EXPECT_EQ(peer.packets.at(1).block, 2);
    peer.send(tftpAck(2), tid);
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    EXPECT_TRUE(otherHost.packets.isEmpty());
    EXPECT_TRUE(otherPort.packets.isEmpty());
}

// Requests the server drops without answer, with the reason it logs.
struct RefusedCase
{
    const char *label;
    QByteArray datagram;
    const char *logFragment;
};

class TftpServerRefusedTest : public TftpServerTest, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(TftpServerRefusedTest, DroppedWithoutAnswer)
{
    makeServer(patternData(100));
    QSignalSpy starting(server.get(), &TftpServer::startingTransfer);
    ScriptedTftpPeer peer(ServerIp);
    LogCapture log;
    peer.send(GetParam().datagram, port);
    EXPECT_TRUE(waitFor([&] { return log.has(QtWarningMsg, {GetParam().logFragment}); }));
    QTest::qWait(50);
    EXPECT_EQ(starting.count(), 0);
    EXPECT_TRUE(peer.packets.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, TftpServerRefusedTest,
    ::testing::Values(
        RefusedCase{"nineBytes", QByteArray("\x00\x01" "fw.b\0oc", 9), "Ignoring request, erroneous size:"},
        RefusedCase{"cutTo128", tftpReadRequest(QByteArray(140, 'a'), "octet"), "Ignoring request, erroneous size:"},
        RefusedCase{"oneTwentySeven", tftpReadRequest(QByteArray(118, 'a'), "octet"), "Request for unknown file:"},
        RefusedCase{"writeRequest", QByteArray("\x00\x02" "fw.bin\0octet\0", 15), "Received unsupported request, opcode:"},
        RefusedCase{"noSeparator", QByteArray("\x00\x01" "fw.binoctet", 13), "Malformed request, ignoring:"},
        RefusedCase{"netascii", tftpReadRequest("fw.bin", "netascii"), "Unsupported transfer mode, ignoring:"},
        RefusedCase{"otherFile", tftpReadRequest("FW.bin", "octet"), "Request for unknown file:"}),
    [](const ::testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.label); });

TEST_F(TftpServerTest, OctetModeIsCaseInsensitiveAndOptionsAreIgnored)
{
    makeServer(patternData(10));
    ScriptedTftpPeer peer(ServerIp);
    QByteArray request = tftpReadRequest("fw.bin", "OCTET");
    request += QByteArray("blksize\0" "1024\0", 13);
    peer.send(request, port);
    ASSERT_TRUE(peer.waitPackets(1));
    EXPECT_EQ(peer.packets.at(0).block, 1);
    EXPECT_EQ(peer.packets.at(0).payload.size(), 10);
}

TEST_F(TftpServerTest, OneTransferPerDeviceButParallelDevices)
{
    makeServer(patternData(100));
    QSignalSpy starting(server.get(), &TftpServer::startingTransfer);
    ScriptedTftpPeer first(ServerIp);
    ScriptedTftpPeer second(ServerIp, OtherPeerIp);
    LogCapture log;
    first.send(tftpReadRequest("fw.bin", "octet"), port);
    ASSERT_TRUE(first.waitPackets(1));
    ScriptedTftpPeer firstAgain(ServerIp);
    firstAgain.send(tftpReadRequest("fw.bin", "octet"), port);
    EXPECT_TRUE(waitFor([&] { return log.has(QtWarningMsg, {"There is already one transfer going on to"}); }));
    second.send(tftpReadRequest("fw.bin", "octet"), port);
    ASSERT_TRUE(second.waitPackets(1));
    EXPECT_NE(second.packets.at(0).fromPort, first.packets.at(0).fromPort);
    ASSERT_EQ(starting.count(), 2);
    EXPECT_EQ(starting.at(1).at(0).value<QHostAddress>(), OtherPeerIp);
    EXPECT_TRUE(firstAgain.packets.isEmpty());
}

TEST_F(TftpServerTest, StopClosesRequestSocketButKeepsTransfers)
{
    makeServer(patternData(600));
    QSignalSpy finished(server.get(), &TftpServer::finished);
    QSignalSpy done(server.get(), &TftpServer::transferFinished);
    ScriptedTftpPeer peer(ServerIp);
    peer.send(tftpReadRequest("fw.bin", "octet"), port);
    ASSERT_TRUE(peer.waitPackets(1));
    server->stop();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(server->serverPort(), 0);
    const quint16 tid = peer.packets.at(0).fromPort;
    peer.send(tftpAck(1), tid);
    ASSERT_TRUE(peer.waitPackets(2));
    peer.send(tftpAck(2), tid);
    EXPECT_TRUE(waitFor([&] { return done.count() == 1; }));
}

TEST(TftpServerStartTest, UnreadableFileFailsStart)
{
    QTemporaryDir dir;
    TftpServer server(dir.filePath(QStringLiteral("missing.bin")), ServerIp);
    server.setPort(0);
    QSignalSpy failed(&server, &TftpServer::startFailed);
    QSignalSpy started(&server, &TftpServer::started);
    LogCapture log;
    server.start();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(started.count(), 0);
    const QByteArray refusal = "Failed to open file: " + QFile::encodeName(dir.filePath(QStringLiteral("missing.bin")));
    EXPECT_TRUE(log.has(QtWarningMsg, {refusal.constData()})) << qPrintable(log.text());
}

TEST(TftpServerStartTest, BusyPortFailsStart)
{
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(ServerIp, 0));
    QTemporaryDir dir;
    const QString path = writeFirmware(dir, QByteArray());
    ASSERT_FALSE(path.isEmpty());
    TftpServer server(path, ServerIp);
    server.setPort(holder.localPort());
    QSignalSpy failed(&server, &TftpServer::startFailed);
    LogCapture log;
    server.start();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(log.has(QtWarningMsg, {"Failed to bind TFTP socket on port"}));
}

TEST(TftpServerStartTest, FileWithTooManyBlocksIsRefused)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("big.bin")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(qint64(65535) * 512));
    f.close();
    TftpServer server(f.fileName(), ServerIp);
    server.setPort(0);
    QSignalSpy failed(&server, &TftpServer::startFailed);
    server.start();
    EXPECT_EQ(failed.count(), 1);
}

// The uploader runs the server in a thread of its own and hears from it through queued signals.
TEST(TftpServerThreadTest, ServesFromOwnThreadWithQueuedSignals)
{
    QTemporaryDir dir;
    const QByteArray content = patternData(1000);
    const QString path = writeFirmware(dir, content);
    ASSERT_FALSE(path.isEmpty());
    auto *server = new TftpServer(path, ServerIp);
    server->setPort(0);
    QThread thread;
    server->moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, server, &TftpServer::start);
    QObject::connect(server, &TftpServer::finished, &thread, &QThread::quit);
    QObject::connect(&thread, &QThread::finished, server, &QObject::deleteLater);
    QObject receiver;
    QList<QHostAddress> finishedFor;
    bool started = false;
    QObject::connect(server, &TftpServer::started, &receiver, [&] { started = true; }, Qt::QueuedConnection);
    QObject::connect(
        server, &TftpServer::transferFinished, &receiver, [&](QHostAddress ip) { finishedFor << ip; },
        Qt::QueuedConnection);
    thread.start();
    ASSERT_TRUE(waitFor([&] { return started; }));
    ScriptedTftpPeer peer(ServerIp);
    peer.send(tftpReadRequest("fw.bin", "octet"), server->serverPort());
    ASSERT_TRUE(peer.waitPackets(1));
    peer.send(tftpAck(1), peer.packets.at(0).fromPort);
    ASSERT_TRUE(peer.waitPackets(2));
    EXPECT_EQ(peer.packets.at(0).payload + peer.packets.at(1).payload, content);
    peer.send(tftpAck(2), peer.packets.at(0).fromPort);
    ASSERT_TRUE(waitFor([&] { return finishedFor.size() == 1; }));
    EXPECT_EQ(finishedFor.first(), ServerIp);
    EXPECT_TRUE(QMetaObject::invokeMethod(server, "stop", Qt::QueuedConnection));
    EXPECT_TRUE(waitFor([&] { return thread.isFinished(); }));
    thread.wait();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
