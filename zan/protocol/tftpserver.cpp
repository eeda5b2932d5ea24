#include "zan/protocol/tftpserver.h"

#include "zan/common/logging.h"
#include "zan/protocol/tftpserverprotocol.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QUdpSocket>
#include <QtEndian>

namespace Zan {

namespace {

constexpr quint16 OpReadRequest = 1;
constexpr int RequestBufferSize = 128;
constexpr int MinRequestSize = 10;
constexpr int MaxRequestSize = 127;
// The last block number must fit 16 bits; block numbers do not wrap.
constexpr qint64 MaxFileSize = qint64(0xFFFF) * TftpServerProtocol::BlockSize - 1;

} // namespace

TftpServer::TftpServer(const QString &filePath, const QHostAddress &address, QObject *parent)
    : QObject(parent)
    , m_bindAddress(address)
    , m_socket(new QUdpSocket(this))
    , m_filePath(filePath)
    , m_fileName(QFileInfo(filePath).fileName())
    , m_resendIntervalMs(TftpServerProtocol::DefaultResendIntervalMs)
{
    qRegisterMetaType<QHostAddress>("QHostAddress");
    const QString absolutePath = QFileInfo(filePath).absoluteFilePath();
    QFile file(absolutePath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_loadError = QStringLiteral("Failed to open file: %1").arg(absolutePath);
        return;
    }
    if (file.size() > MaxFileSize) {
        m_loadError = QStringLiteral("File too large to serve: %1").arg(absolutePath);
        return;
    }
    m_data = file.readAll();
}

TftpServer::~TftpServer() = default;

quint16 TftpServer::serverPort() const
{
    return m_socket->state() == QAbstractSocket::BoundState ? m_socket->localPort() : 0;
}

void TftpServer::start()
{
    if (!m_loadError.isEmpty()) {
        qCWarning(Zan::lcProtocol).noquote() << m_loadError;
        emit startFailed();
        return;
    }
    qCDebug(Zan::lcProtocol) << "Starting server on" << m_bindAddress << "...";
    if (!m_socket->bind(m_bindAddress, m_port)) {
        qCWarning(Zan::lcProtocol) << "Failed to bind TFTP socket on port" << m_port << ":" << m_socket->errorString();
        emit startFailed();
        return;
    }
    connect(m_socket, &QUdpSocket::readyRead, this, &TftpServer::processIncomingRequest);
    emit started();
}

void TftpServer::stop()
{
    m_socket->disconnect();
    m_socket->close();
    emit finished();
}

void TftpServer::processIncomingRequest()
{
    while (m_socket->hasPendingDatagrams()) {
        char buffer[RequestBufferSize];
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 n = m_socket->readDatagram(buffer, RequestBufferSize, &sender, &senderPort);
        if (n < 0)
            return;
        qCDebug(Zan::lcProtocol) << "Received request from" << sender << ":" << senderPort;
        handleRequest(QByteArray(buffer, int(n)), sender, senderPort);
    }
}

std::optional<TftpServer::ReadRequest> TftpServer::readReadRequest(const QByteArray &datagram)
{
    if (datagram.size() < MinRequestSize || datagram.size() > MaxRequestSize) {
        qCWarning(Zan::lcProtocol) << "Ignoring request, erroneous size:" << datagram.size();
        return std::nullopt;
    }
    const quint16 opcode = qFromBigEndian<quint16>(datagram.constData());
    if (opcode != OpReadRequest) {
        qCWarning(Zan::lcProtocol) << "Received unsupported request, opcode:" << opcode;
        return std::nullopt;
    }
    const QByteArray fields = datagram.mid(2);
    const QList<QByteArray> parts = fields.split('\0');
    if (parts.size() < 2) {
        qCWarning(Zan::lcProtocol) << "Malformed request, ignoring:" << fields.toHex();
        return std::nullopt;
    }
    return ReadRequest{QString::fromUtf8(parts.at(0)), QString::fromUtf8(parts.at(1))};
}

void TftpServer::handleRequest(const QByteArray &datagram, const QHostAddress &sender, quint16 senderPort)
{
    const std::optional<ReadRequest> request = readReadRequest(datagram);
    if (!request)
        return;
    const QString &name = request->fileName;
    const QString &mode = request->mode;
    qCDebug(Zan::lcProtocol) << "Received RRQ, filename:" << name << ", mode:" << mode;
    if (mode.toLower() != QLatin1String("octet")) {
        qCWarning(Zan::lcProtocol) << "Unsupported transfer mode, ignoring:" << mode;
        return;
    }
    if (name != m_fileName) {
        qCWarning(Zan::lcProtocol) << "Request for unknown file:" << name;
        return;
    }
    if (m_receivers.contains(sender)) {
        qCWarning(Zan::lcProtocol) << "There is already one transfer going on to" << sender << ". Ignoring this request";
        return;
    }
    m_receivers.insert(sender);
    auto *protocol = new TftpServerProtocol(sender, senderPort, m_data, m_bindAddress, this, m_resendIntervalMs);
    connect(protocol, &TftpServerProtocol::finished, this, &TftpServer::onProtocolFinished);
    connect(protocol, &TftpServerProtocol::failed, this, &TftpServer::onProtocolFailed);
    connect(protocol, &TftpServerProtocol::progressed, this, &TftpServer::onProtocolProgressed);
    emit startingTransfer(sender);
}

void TftpServer::onProtocolFinished(TftpServerProtocol *protocol)
{
    m_receivers.remove(protocol->receiver());
    emit transferFinished(protocol->receiver());
    protocol->deleteLater();
}

void TftpServer::onProtocolFailed(TftpServerProtocol *protocol)
{
    m_receivers.remove(protocol->receiver());
    emit transferFailed(protocol->receiver());
    protocol->deleteLater();
}

void TftpServer::onProtocolProgressed(TftpServerProtocol *protocol, double progress)
{
    emit transferProgressed(progress, protocol->receiver());
}

} // namespace Zan
