#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

class QUdpSocket;

namespace Zan {

// One read transfer of the served file to one device: 512-byte blocks, each acknowledged before
// the next goes out, resent on silence.
class TftpServerProtocol : public QObject
{
    Q_OBJECT
public:
    static constexpr int BlockSize = 512;
    static constexpr int DefaultResendIntervalMs = 500;
    // A block is sent once and resent this many times before the transfer gives up.
    static constexpr int MaxResends = 5;

    // data must outlive the transfer (the server keeps it).
    TftpServerProtocol(const QHostAddress &receiver, quint16 receiverPort, const QByteArray &data,
                       const QHostAddress &bindAddress, QObject *parent = nullptr,
                       int resendIntervalMs = DefaultResendIntervalMs);

    QHostAddress receiver() const { return m_receiver; }
    // The transfer identifier: the local port of the transfer socket.
    quint16 localPort() const;
    int blockCount() const { return m_blockCount; }

signals:
    void finished(Zan::TftpServerProtocol *protocol);
    void failed(Zan::TftpServerProtocol *protocol);
    void progressed(Zan::TftpServerProtocol *protocol, double progress);

public slots:
    void processAck();
    void sendBlock();

private:
    void handleAck(const QByteArray &bytes);
    void sendNewBlock();
    void writeBlock(quint16 block);

    QUdpSocket *m_socket;
    const QByteArray &m_data;
    QHostAddress m_receiver;
    quint16 m_receiverPort;
    int m_blockCount;
    quint16 m_lastAcked = 0;
    QTimer m_resendTimer;
    int m_resendCount = 0;
    int m_resendIntervalMs;
};

} // namespace Zan
