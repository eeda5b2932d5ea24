#include "zan/protocol/v2dataexchangerprotocol.h"

#include "zan/common/logging.h"
#include "zan/protocol/abstractdataexchanger.h"
#include "zan/protocol/wirefield.h"

#include <QDebug>

namespace Zan {

namespace {

// Action numbers are one byte on the wire and wrap around.
constexpr int ActionNoCount = 256;

QString hex(qint64 value)
{
    return QStringLiteral("0x%1").arg(value, 0, 16);
}

} // namespace

class V2DataExchangerProtocol::NoTransferState : public BlockTransferState
{
public:
    using BlockTransferState::BlockTransferState;

    void onBlockMsg(const QByteArray &) override
    {
        if (const auto held = engine()->admitInputWarning(QStringLiteral("block without transfer")))
            qCWarning(Zan::lcProtocol).noquote() << "Received BlockData from" << engine()->hostText() << "in NoTransferState. Ignoring." << *held;
    }
    bool isActive() const override { return false; }
    bool abort() override { return false; }
    bool resendBlock() override { return false; }
    bool hasReceivedData() const override { return false; }
    bool isIdle() const override { return true; }
    void finish() override {}
};

class V2DataExchangerProtocol::SendingTransferState : public BlockTransferState
{
public:
    using BlockTransferState::BlockTransferState;

    void onBlockMsg(const QByteArray &payload) override { engine()->requestBlock(payload); }
    bool isActive() const override { return true; }
    // Once the device has asked for the last block the data is all out; nothing is left to cancel.
    bool abort() override
    {
        if (engine()->m_currentBlock >= engine()->m_blockCount - 1)
            return false;
        engine()->sendCancel();
        engine()->resetBlockTransfer();
        return true;
    }
    bool resendBlock() override
    {
        if (engine()->m_currentBlock < 0)
            return false;
        engine()->sendBlock();
        return true;
    }
    bool hasReceivedData() const override { return false; }
    bool isIdle() const override { return false; }
    void finish() override { engine()->finishTransfer(false); }
};

class V2DataExchangerProtocol::ReceivingTransferState : public BlockTransferState
{
public:
    using BlockTransferState::BlockTransferState;

    void onBlockMsg(const QByteArray &payload) override { engine()->receiveBlock(payload); }
    bool isActive() const override { return true; }
    bool abort() override
    {
        engine()->sendCancel();
        engine()->resetBlockTransfer();
        return true;
    }
    // The device resends its block when the command itself comes again.
    bool resendBlock() override { return false; }
    bool hasReceivedData() const override { return false; }
    bool isIdle() const override { return false; }
    void finish() override { engine()->finishTransfer(true); }
};

class V2DataExchangerProtocol::FinishedTransferState : public BlockTransferState
{
public:
    using BlockTransferState::BlockTransferState;

    void onBlockMsg(const QByteArray &payload) override
    {
        if (receivedData)
            engine()->repeatAck(payload);
        else if (const auto held = engine()->admitInputWarning(QStringLiteral("block after upload")))
            qCWarning(Zan::lcProtocol).noquote() << "Received BlockData from" << engine()->hostText()
                                                 << "in FinishedTransferState (Sending). Ignoring." << *held;
    }
    bool isActive() const override { return false; }
    bool abort() override { return false; }
    bool resendBlock() override { return false; }
    bool hasReceivedData() const override { return receivedData; }
    bool isIdle() const override { return false; }
    void finish() override {}

