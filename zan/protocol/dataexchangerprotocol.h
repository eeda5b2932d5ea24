#pragma once

#include "zan/protocol/abstractdeprotocol.h"

#include <QString>

#include <memory>

namespace Zan {

class BlockTransfer;
struct tBlockTxResponse;

// The protocol engine of a device speaking protocol version 1: classifies what the device sends,
// hands responses to the base for reporting and runs the block transfer of the command in flight.
// Version 1 has no action numbers.
class DataExchangerProtocol : public AbstractDEProtocol
{
    Q_OBJECT
public:
    explicit DataExchangerProtocol(AbstractDataExchanger *exchanger, QObject *parent = nullptr);
    ~DataExchangerProtocol() override;

    int protocolVersion() const override;
    int currentActionNo() const override { return -1; }
    // Throws BlockTransferFailed for a payload a block transfer cannot carry; the base then gives the
    // command up before it is sent and reports it as timed out.
    void initiateBlockTransfer(const DeviceCommand &cmd) override;
    void resetBlockTransfer() override;
    QSharedPointer<AbstractHeader> processIncomingDataInternal(const QByteArray &data) override;
    bool readyToReport(QSharedPointer<AbstractHeader> header) const override;
    QByteArray blockTransferData(unsigned short seqNo) const override;
    bool resendLastBlockIfApplicable() override;
    int currentTimeout_ms() const override;

    void processBlockTxResponse(const tBlockTxResponse &response);
    void processBlockData(const QByteArray &data);
    // Reports the transfer's progress when it has grown since the last report.
    void reportIfAnyProgress();

    const BlockTransfer *blockTransfer() const { return m_blockTransfer.get(); }

private:
    // A warning, within the link's limit, when a message is not of the version-1 size.
    void warnIfSizeDiffers(const QByteArray &data);

    std::unique_ptr<BlockTransfer> m_blockTransfer;
    double m_reportedProgress = 0;
};

} // namespace Zan
