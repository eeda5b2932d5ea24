#include "zan/protocol/blocktransfer.h"

#include "zan/common/exception.h"
#include "zan/common/lebytes.h"
#include "zan/common/logging.h"
#include "zan/protocol/abstractdataexchanger.h"
#include "zan/protocol/tblocktxresponse.h"

#include <QDebug>

#include <cstring>

namespace Zan {

const QByteArray BlockTransfer::BlockTxHeader = QByteArray::fromHex("DEADBABE0815FF");

// What the transfer does with the device's messages depends on where it stands.
class BlockTransfer::State
{
public:
    explicit State(BlockTransfer *transfer) : m_transfer(transfer) {}
    virtual ~State() = default;

    virtual void onBlockTxResponse() { ignore("BlockTxResponse"); }
    virtual void handleBlockData(const QByteArray &) { ignore("BlockData"); }
    virtual bool finished() const { return false; }
    virtual double progress() const { return m_transfer->outstandingProgress(); }

protected:
    virtual const char *name() const = 0;

    void ignore(const char *what) const
    {
        qCWarning(Zan::lcProtocol).noquote() << "Received" << what << "from" << m_transfer->hostText()
                             << QStringLiteral("in %1. Ignoring.").arg(QLatin1String(name()));
    }

    BlockTransfer *m_transfer;
};

class BlockTransfer::InitialTransferState : public State
{
public:
    using State::State;
    void onBlockTxResponse() override { m_transfer->startReceiving(); }
    double progress() const override { return 0; }

protected:
    const char *name() const override { return "InitialTransferState"; }
};

class BlockTransfer::SendingTransferState : public State
{
public:
    using State::State;
    void onBlockTxResponse() override
    {
        if (!m_transfer->blocksLeft()) {
            m_transfer->finish();
            return;
        }
        const int blockNo = m_transfer->nextBlock();
        m_transfer->sendData(BlockTxHeader + char(blockNo) + m_transfer->getBlock(blockNo));
    }

protected:
    const char *name() const override { return "SendingTransferState"; }
};

class BlockTransfer::ReceivingTransferState : public State
{
public:
    using State::State;
    void handleBlockData(const QByteArray &packet) override { m_transfer->storeBlock(packet); }

protected:
    const char *name() const override { return "ReceivingTransferState"; }
};

class BlockTransfer::FinishedTransferState : public State
{
public:
    using State::State;
    bool finished() const override { return true; }
    double progress() const override { return 1; }

protected:
    const char *name() const override { return "FinishedTransferState"; }
};

BlockTransfer::BlockTransfer(const DeviceCommand &cmd, AbstractDataExchanger *exchanger,
                             AbstractDEProtocol *protocol)
    : m_command(cmd)
    , m_data(cmd.payload)
    , m_exchanger(exchanger)
    , m_protocol(protocol)
    , m_blockCount(cmd.payload.size() / BlockSize + 1)
{
    if (m_data.size() > MaxPayloadSize)
        throw BlockTransferFailed(QStringLiteral("Block transfer refused: a payload of %1 bytes exceeds the %2 bytes "
                                                 "that %3 blocks can carry.")
                                      .arg(m_data.size())
                                      .arg(MaxPayloadSize)
                                      .arg(MaxBlocks));
    if (isRequest())
        m_state = std::make_unique<InitialTransferState>(this);
    else
        m_state = std::make_unique<SendingTransferState>(this);
}

BlockTransfer::~BlockTransfer() = default;

void BlockTransfer::handleBlockTxResponse(const tBlockTxResponse &response)
{
    m_blockMask = response.blockMask;
    m_state->onBlockTxResponse();
}

void BlockTransfer::handleBlockData(const QByteArray &packet)
{
    m_state->handleBlockData(packet);
}

bool BlockTransfer::finished() const
{
    return m_state->finished();
}

double BlockTransfer::progress() const
{
    return m_state->progress();
}

bool BlockTransfer::isRequest() const
{
    return m_command.header && m_command.header->isRequest();
}

bool BlockTransfer::sendData(const QByteArray &bytes)
{
    if (!m_exchanger->sendDataForProtocol(m_protocol, bytes)) {
        qCCritical(Zan::lcProtocol) << "sendData called while udpSocket unavailable.";
        return false;
    }
    m_lastMessage = bytes;
    return true;
}

bool BlockTransfer::repeatLastMsg()
{
    if (m_lastMessage.isEmpty())
        return false;
    sendData(m_lastMessage);
    return true;
}

void BlockTransfer::sendAck()
{
    tBlockTxResponse ack;
    ack.blockMask = m_blockMask;
    sendData(ack.toByteArray());
}

bool BlockTransfer::verifySeqNo(quint16 seqNo) const
{
    if (m_command.header && m_command.header->seqNo() == seqNo)
        return true;
    qCWarning(Zan::lcProtocol) << "BlockTransfer: Checksum mismatch";
    return false;
}

void BlockTransfer::reportReceivedBlockSize(int blockNo, int length)
{
    if (blockNo + 1 == m_blockCount)
        m_data.resize((m_blockCount - 1) * BlockSize + length);
    else if (length != BlockSize)
        qCWarning(Zan::lcProtocol) << "Received block with unexpected size:" << length << "(expected" << BlockSize << ")";
}

void BlockTransfer::startReceiving()
{
    int highest = MaxBlocks - 1;
    while (highest >= 0 && !(m_blockMask & (quint64(1) << highest)))
        --highest;
    m_blockCount = highest + 1;
    if (m_blockCount == 0) {
        finish();
    } else {
        m_data = QByteArray(m_blockCount * BlockSize, '\0');
        setState(std::make_unique<ReceivingTransferState>(this));
    }
    sendAck();
}

void BlockTransfer::storeBlock(const QByteArray &packet)
{
    // A block outside the receive buffer is dropped unacknowledged; the device repeats what it
    // still owes, and the command's time-out ends a transfer that never completes.
    if (packet.size() < BlockDataOffset) {
        qCWarning(Zan::lcProtocol) << "Dropping block packet of" << packet.size() << "bytes from" << hostText()
                   << ": it misses its block number.";
        return;
    }
    const int blockNo = quint8(packet.at(BlockNumberOffset));
    const int length = packet.size() - BlockDataOffset;
    if (blockNo >= m_blockCount || length > BlockSize) {
        qCWarning(Zan::lcProtocol) << "Dropping block" << blockNo << "of" << length << "bytes from" << hostText()
                   << ": outside the" << m_blockCount << "blocks of" << BlockSize << "bytes being received.";
        return;
    }
    reportReceivedBlockSize(blockNo, length);
    const int offset = blockNo * BlockSize;
    if (length != 0 && LeBytes::fits(m_data.size(), offset, length))
        std::memcpy(m_data.data() + offset, packet.constData() + BlockDataOffset, std::size_t(length));
    tickOffReceivedPackage(blockNo);
}

int BlockTransfer::nextBlock() const
{
    for (int i = 0; i < MaxBlocks; ++i)
        if (m_blockMask & (quint64(1) << i))
            return i;
    return MaxBlocks;
}

QByteArray BlockTransfer::getBlock(int index) const
{
    return m_data.mid(index * BlockSize, BlockSize);
}

void BlockTransfer::tickOffReceivedPackage(int blockNo)
{
    m_blockMask &= ~(quint64(1) << blockNo);
    sendAck();
    if (!blocksLeft())
        finish();
}

void BlockTransfer::finish()
{
    setState(std::make_unique<FinishedTransferState>(this));
}

void BlockTransfer::setState(std::unique_ptr<State> next)
{
    m_retiredState = std::move(m_state);
    m_state = std::move(next);
}

double BlockTransfer::outstandingProgress() const
{
    // Nothing asked for yet: a sending transfer before the device's first response. Counting that
    // as done would put the command header under the block time-out.
    if (m_blockCount <= 0 || !blocksLeft())
        return 0;
    // A device naming blocks beyond the count must not make the progress pass completion.
    return qMin(1.0, double(nextBlock()) / m_blockCount);
}

QString BlockTransfer::hostText() const
{
    return m_command.connectionInfo.hostAddress().toString();
}

} // namespace Zan
