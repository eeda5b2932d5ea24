#pragma once

#include "zan/protocol/devicecommand.h"

#include <QByteArray>
#include <QtGlobal>

#include <memory>

namespace Zan {

class AbstractDataExchanger;
class AbstractDEProtocol;
struct tBlockTxResponse;

// One version-1 block transfer: the payload of the command in flight moves outside the command
// message in blocks of 504 bytes, one datagram each, steered by the device's block masks. A command
// whose header is a request receives; any other command sends its payload.
//
// Block data packet: the 7-byte BlockTxHeader, the block number, then up to 504 data bytes taken
// from block number × 504 of the transfer's data.
class BlockTransfer
{
public:
    static constexpr int BlockSize = 504;
    // The width of the block mask.
    static constexpr int MaxBlocks = 64;
    static constexpr int MaxPayloadSize = BlockSize * MaxBlocks;
    static constexpr int BlockNumberOffset = 7;
    static constexpr int BlockDataOffset = 8;

    // DE AD BA BE 08 15 FF, the opening of every block data packet.
    static const QByteArray BlockTxHeader;

    class State;
    class InitialTransferState;
    class SendingTransferState;
    class ReceivingTransferState;
    class FinishedTransferState;

    // Throws BlockTransferFailed for a payload that 64 blocks cannot carry: the device could never
    // ask for the blocks beyond, and the payload would arrive cut.
    BlockTransfer(const DeviceCommand &cmd, AbstractDataExchanger *exchanger, AbstractDEProtocol *protocol);
    ~BlockTransfer();
    BlockTransfer(const BlockTransfer &) = delete;
    BlockTransfer &operator=(const BlockTransfer &) = delete;

    // Takes over the response's mask (in every state), then lets the state act on it.
    void handleBlockTxResponse(const tBlockTxResponse &response);
    void handleBlockData(const QByteArray &packet);
    bool finished() const;
    // The lowest outstanding block over the block count: 0 before the first response, 1 when done.
    double progress() const;
    bool isRequest() const;

    // Sends through the exchanger; what went out becomes the message a repeat sends again.
    bool sendData(const QByteArray &bytes);
    // Sends the last message again; false when nothing has been sent yet.
    bool repeatLastMsg();
    // Acknowledges with the current mask.
    void sendAck();
    // True when the transferred command carries this sequence number; logs a mismatch.
    bool verifySeqNo(quint16 seqNo) const;

    // The payload being sent, or what has been received so far.
    const QByteArray &data() const { return m_data; }
    const DeviceCommand &command() const { return m_command; }
    int blockCount() const { return m_blockCount; }
    quint64 blockMask() const { return m_blockMask; }

private:
    void reportReceivedBlockSize(int blockNo, int length);
    void startReceiving();
    void storeBlock(const QByteArray &packet);
    int nextBlock() const;
    QByteArray getBlock(int index) const;
    bool blocksLeft() const { return m_blockMask != 0; }
    void tickOffReceivedPackage(int blockNo);
    void finish();
    void setState(std::unique_ptr<State> next);
    double outstandingProgress() const;
    QString hostText() const;

    std::unique_ptr<State> m_state;
    // The state that handed over last; it stays alive until the call that replaced it has returned.
    std::unique_ptr<State> m_retiredState;
    DeviceCommand m_command;
    QByteArray m_data;
    QByteArray m_lastMessage;
    AbstractDataExchanger *m_exchanger;
    AbstractDEProtocol *m_protocol;
    qint32 m_blockCount;
    quint64 m_blockMask = 0;
};

} // namespace Zan
