#pragma once

#include "zan/protocol/hostaddressmetatype.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class QUdpSocket;

namespace Zan {

class TftpServerProtocol;

// Read-only TFTP server for exactly one file held in memory, for devices that fetch their
// firmware themselves. Runs one transfer per requesting device; sends no error packets and
// acknowledges no options.
class TftpServer : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 69;

    // Reads the whole file now; an unreadable or oversized file makes start() fail.
    TftpServer(const QString &filePath, const QHostAddress &address, QObject *parent = nullptr);
    ~TftpServer() override;

    // The request port (69 unless changed before start()); 0 lets the system choose.
    void setPort(quint16 port) { m_port = port; }
    // The port the request socket is bound to, 0 when not listening.
    quint16 serverPort() const;
    void setResendIntervalMs(int ms) { m_resendIntervalMs = ms; }
    QString fileName() const { return m_fileName; }

    // A read request as it arrived: the file name and transfer mode, not yet checked.
    struct ReadRequest
    {
        QString fileName;
        QString mode;
    };
    // The request in a datagram from the network; empty, with the reason logged, when the datagram
    // is no read request of a size the server takes.
    static std::optional<ReadRequest> readReadRequest(const QByteArray &datagram);

signals:
    void startingTransfer(QHostAddress destination);
    void transferFinished(QHostAddress destination);
    void transferFailed(QHostAddress destination);
    void transferProgressed(double progress, QHostAddress destination);
    void finished();
    void started();
    void startFailed();

public slots:
    void start();
    void stop();
    void processIncomingRequest();
    void onProtocolFinished(Zan::TftpServerProtocol *protocol);
    void onProtocolFailed(Zan::TftpServerProtocol *protocol);
    void onProtocolProgressed(Zan::TftpServerProtocol *protocol, double progress);

private:
    void handleRequest(const QByteArray &datagram, const QHostAddress &sender, quint16 senderPort);

    QHostAddress m_bindAddress;
    QUdpSocket *m_socket;
    QString m_filePath;
    QString m_fileName;
    QByteArray m_data;
    QString m_loadError;
    QSet<QHostAddress> m_receivers;
    quint16 m_port = DefaultPort;
    int m_resendIntervalMs;
};

} // namespace Zan
