/*
 * Puts a mock device behind a UDP socket or a serial line, so that a program can talk to it as to
 * a real one. Incoming datagrams pass through m_in, which may lose some, to take(); this answers
 * pings itself, gathers block uploads and has execute() run commands on the device. Answers and
 * notifications leave through send(), which stamps the device's unique id, then m_out and
 * sendNow(). A record per sequence number keeps the answer for repeats and the state of a block
 * transfer.
 */
#include "support/virtualdevicepeer.h"

#include "zan/common/exception.h"
#include "zan/devices/mockdevice.h"
#include "zan/devices/mockdeviceerror.h"
#include "zan/protocol/devicecommand.h"
#include "zan/protocol/slipudpport.h"

#include "support/testveth.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <stdexcept>

namespace {

using B = Zan::BasicHeader;

constexpr int BlockSizeFieldBytes = 4;
constexpr size_t KeptTransfers = 32;

// The answer to a refused command: its type, sequence number and component with ERR and the code.
QByteArray errorAnswer(const B &request, const Zan::DeviceError &error)
{
    B answer;
    answer.setMsgType(request.msgTypeEnum());
    answer.setSeqNo(request.seqNo());
    answer.setComponentId(request.componentId());
    answer.setFlag(B::RES, true);
    answer.setError(error);
    return answer.data();
}

QByteArray withFlag(const QByteArray &datagram, B::StatusBit bit)
{
    B h(datagram);
    h.setFlag(bit, true);
    return h.data();
}

} // namespace

