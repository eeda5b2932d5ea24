#include "zan/protocol/dataexchangerprotocol.h"

#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/protocol/blocktransfer.h"
#include "zan/protocol/responseheader.h"
#include "zan/protocol/tblocktxresponse.h"
#include "zan/protocol/v1headertype.h"

#include <QDebug>

namespace Zan {

namespace {

constexpr int V1MessageSize = 12;

} // namespace

void DataExchangerProtocol::warnIfSizeDiffers(const QByteArray &data)
{
    if (data.size() == V1MessageSize)
        return;
    if (const auto held = admitInputWarning(QStringLiteral("size")))
        qCWarning(Zan::lcProtocol) << "Command size differs from the size of received data:" << V1MessageSize << "vs."
                                   << data.size() << *held;
}

DataExchangerProtocol::DataExchangerProtocol(AbstractDataExchanger *exchanger, QObject *parent)
    : AbstractDEProtocol(exchanger, parent)
{
}

DataExchangerProtocol::~DataExchangerProtocol() = default;

int DataExchangerProtocol::protocolVersion() const
{
    return AbstractHeader::V1;
}

void DataExchangerProtocol::initiateBlockTransfer(const DeviceCommand &cmd)
{
    resetBlockTransfer();
    // Throws BlockTransferFailed for a payload beyond the transfer's reach; the base gives the
    // command up before it is sent.
    m_blockTransfer = std::make_unique<BlockTransfer>(cmd, dataExchanger(), this);
}

void DataExchangerProtocol::resetBlockTransfer()
{
    if (!m_blockTransfer)
        return;
    m_blockTransfer.reset();
    m_reportedProgress = 0;
}

QSharedPointer<AbstractHeader> DataExchangerProtocol::processIncomingDataInternal(const QByteArray &data)
{
    switch (determineCommandHeaderType(data)) {
    case HeaderTypeCommand:
        if (const auto held = admitInputWarning(QStringLiteral("command")))
            qCWarning(Zan::lcProtocol) << "Received cmdHeader. Not supported." << *held;
        return {};
    case HeaderTypeResponse:
        warnIfSizeDiffers(data);
        return QSharedPointer<ResponseHeader>::create(data);
    case HeaderTypeBlockTxResponse:
        warnIfSizeDiffers(data);
        processBlockTxResponse(tBlockTxResponse::fromByteArray(data));
        return {};
    case HeaderTypeBlockData:
        processBlockData(data);
        return {};
    case HeaderTypeBasic:
    case HeaderTypeUnknown:
        break;
    }
    if (const auto held = admitInputWarning(QStringLiteral("unknown")))
        qCWarning(Zan::lcProtocol) << "Failed to determine header type of received data."
                                   << "Ignoring block of size:" << data.size() << *held;
    return {};
}

bool DataExchangerProtocol::readyToReport(QSharedPointer<AbstractHeader> header) const
{
    return header->isFinal();
}

QByteArray DataExchangerProtocol::blockTransferData(unsigned short seqNo) const
{
    if (!m_blockTransfer)
        return {};
    if (!m_blockTransfer->finished()) {
        qCWarning(Zan::lcProtocol) << "Attempt to access blockTransferData, but block transfer isn't finished yet.";
        return {};
    }
    if (!m_blockTransfer->verifySeqNo(seqNo)) {
        qCWarning(Zan::lcProtocol) << "Attempt to access blockTranferData, but checksum doesn't match";
        return {};
    }
    return m_blockTransfer->data();
}

bool DataExchangerProtocol::resendLastBlockIfApplicable()
{
    return m_blockTransfer && m_blockTransfer->repeatLastMsg();
}

int DataExchangerProtocol::currentTimeout_ms() const
{
    const DeviceCommand cmd = currentCmd();
    if (m_blockTransfer && !m_blockTransfer->finished() && m_blockTransfer->progress() > 0)
        return cmd.blockTimeout_ms;
    return cmd.timeout_ms;
}

void DataExchangerProtocol::processBlockTxResponse(const tBlockTxResponse &response)
{
    if (!m_blockTransfer) {
        if (const auto held = admitInputWarning(QStringLiteral("block response without transfer")))
            qCWarning(Zan::lcProtocol) << "Received BlockTxResponse, but no BlockTransfer going on here." << *held;
        return;
    }
    m_blockTransfer->handleBlockTxResponse(response);
    reportIfAnyProgress();
}

void DataExchangerProtocol::processBlockData(const QByteArray &data)
{
    if (!m_blockTransfer) {
        if (const auto held = admitInputWarning(QStringLiteral("block without transfer")))
            qCWarning(Zan::lcProtocol) << "Received BlockData, but no BlockTransfer going on here." << *held;
        return;
    }
    m_blockTransfer->handleBlockData(data);
    reportIfAnyProgress();
}

void DataExchangerProtocol::reportIfAnyProgress()
{
    if (!m_blockTransfer)
        return;
    const double progress = m_blockTransfer->progress();
    if (progress > m_reportedProgress) {
        m_reportedProgress = progress;
        reportProgress(progress);
    }
}

} // namespace Zan
