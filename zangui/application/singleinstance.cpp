#include "zangui/application/singleinstance.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSharedMemory>

#include <memory>

namespace ZanGui {

QString instanceKey(const QString &organisation, const QString &application)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayLiteral("ZanApplication"));
    hash.addData(organisation.toUtf8());
    hash.addData(application.toUtf8());
    return QString::fromLatin1(hash.result().toBase64()).replace(QLatin1Char('/'), QLatin1Char('_'));
}

namespace {

// On Unix a segment outlives a holder that crashed or was killed; attaching and detaching the last
// handle frees it, and leaves a live holder's segment alone.
void releaseIfAbandoned(const QString &key)
{
    QSharedMemory stale(key);
    if (stale.attach(QSharedMemory::ReadWrite))
        stale.detach();
}

} // namespace

QSharedMemory *claimInstance(const QString &key, QObject *owner)
{
    releaseIfAbandoned(key);
    auto *segment = new QSharedMemory(key, owner);
    if (segment->create(1, QSharedMemory::ReadWrite))
        return segment;
    if (segment->error() == QSharedMemory::AlreadyExists) {
        // The segment's key comes from the key file's inode. When that file went missing (a cleared
        // temporary folder) the release above found nothing to attach to, and the file created anew may
        // get an abandoned segment's key back: now that the file exists, release and try once more.
        releaseIfAbandoned(key);
        if (segment->create(1, QSharedMemory::ReadWrite))
            return segment;
    }
    delete segment;
    return nullptr;
}

QByteArray startRequestMessage(const QStringList &fileArguments)
{
    if (fileArguments.isEmpty())
        return QByteArrayLiteral("raise");
    return QByteArrayLiteral("open:") + QFileInfo(fileArguments.first()).absoluteFilePath().toUtf8();
}

QLocalServer *startMessageServer(const QString &key, QObject *owner,
                                 const std::function<void(const QByteArray &)> &onMessage)
{
    QLocalServer::removeServer(key);
    auto *server = new QLocalServer(owner);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->listen(key);
    QObject::connect(server, &QLocalServer::newConnection, server, [server, onMessage] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            // A long message may come in several reads; it is whole once the sender has gone.
            auto message = std::make_shared<QByteArray>(socket->readAll());
            auto deliver = [socket, message, onMessage] {
                message->append(socket->readAll());
                onMessage(*message);
                socket->deleteLater();
            };
            if (socket->state() != QLocalSocket::ConnectedState) {
                deliver();
                continue;
            }
            QObject::connect(socket, &QLocalSocket::readyRead, socket,
                             [socket, message] { message->append(socket->readAll()); });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, deliver);
        }
    });
    return server;
}

bool sendInstanceMessage(const QString &key, const QByteArray &message, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(key, QIODevice::ReadWrite);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message);
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.close();
    return written;
}

} // namespace ZanGui