VirtualDevicePeer::VirtualDevicePeer(Zan::MockDevice *device, const QHostAddress &address, LinkFaults toDevice,
                                     LinkFaults fromDevice, unsigned seed, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_socket(new QUdpSocket(this))
{
    // An address on the pair's subnet is not enough, as another network could use the same range;
    // the process must also be inside the private namespace.
    if (!address.isLoopback() && !(TestVeth::isOnThePair(address) && TestVeth::inside()))
        throw std::invalid_argument("a virtual device peer binds to loopback or the private test pair only");
    if (!m_socket->bind(address, Port))
        throw std::runtime_error(("cannot bind " + address.toString() + ":5001: " + m_socket->errorString())
                                     .toStdString());
    m_in = std::make_unique<FaultyDirection>(toDevice, seed, [this](const QByteArray &d) {
        // Sender and port are read when the callback runs, so onReadyRead() has to store them
        // before it passes the datagram on.
        take(d, m_lastFrom, m_lastPort);
    });
    m_out = std::make_unique<FaultyDirection>(fromDevice, seed + 1, [this](const QByteArray &d) { sendNow(d); });
    connect(m_socket, &QUdpSocket::readyRead, this, [this] { onReadyRead(m_socket); });
}

VirtualDevicePeer::VirtualDevicePeer(Zan::MockDevice *device, Zan::SlipUdpPort *line, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_line(line)
{
    // The peer becomes the line's QObject parent and deletes it along with itself, so the caller
    // must not delete the line later.
    m_line->setParent(this);
    m_in = std::make_unique<FaultyDirection>(LinkFaults{}, 1, [this](const QByteArray &d) {
        // A line has no host address, only a port; sendNow() uses the line whenever there is one
        // and never looks at the empty address.
        take(d, QHostAddress(), m_lastPort);
    });
    m_out = std::make_unique<FaultyDirection>(LinkFaults{}, 2, [this](const QByteArray &d) { sendNow(d); });
    connect(m_line, &Zan::SlipUdpPort::packetReceived, this, [this](const QByteArray &data, unsigned short sourcePort) {
        ++m_datagramsIn;
        m_lastPort = sourcePort;
        m_in->pass(data);
    });
}

VirtualDevicePeer::~VirtualDevicePeer() = default;

QHostAddress VirtualDevicePeer::address() const
{
    return m_socket ? m_socket->localAddress() : QHostAddress();
}

int VirtualDevicePeer::lostToDevice() const
{
    return m_in->lost;
}

int VirtualDevicePeer::lostFromDevice() const
{
    return m_out->lost;
}

void VirtualDevicePeer::answerBroadcastPings()
{
    if (!m_socket || !TestVeth::isOnThePair(m_socket->localAddress()) || !TestVeth::inside())
        throw std::invalid_argument("broadcast pings are answered on the private test pair only");
    if (m_broadcast)
        return;
    // Shared: the program's own broadcast peers in the same namespace may listen there too.
    m_broadcast = new QUdpSocket(this);
    if (!m_broadcast->bind(TestVeth::BroadcastIp, Port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        throw std::runtime_error(("cannot bind " + TestVeth::BroadcastIp.toString() + ":5001: "
                                  + m_broadcast->errorString()).toStdString());
    // Answered from the device's own address, where the program then sends its commands.
    connect(m_broadcast, &QUdpSocket::readyRead, this, [this] { onReadyRead(m_broadcast); });
}

void VirtualDevicePeer::onReadyRead(QUdpSocket *socket)
{
    // Everything pending is read in one go, because QUdpSocket does not signal readyRead again
    // while an earlier datagram is left unread.
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        // Arrivals are counted before the link faults apply, so the count includes datagrams that
        // m_in then loses.
        ++m_datagramsIn;
        m_lastFrom = datagram.senderAddress();
        m_lastPort = quint16(datagram.senderPort());
        m_in->pass(datagram.data());
    }
}

void VirtualDevicePeer::take(const QByteArray &datagram, const QHostAddress &from, quint16 port)
{
    if (!Zan::hasBasicHeader(datagram))
        return;
    // Answers and later notifications go to whoever sent the latest datagram with a valid header.
    m_program = from;
    m_programPort = port;
    const B h(datagram);
    // notify() counts on from this number: after a datagram with action number 7 the next
    // notification carries 8.
    m_actionNo = h.actionNo();
    const bool block = h.isFlagSet(B::BLO);
    // A plain ping is answered with its own contents, RES set and EXP cleared. It never reaches
    // the device, leaves no transfer record and does not count as an executed command.
    if (h.msgType() == B::MsgPing && !block && !h.isFlagSet(B::BLS)) {
        B answer(datagram);
        answer.setFlag(B::RES, true);
        answer.setFlag(B::EXP, false);
        send(answer.data());
        return;
    }

    // This must be asked before the next line, whose operator[] creates the record if there is
    // none.
    const bool known = m_transfers.count(h.seqNo()) > 0;
    Transfer &t = m_transfers[h.seqNo()];
    // Records go from the front until 32 remain, but the loop stops at the current one, because t
    // refers to it. A command repeated after its record has gone is executed again.
    while (m_transfers.size() > KeptTransfers && m_transfers.begin()->first != h.seqNo())
        m_transfers.erase(m_transfers.begin());
    QList<QByteArray> later;

    if (block) {
        // Blocks make sense only after a BLS command has announced them; without one they are
        // ignored.
        if (!t.blocks)
            return;
        // Stored data means the answer's payload is on its way to the program, so a block coming
        // in belongs to that download and not to an upload.
        if (!t.blocks->stored.isEmpty()) {
            // An acknowledgement of our answer's blocks.
            for (const QByteArray &d : t.blocks->take(withFlag(datagram, B::REQ), later))
                send(d);
            return;
        }
        const int completed = t.blocks->uploadsCompleted;
        const QList<QByteArray> out = t.blocks->take(datagram, later);
        // Either this block completed the upload, or the command has already run and the program
        // repeats a block because it missed the answer. Both end with the command's answer, but
        // only the first executes it.
        const bool complete = t.blocks->uploadsCompleted > completed || t.executed;
        for (const QByteArray &d : out) {
            if (complete && B(d).isFinal())
                continue; // the command's own answer follows instead
            send(d);
        }
        if (complete) {
            if (!t.executed)
                t.answer = execute(t.commandHeader, t.blocks->received, t);
            for (const QByteArray &d : t.answer)
                send(d);
        }
        return;
    }

    // The saved answer is sent without asking the device, so a repeat does not apply the command
    // twice.
    if (known && t.executed) {
        // The command again: our answer went missing.
        for (const QByteArray &d : t.answer)
            send(d);
        return;
    }
    if (h.isFlagSet(B::BLS)) {
        if (!t.blocks) {
            t.blocks = std::make_unique<BlockTransferDevice>(BlockTransferDevice::V2);
            // The command runs only once its payload is complete, so its header is kept until
            // then. A repeated announcement finds the transfer in place and keeps the blocks
            // received so far.
            t.commandHeader = datagram;
        }
        for (const QByteArray &d : t.blocks->take(datagram, later))
            send(d);
        return;
    }
    t.answer = execute(datagram, QByteArray(), t);
    for (const QByteArray &d : t.answer)
        send(d);
}

QList<QByteArray> VirtualDevicePeer::execute(const QByteArray &header, const QByteArray &payload, Transfer &t)
{
    // Set before the device is asked, so that a refused command counts as executed too and a
    // repeat gets the same error.
    t.executed = true;
    ++m_commandsExecuted;
    const B request(header);
    // Emitted before the device runs the command, so a directly connected slot still sees the
    // state from before it.
    emit commandExecuted(request.msgType());
    B answer;
    QByteArray answerPayload;
    try {
        const auto result = m_device->executeCmd(
            Zan::DeviceCommand(Zan::ConnectionInfo(), QSharedPointer<B>::create(request), payload));
        answer = B(result.first->data());
        answerPayload = result.second;
    } catch (const Zan::MockDeviceError &e) {
        return {errorAnswer(request, e.error())};
    } catch (const std::exception &) {
        // Any other exception reaches the program as an internal error instead of escaping into
        // the event loop.
        return {errorAnswer(request, Zan::DeviceError(Zan::DeviceError::Internal))};
    }
    if (answer.isFlagSet(B::BLS)) {
        // The copied request announced its own payload; the answer does not.
        const QByteArray data = answer.msgData().mid(BlockSizeFieldBytes);
        answer.setFlag(B::BLS, false);
        answer.clearPayload();
        answer.addByteArray(data);
    }
    if (answerPayload.isEmpty())
        return {answer.data()};
    // A payload goes by block transfer: the size first, the blocks when the program asks.
    t.blocks = std::make_unique<BlockTransferDevice>(BlockTransferDevice::V2);
    // Non-empty stored data also tells take() that later blocks with this sequence number are
    // acknowledgements.
    t.blocks->stored = answerPayload;
    QList<QByteArray> later;
    return t.blocks->take(withFlag(answer.data(), B::REQ), later);
}

QByteArray VirtualDevicePeer::stamped(const QByteArray &datagram) const
{
    B h(datagram);
    h.setUniqueId(m_device->uniqueId().value());
    return h.data();
}

void VirtualDevicePeer::send(const QByteArray &datagram)
{
    m_out->pass(stamped(datagram));
}

void VirtualDevicePeer::sendNow(const QByteArray &datagram)
{
    // With port 0 there is no program to send to, so the datagram is dropped and not counted.
    if (m_programPort == 0)
        return;
    ++m_datagramsOut;
    if (m_line)
        m_line->sendPacket(datagram, m_programPort);
    else
        m_socket->writeDatagram(datagram, m_program, m_programPort);
}

void VirtualDevicePeer::notify(quint8 msgType, const QByteArray &message)
{
    B h;
    h.setMsgType(B::MsgType(msgType));
    h.setFlag(B::NTF, true);
    // Counting up first gives successive notifications rising numbers until the program's next
    // datagram sets the base anew.
    h.setActionNo(++m_actionNo);
    h.addByteArray(message);
    // Notifications take the same way out as answers, so they carry the device's id and can be
    // lost on a faulty link.
    send(h.data());
}

void VirtualDevicePeer::notifyDeviceData(const QByteArray &message)
{
    notify(B::MsgDeviceData, message);
}

void VirtualDevicePeer::notifyLiveCommands(const QByteArray &records)
{
    notify(B::MsgLiveCommand, records);
}
