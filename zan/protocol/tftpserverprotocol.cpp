#include "zan/protocol/tftpserverprotocol.h"

#include "zan/common/logging.h"

#include <QDebug>
#include <QUdpSocket>
#include <QtEndian>

namespace Zan {

namespace {

constexpr quint16 OpData = 3;
constexpr quint16 OpAck = 4;
constexpr int AckSize = 4;

} // namespace

TftpServerProtocol::TftpServerProtocol(const QHostAddress &receiver, quint16 receiverPort,
                                       const QByteArray &data, const QHostAddress &bindAddress,
                                       QObject *parent, int resendIntervalMs)
    : QObject(parent)
    , m_socket(new QUdpSocket(this))
    , m_data(data)
    , m_receiver(receiver)
    , m_receiverPort(receiverPort)
    , m_blockCount(data.size() / BlockSize + 1)
    , m_resendTimer(this)
    , m_resendIntervalMs(resendIntervalMs)
{
    // The server refuses files whose last block number would not fit 16 bits.
    Q_ASSERT(m_blockCount <= 0xFFFF);
    qCDebug(Zan::lcProtocol) << "Started TftpServerProtocol, preparing to send" << m_blockCount << "blocks.";
    m_socket->bind(bindAddress, 0);
    m_resendTimer.setSingleShot(false);
    sendNewBlock();
    connect(m_socket, &QUdpSocket::readyRead, this, &TftpServerProtocol::processAck);
    connect(&m_resendTimer, &QTimer::timeout, this, &TftpServerProtocol::sendBlock);
}

quint16 TftpServerProtocol::localPort() const
{
    return m_socket->localPort();
}

void TftpServerProtocol::processAck()
{
    // Every pending datagram is read: one left behind would never raise readyRead again.
    while (m_socket->hasPendingDatagrams()) {
        char buffer[AckSize];
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 n = m_socket->readDatagram(buffer, AckSize, &sender, &senderPort);
        if (n < 0)
            return;
        // Only the device that asked for the file may move its transfer on: anyone else on the
        // network could otherwise acknowledge blocks the device never received.
        if (!sender.isEqual(m_receiver, QHostAddress::TolerantConversion) || senderPort != m_receiverPort) {
            qCWarning(Zan::lcProtocol) << "Ignoring datagram from" << sender << ":" << senderPort << "for the transfer to"
                       << m_receiver << ":" << m_receiverPort;
            continue;
        }
        handleAck(QByteArray(buffer, int(n)));
    }
}

void TftpServerProtocol::handleAck(const QByteArray &bytes)
{
    if (bytes.size() < AckSize || qFromBigEndian<quint16>(bytes.constData()) != OpAck) {
        qCWarning(Zan::lcProtocol) << "Expecting ack, received unrecognised header:" << bytes.toHex();
        return;
    }
    const quint16 block = qFromBigEndian<quint16>(bytes.constData() + 2);
    if (block <= m_lastAcked) {
        qCDebug(Zan::lcProtocol) << "Received repeated ack for block #" << block << ". Ignoring.";
        return;
    }
    if (block > m_lastAcked + 1) {
        qCWarning(Zan::lcProtocol) << "Received ack for unsent block #" << block << ". Ignoring.";
        return;
    }
    m_lastAcked = block;
    emit progressed(this, double(block) / m_blockCount);
    if (block < m_blockCount) {
        sendNewBlock();
    } else {
        qCDebug(Zan::lcProtocol) << "Transfer finished.";
        m_resendTimer.stop();
        emit finished(this);
    }
}

void TftpServerProtocol::sendBlock()
{
    const quint16 block = quint16(m_lastAcked + 1);
    const int sends = m_resendCount++;
    if (sends >= MaxResends) {
        qCWarning(Zan::lcProtocol) << "Maximum number of resends reached at block #" << block << ". Giving up.";
        m_resendTimer.stop();
        emit failed(this);
        return;
    }
    writeBlock(block);
}

void TftpServerProtocol::sendNewBlock()
{
    writeBlock(quint16(m_lastAcked + 1));
    m_resendCount = 0;
    m_resendTimer.start(m_resendIntervalMs);
}

void TftpServerProtocol::writeBlock(quint16 block)
{
    const int offset = (int(block) - 1) * BlockSize;
    const int length = qBound(0, m_data.size() - offset, BlockSize);
    QByteArray packet(4, '\0');
    qToBigEndian<quint16>(OpData, packet.data());
    qToBigEndian<quint16>(block, packet.data() + 2);
    packet.append(m_data.constData() + offset, length);
    m_socket->writeDatagram(packet, m_receiver, m_receiverPort);
}

} // namespace Zan
