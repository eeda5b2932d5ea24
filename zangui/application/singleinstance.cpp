#include "zangui/application/singleinstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSharedMemory>

namespace ZanGui {

QString instanceKey(const QString &organisation, const QString &application)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayLiteral("ZanApplication"));
    hash.addData(organisation.toUtf8());
    hash.addData(application.toUtf8());
    return QString::fromLatin1(hash.result().toBase64()).replace(QLatin1Char('/'), QLatin1Char('_'));
}

QSharedMemory *claimInstance(const QString &key, QObject *owner)
{
    {
        // On Unix a segment outlives a crashed holder; attaching and detaching the last handle frees it.
        QSharedMemory stale(key);
        if (stale.attach(QSharedMemory::ReadWrite))
            stale.detach();
    }
    auto *segment = new QSharedMemory(key, owner);
    if (segment->create(1, QSharedMemory::ReadWrite))
        return segment;
    delete segment;
    return nullptr;
}

QLocalServer *startMessageServer(const QString &key, QObject *owner,
                                 const std::function<void(const QByteArray &)> &onMessage)
{
    QLocalServer::removeServer(key);
    auto *server = new QLocalServer(owner);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->listen(key);
    QObject::connect(server, &QLocalServer::newConnection, server, [server, onMessage] {
        QLocalSocket *socket = server->nextPendingConnection();
        if (!socket)
            return;
        QObject::connect(socket, &QLocalSocket::readyRead, socket,
                         [socket, onMessage] { onMessage(socket->readAll()); });
        QObject::connect(socket, &QLocalSocket::aboutToClose, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0)
            onMessage(socket->readAll());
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
