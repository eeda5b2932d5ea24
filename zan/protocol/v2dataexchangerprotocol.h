#pragma once

#include "zan/protocol/abstractdeprotocol.h"
#include "zan/protocol/basicheader.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

#include <memory>

namespace Zan {

class AbstractDataExchanger;

// The engine of one version-2 device link: moves large payloads in 512-byte blocks inside
// version-2 messages in both directions, honours the device's requests to wait (WAI) and follows
// the action numbers by which the device numbers its notifications.
class V2DataExchangerProtocol : public AbstractDEProtocol
{
    Q_OBJECT
public:
    static constexpr int BlockSize = 512;
    static constexpr int DefaultAnswerTimeoutMs = 500;
    // A WAI message announces its wait in units of 10 ms.
    static constexpr int WaitUnitMs = 10;
    // Largest payload accepted from a device. The largest real transfers are preset images of about
    // 600 KB; anything far beyond that is a faulty or hostile peer, not data worth holding.
    static constexpr int MaxReceivedBytes = 4 * 1024 * 1024;

    // The block-transfer state of the link; each state answers for the engine it belongs to.
    class BlockTransferState
    {
    public:
        explicit BlockTransferState(V2DataExchangerProtocol *engine) : m_engine(engine) {}
        virtual ~BlockTransferState() = default;

        virtual void onBlockMsg(const QByteArray &payload) = 0;
        virtual bool isActive() const = 0;
        virtual bool abort() = 0;
        virtual bool resendBlock() = 0;
        virtual bool hasReceivedData() const = 0;
        virtual bool isIdle() const = 0;
        virtual void finish() = 0;

    protected:
        V2DataExchangerProtocol *engine() const { return m_engine; }

    private:
        V2DataExchangerProtocol *m_engine;
    };

    class NoTransferState;
    class SendingTransferState;
    class ReceivingTransferState;
    class FinishedTransferState;

    V2DataExchangerProtocol(AbstractDataExchanger *exchanger, QObject *parent = nullptr);
    ~V2DataExchangerProtocol() override;

    int protocolVersion() const override;
    void initiateBlockTransfer(const DeviceCommand &cmd) override;
    void resetBlockTransfer() override;
    QSharedPointer<AbstractHeader> processIncomingDataInternal(const QByteArray &data) override;
    QByteArray blockTransferData(unsigned short seqNo) const override;
    bool abortCmdInProgress() override;
    bool resendLastBlockIfApplicable() override;
    bool readyToReport(QSharedPointer<AbstractHeader> header) const override;
    int currentTimeout_ms() const override;
    int currentActionNo() const override;
    bool notifyActionNo(const BasicHeader &header) override;

    BasicHeader currentCmdBasicHeader() const;
    void sendBlock();
    void sendAck();
    void sendCancel();
    void sendData(const QByteArray &data);
    void finishTransfer(bool receivedData);

    // The answer time outside a WAI wait; shorter values serve tests and benchmarks.
    void setAnswerTimeoutMs(int ms);
    int answerTimeoutMs() const { return m_answerTimeoutMs; }

    int currentBlock() const { return m_currentBlock; }
    int blockCount() const { return m_blockCount; }
    const BlockTransferState &transferState() const { return *m_state; }

private:
    QString hostText() const;
    bool hasV2CmdInFlight() const;
    double transferProgress() const;
    void onWait(const QByteArray &payload);
    void onBlockStart(const BasicHeader &header, const QByteArray &payload);
    void receiveBlock(const QByteArray &payload);
    void requestBlock(const QByteArray &payload);
    void repeatAck(const QByteArray &payload);
    // Ends a transfer the engine will not complete: tells the device and gives the command up.
    void refuseTransfer();
    void enterState(BlockTransferState *state);

    QByteArray m_blockData;
    qint32 m_currentBlock = 0;
    qint32 m_blockCount = -1;
    int m_answerTimeoutMs = DefaultAnswerTimeoutMs;
    qint32 m_currentTimeoutMs = DefaultAnswerTimeoutMs;
    qint32 m_expectedActionNo = -1;
    // Set by a refused transfer until the command ends, so that no answer of it is reported.
    bool m_refused = false;

    // The states live as long as the engine, so a state may change the engine's state from inside
    // one of its own operations.
    std::unique_ptr<NoTransferState> m_noTransfer;
    std::unique_ptr<SendingTransferState> m_sending;
    std::unique_ptr<ReceivingTransferState> m_receiving;
    std::unique_ptr<FinishedTransferState> m_finished;
    BlockTransferState *m_state;
};

} // namespace Zan