    bool receivedData = false;
};

V2DataExchangerProtocol::V2DataExchangerProtocol(AbstractDataExchanger *exchanger, QObject *parent)
    : AbstractDEProtocol(exchanger, parent)
    , m_noTransfer(std::make_unique<NoTransferState>(this))
    , m_sending(std::make_unique<SendingTransferState>(this))
    , m_receiving(std::make_unique<ReceivingTransferState>(this))
    , m_finished(std::make_unique<FinishedTransferState>(this))
    , m_state(m_noTransfer.get())
{
}

V2DataExchangerProtocol::~V2DataExchangerProtocol() = default;

int V2DataExchangerProtocol::protocolVersion() const
{
    return AbstractHeader::V2;
}

void V2DataExchangerProtocol::initiateBlockTransfer(const DeviceCommand &cmd)
{
    m_blockData = cmd.payload;
    m_blockCount = (m_blockData.size() - 1) / BlockSize + 1;
    m_currentBlock = -1;
    enterState(m_sending.get());
}

void V2DataExchangerProtocol::resetBlockTransfer()
{
    enterState(m_noTransfer.get());
    m_currentBlock = 0;
    m_blockCount = -1;
    m_blockData.clear();
    m_refused = false;
}

QSharedPointer<AbstractHeader> V2DataExchangerProtocol::processIncomingDataInternal(const QByteArray &data)
{
    const auto header = QSharedPointer<BasicHeader>::create(data);
    const QByteArray payload = header->msgData();
    const bool blockMsg = header->isFlagSet(BasicHeader::BLS) || header->isFlagSet(BasicHeader::BLO);
    // Waits, acknowledgements and blocks are built from and timed for the command in flight; a late
    // message after its command ended has nothing to act on.
    if ((blockMsg || header->isFlagSet(BasicHeader::WAI)) && !hasV2CmdInFlight()) {
        if (const auto held = admitInputWarning(QStringLiteral("no command in flight")))
            qCWarning(Zan::lcProtocol).noquote() << "Ignoring" << header->toString() << "from" << hostText()
                             << ": no version-2 command in flight." << *held;
        return header;
    }
    // Copies of another command's messages come late when the device answered a resent command or a
    // repeated acknowledgement twice: taken as this command's, a block of a download would pass for a
    // request of the upload after it, and a block start for its own.
    if ((blockMsg || header->isFlagSet(BasicHeader::WAI)) && header->seqNo() != currentCmdBasicHeader().seqNo()) {
        if (const auto held = admitInputWarning(QStringLiteral("other command")))
            qCWarning(Zan::lcProtocol).noquote() << "Ignoring" << header->toString() << "from" << hostText()
                                                 << ": it belongs to another command than the one in flight." << *held;
        return header;
    }
    if (header->isFlagSet(BasicHeader::WAI)) {
        onWait(payload);
        return header;
    }
    m_currentTimeoutMs = m_answerTimeoutMs;
    if (header->isFlagSet(BasicHeader::BLS)) {
        if (!m_state->isIdle()) {
            // A device answers our repeated command with its BLS again: an acknowledgement or a block
            // went missing, before the first block or after any later one. Asking again for the block
            // wanted next resumes the download; left unanswered it could only end in a time-out.
            if (m_state == m_receiving.get()) {
                qCDebug(Zan::lcProtocol).noquote() << "Received StartBlockTx (BLS) again from" << hostText()
                                                   << "while expecting blockNo" << m_currentBlock
                                                   << ". Repeating the acknowledgement.";
                sendAck();
                return header;
            }
            if (const auto held = admitInputWarning(QStringLiteral("block start in transfer")))
                qCWarning(Zan::lcProtocol).noquote() << "Received StartBlockTx (BLS) from" << hostText()
                                                     << "but transfer is already in progress. Ignoring packet." << *held;
            return header;
        }
        onBlockStart(*header, payload);
        if (m_refused)
            return header;
    }
    if (header->isFlagSet(BasicHeader::BLO))
        m_state->onBlockMsg(payload);
    if (m_blockCount == m_currentBlock)
        m_state->finish();
    return header;
}

void V2DataExchangerProtocol::onWait(const QByteArray &payload)
{
    if (payload.size() < 4) {
        if (const auto held = admitInputWarning(QStringLiteral("short wait")))
            qCWarning(Zan::lcProtocol).noquote() << "Ignoring WAI packet from" << hostText() << "without its wait time" << *held;
        return;
    }
    const auto flags = quint8(payload.at(0));
    if (flags != 0) {
        qCDebug(Zan::lcProtocol) << "Received WAI packet with unsupported flags" << flags;
        return;
    }
    m_currentTimeoutMs = readWireFieldOrZero<quint16>(payload, 2) * WaitUnitMs;
    qCDebug(Zan::lcProtocol) << "WAI packet: Setting timeout to" << m_currentTimeoutMs << "ms";
    reportProgress(transferProgress());
}

void V2DataExchangerProtocol::onBlockStart(const BasicHeader &header, const QByteArray &payload)
{
    if (payload.size() < 4) {
        if (const auto held = admitInputWarning(QStringLiteral("short block start")))
            qCWarning(Zan::lcProtocol).noquote() << "Ignoring StartBlockTx (BLS) from" << hostText() << "without its size" << *held;
        return;
    }
    const quint32 size = readWireFieldOrZero<quint32>(payload, 0);
    if (size > quint32(MaxReceivedBytes)) {
        qCWarning(Zan::lcProtocol).noquote() << "Refusing transfer of" << size << "bytes from" << hostText() << "(more than"
                             << MaxReceivedBytes << "bytes)";
        refuseTransfer();
        return;
    }
    if (size == 0)
        m_blockCount = 0;
    qCDebug(Zan::lcProtocol).noquote() << "Expecting transfer of" << size << "bytes" << "from" << header.toString();
    sendAck();
    enterState(m_receiving.get());
}

void V2DataExchangerProtocol::requestBlock(const QByteArray &payload)
{
    const auto request = tV2BlockMsg::fromBytes(payload);
    if (!request) {
        if (const auto held = admitInputWarning(QStringLiteral("short block")))
            qCWarning(Zan::lcProtocol).noquote() << "tBlock Request missing in message from" << hostText() << *held;
        return;
    }
    const int requested = request->blockNo;
    if (requested != m_currentBlock + 1) {
        qCDebug(Zan::lcProtocol).noquote() << "Received block request from" << hostText() << "for blockNo" << requested
                                           << ", but we are at" << m_currentBlock << "Ignoring.";
        return;
    }
    m_currentBlock = requested;
    reportProgress(transferProgress());
    if (m_currentBlock < m_blockCount)
        sendBlock();
}

void V2DataExchangerProtocol::receiveBlock(const QByteArray &payload)
{
    const auto block = tV2BlockMsg::fromBytes(payload);
    if (!block) {
        if (const auto held = admitInputWarning(QStringLiteral("short block")))
            qCWarning(Zan::lcProtocol).noquote() << "tBlock Request missing in message from" << hostText() << *held;
        return;
    }
    if (block->blockNo == m_currentBlock) {
        const int dataSize = payload.size() - tV2BlockMsg::Size;
        if (dataSize > MaxReceivedBytes - m_blockData.size()) {
            qCWarning(Zan::lcProtocol).noquote() << "Refusing further data from" << hostText() << "beyond" << MaxReceivedBytes
                                 << "bytes";
            refuseTransfer();
            return;
        }
        if (m_blockCount >= 0 && m_blockCount != block->blockCount)
            qCDebug(Zan::lcProtocol).noquote() << "nBlocks changed during block transfer from" << hostText() << ":"
                                               << m_blockCount << "->" << block->blockCount;
        m_blockCount = block->blockCount;
        m_blockData.append(payload.constData() + tV2BlockMsg::Size, dataSize);
        m_currentBlock = block->blockNo + 1;
        reportProgress(transferProgress());
    } else {
        qCDebug(Zan::lcProtocol).noquote() << "Received tBlock from" << hostText() << "indexed as blockNo"
                                           << block->blockNo << ", but I need blockNo" << m_currentBlock
                                           << ". Repeating request.";
    }
    sendAck();
}

void V2DataExchangerProtocol::repeatAck(const QByteArray &payload)
{
    if (payload.size() < 2) {
        if (const auto held = admitInputWarning(QStringLiteral("short block")))
            qCWarning(Zan::lcProtocol).noquote() << "tBlock Request missing in message from" << hostText() << *held;
        return;
    }
    qCDebug(Zan::lcProtocol).noquote() << "Received tBlock from" << hostText() << "indexed as blockNo"
                                       << readWireFieldOrZero<quint16>(payload, 0)
                                       << ", although transfer is finished. Repeating last ACK.";
    sendAck();
}

void V2DataExchangerProtocol::refuseTransfer()
{
    sendCancel();
    resetBlockTransfer();
    m_refused = true;
    forceCmdTimeout();
}

QByteArray V2DataExchangerProtocol::blockTransferData(unsigned short) const
{
    return m_state->hasReceivedData() ? m_blockData : QByteArray();
}

bool V2DataExchangerProtocol::abortCmdInProgress()
{
    return m_state->abort();
}

bool V2DataExchangerProtocol::resendLastBlockIfApplicable()
{
    return m_state->resendBlock();
}

bool V2DataExchangerProtocol::readyToReport(QSharedPointer<AbstractHeader> header) const
{
    if (m_refused)
        return false;
    return (header && header->isFinal()) || m_state->hasReceivedData();
}

int V2DataExchangerProtocol::currentTimeout_ms() const
{
    return m_currentTimeoutMs;
}

int V2DataExchangerProtocol::currentActionNo() const
{
    return m_expectedActionNo;
}

bool V2DataExchangerProtocol::notifyActionNo(const BasicHeader &header)
{
    if (header.isFlagSet(BasicHeader::NTF))
        m_expectedActionNo = (m_expectedActionNo + 1) % ActionNoCount;
    const int received = header.actionNo();
    if (received == m_expectedActionNo)
        return true;
    qCDebug(Zan::lcProtocol).noquote() << "Action glitch detected in msg of type" << hex(header.msgType()) << ", seqNo:"
                                       << hex(header.seqNo()) << ", actionNo:" << hex(m_expectedActionNo) << "->"
                                       << hex(received);
    m_expectedActionNo = received;
    return false;
}

BasicHeader V2DataExchangerProtocol::currentCmdBasicHeader() const
{
    const DeviceCommand cmd = currentCmd();
    if (const auto *basic = dynamic_cast<const BasicHeader *>(cmd.header.data()))
        return *basic;
    return BasicHeader();
}

void V2DataExchangerProtocol::sendBlock()
{
    BasicHeader header = currentCmdBasicHeader();
    header.setFlag(BasicHeader::BLS, false);
    const int offset = m_currentBlock * BlockSize;
    const QByteArray block = offset >= 0 && offset < m_blockData.size() ? m_blockData.mid(offset, BlockSize)
                                                                          : QByteArray();
    header.setBlock(tV2BlockMsg{quint16(m_currentBlock), quint16(m_blockCount)}, block);
    sendData(header.data());
}

void V2DataExchangerProtocol::sendAck()
{
    BasicHeader header = currentCmdBasicHeader();
    header.setBlock(tV2BlockMsg{quint16(m_currentBlock), quint16(m_blockCount)}, QByteArray());
    sendData(header.data());
}

void V2DataExchangerProtocol::sendCancel()
{
    BasicHeader header = currentCmdBasicHeader();
    header.clearPayload();
    header.clearFlags();
    header.setFlag(BasicHeader::RES, true);
    qCDebug(Zan::lcProtocol).noquote() << "Sending cancel request to" << hostText();
    sendData(header.data());
}

void V2DataExchangerProtocol::sendData(const QByteArray &data)
{
    if (!dataExchanger()->sendDataForProtocol(this, data))
        qCCritical(Zan::lcProtocol) << "sendData called while udpSocket unavailable";
}

void V2DataExchangerProtocol::finishTransfer(bool receivedData)
{
    m_finished->receivedData = receivedData;
    enterState(m_finished.get());
}

void V2DataExchangerProtocol::setAnswerTimeoutMs(int ms)
{
    if (m_currentTimeoutMs == m_answerTimeoutMs)
        m_currentTimeoutMs = ms;
    m_answerTimeoutMs = ms;
}

QString V2DataExchangerProtocol::hostText() const
{
    return hex(uniqueId().value());
}

bool V2DataExchangerProtocol::hasV2CmdInFlight() const
{
    return isBusy() && dynamic_cast<const BasicHeader *>(currentCmd().header.data()) != nullptr;
}

// Progress for the command's observers, within [0, 1] also while the block count is unknown.
double V2DataExchangerProtocol::transferProgress() const
{
    if (m_blockCount <= 0 || m_currentBlock <= 0)
        return 0.0;
    return qMin(1.0, double(m_currentBlock) / double(m_blockCount));
}

void V2DataExchangerProtocol::enterState(BlockTransferState *state)
{
    m_state = state;
}

} // namespace Zan
