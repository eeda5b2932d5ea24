#include "zan/protocol/abstractdeprotocol.h"

#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/protocol/abstractdataexchanger.h"

#include <QDebug>

namespace Zan {

namespace {

QString hexId(DeviceUniqueId id)
{
    return QStringLiteral("0x%1").arg(id.value(), 0, 16);
}

QByteArray wireBytes(const DeviceCommand &cmd)
{
    return cmd.header ? cmd.header->data() : QByteArray();
}

bool isBlockTransfer(const DeviceCommand &cmd)
{
    return cmd.header && cmd.header->isBlockTransfer();
}

} // namespace

QString deviceCommandToString(const DeviceCommand &cmd)
{
    return QStringLiteral("DeviceCommand(%1, %2)")
        .arg(cmd.connectionInfo.toString(), cmd.header ? cmd.header->toString() : QStringLiteral("no header"));
}

AbstractDEProtocol::AbstractDEProtocol(AbstractDataExchanger *dataExchanger, QObject *parent)
    : QObject(parent)
    , m_dataExchanger(dataExchanger)
    , m_cmdTimer(this)
    , m_connectionTimer(this)
{
    m_cmdTimer.setSingleShot(true);
    m_connectionTimer.setSingleShot(true);
    // The online and new-protocol signals carry the id by its name: spies and queued receivers need it known.
    registerDeviceUniqueIdMetaType();
    connect(&m_cmdTimer, &QTimer::timeout, this, &AbstractDEProtocol::onCmdTimeout);
    connect(&m_connectionTimer, &QTimer::timeout, this, &AbstractDEProtocol::onConnectionTimeout);
    m_connectionTimer.start(m_connectionTimeoutMs);
}

AbstractDEProtocol::~AbstractDEProtocol() = default;

bool AbstractDEProtocol::abortCmdInProgress()
{
    return false;
}

bool AbstractDEProtocol::notifyActionNo(const BasicHeader &)
{
    return true;
}

void AbstractDEProtocol::setConnectionTimeoutMs(int ms)
{
    m_connectionTimeoutMs = ms;
    if (m_connectionTimer.isActive())
        m_connectionTimer.start(ms);
}

void AbstractDEProtocol::enqueue(const DeviceCommand &cmd)
{
    m_queue.append(cmd);
    proceedIfPossible();
}

void AbstractDEProtocol::cancelCmd(const DeviceCommand &cmd)
{
    const int index = m_queue.indexOf(cmd);
    if (index >= 0) {
        const DeviceCommand removed = m_queue.takeAt(index);
        qCDebug(Zan::lcProtocol) << "Cancelled cmd seqNumber:"
                                 << (removed.header ? QStringLiteral("0x%1").arg(removed.header->seqNo(), 0, 16)
                                                    : QStringLiteral("-1"));
        return;
    }
    // A command that has already ended is past cancelling.
    if (!isBusy() || !(cmd == m_currentCmd))
        return;
    if (abortCmdInProgress()) {
        qCDebug(Zan::lcProtocol) << "Successfully aborted" << deviceCommandToString(m_currentCmd);
        endCurrentCmd();
    } else {
        qCDebug(Zan::lcProtocol).noquote() << deviceCommandToString(m_currentCmd) << "could not be aborted.";
        m_tryCount = MaxTries;
    }
}

void AbstractDEProtocol::processIncomingData(const QByteArray &data)
{
    const QSharedPointer<AbstractHeader> header = processIncomingDataInternal(data);
    const IdFit fit = header ? checkUniqueId(header->uniqueId()) : IdFit::Same;
    if (fit == IdFit::Foreign)
        return;
    if (header && fit == IdFit::Same && readyToReport(header))
        reportResponse(header);
    if (m_uniqueId != UnsetUniqueId)
        reportSignOfLife();
}

void AbstractDEProtocol::notifyPing(DeviceUniqueId uniqueId)
{
    if (checkUniqueId(uniqueId) == IdFit::Foreign)
        return;
    if (m_uniqueId != UnsetUniqueId)
        reportSignOfLife();
}

void AbstractDEProtocol::reportSignOfLife()
{
    if (!m_connectionTimeoutEnabled)
        return;
    if (!m_connectionTimer.isActive())
        emit onlineStateChanged(this, m_uniqueId, protocolVersion(), true);
    // Also cuts a window extended for a long command back to the normal one.
    m_connectionTimer.start(m_connectionTimeoutMs);
}

void AbstractDEProtocol::reportProgress(double progress)
{
    m_tryCount = 0;
    m_cmdTimer.start(currentTimeout_ms());
    emit cmdProgressed(m_currentCmd, progress);
}

bool AbstractDEProtocol::isBusy() const
{
    return m_cmdTimer.isActive();
}

void AbstractDEProtocol::disableConnectionTimeout()
{
    m_connectionTimeoutEnabled = false;
    m_connectionTimer.stop();
}

void AbstractDEProtocol::prepareForDeletion()
{
    m_connectionTimer.stop();
    if (m_cmdTimer.isActive()) {
        m_cmdTimer.stop();
        m_dataExchanger->notifyTimeout(m_currentCmd);
    }
    timeOutAllPending();
}

void AbstractDEProtocol::proceedIfPossible()
{
    if (!m_queue.isEmpty() && !m_cmdTimer.isActive())
        proceedToNextCmd();
}

void AbstractDEProtocol::allowToProceed()
{
    endCurrentCmd();
}

void AbstractDEProtocol::resetCmdTimeout()
{
    m_tryCount = 0;
    m_cmdTimer.start(currentTimeout_ms());
}

void AbstractDEProtocol::forceCmdTimeout()
{
    forceGiveUp();
}

void AbstractDEProtocol::sendCmd(const DeviceCommand &cmd)
{
    m_dataExchanger->sendDataForProtocol(this, wireBytes(cmd));
    m_dataExchanger->notifyCmdSent(cmd);
}

void AbstractDEProtocol::onCmdTimeout()
{
    qCDebug(Zan::lcProtocol).noquote() << deviceCommandToString(m_currentCmd) << "timed out after"
                                       << m_cmdTimer.interval() << "ms.";
    const int tries = m_tryCount++;
    if (tries >= MaxTries) {
        m_dataExchanger->notifyTimeout(m_currentCmd);
        endCurrentCmd();
    } else {
        resendLastPackage();
    }
}

void AbstractDEProtocol::onConnectionTimeout()
{
    qCDebug(Zan::lcProtocol) << "Connection to" << hexId(m_uniqueId) << "timed out";
    if (m_cmdTimer.isActive())
        m_dataExchanger->notifyTimeout(m_currentCmd);
    timeOutAllPending();
    emit onlineStateChanged(this, m_uniqueId, protocolVersion(), false);
    endCurrentCmd();
}

void AbstractDEProtocol::proceedToNextCmd()
{
    m_currentCmd = m_queue.takeFirst();
    m_tryCount = 0;
    m_dataExchanger->redetermineBestSocket(this, m_currentCmd);
    const int actionNo = currentActionNo();
    if (actionNo >= 0 && !(m_currentCmd.header && m_currentCmd.header->isRequest()))
        m_currentCmd.setActionNo(actionNo);
    if (!m_dataExchanger->isReadyForComm(this)) {
        qCWarning(Zan::lcProtocol) << "Forcing timeout, not ready for" << m_currentCmd.connectionInfo.hostAddress().toString();
        forceGiveUp();
        return;
    }
    if (isBlockTransfer(m_currentCmd)) {
        try {
            initiateBlockTransfer(m_currentCmd);
        } catch (const BlockTransferFailed &e) {
            // A transfer the protocol cannot carry is given up before anything reaches the device.
            qCWarning(Zan::lcProtocol).noquote() << e.message() << deviceCommandToString(m_currentCmd);
            resetBlockTransfer();
            forceGiveUp();
            return;
        }
    }
    sendCmd(m_currentCmd);
    const int timeoutMs = currentTimeout_ms();
    m_cmdTimer.start(timeoutMs);
    if (timeoutMs > m_connectionTimeoutMs && m_connectionTimeoutEnabled) {
        qCDebug(Zan::lcProtocol) << "Extending connection timeout to" << timeoutMs / 1000 << "seconds";
        m_connectionTimer.start(timeoutMs);
    }
}

void AbstractDEProtocol::resendLastPackage()
{
    if (!m_dataExchanger->isReadyForComm(this)) {
        forceGiveUp();
        return;
    }
    bool blockResent = false;
    if (isBlockTransfer(m_currentCmd)) {
        try {
            blockResent = resendLastBlockIfApplicable();
        } catch (const BlockTransferFailed &e) {
            qCWarning(Zan::lcProtocol) << e.what();
            forceGiveUp();
            return;
        }
    }
    qCDebug(Zan::lcProtocol).noquote() << "Resend" << deviceCommandToString(m_currentCmd) << "(try #" << m_tryCount
                                       << (blockResent ? "blk" : "cmd") << ")";
    if (!blockResent)
        sendCmd(m_currentCmd);
    m_cmdTimer.start(currentTimeout_ms());
}

void AbstractDEProtocol::reportResponse(const QSharedPointer<AbstractHeader> &header)
{
    if (m_currentCmd.header && m_currentCmd.header->seqNo() == header->seqNo()) {
        qCDebug(Zan::lcProtocol).noquote() << "Reporting response:" << header->toString();
        const QByteArray data = blockTransferData(header->seqNo());
        emit receivedResponse(m_currentCmd, header, data);
        endCurrentCmd();
    } else if (header->msgType() != 0) {
        qCDebug(Zan::lcProtocol).noquote() << "Reporting unasked response:" << header->toString();
    }
}

AbstractDEProtocol::IdFit AbstractDEProtocol::checkUniqueId(DeviceUniqueId id)
{
    const DeviceUniqueId previous = m_uniqueId;
    if (id == previous)
        return IdFit::Same;
    if (previous != UnsetUniqueId) {
        // While the device of this link answers, a datagram under another id is someone else's (or
        // forged): it neither takes the link over nor keeps the device alive. Once the device has timed
        // out, the new id takes the link (a device replaced at the same address).
        if (m_connectionTimer.isActive()) {
            // One line a minute for the link, and the kind's share of the lines of all links: a flood of
            // such datagrams from ever new senders would otherwise fill the log.
            if (const auto held = admitWarning(m_foreignIdWarnings, QStringLiteral("foreign id")))
                qCWarning(Zan::lcProtocol).noquote()
                    << "Ignoring a datagram with uniqueId" << hexId(id) << "from the link of" << hexId(previous)
                    << "while that device answers." << *held;
            return IdFit::Foreign;
        }
        if (const auto held = admitInputWarning(QStringLiteral("id changed")))
            qCWarning(Zan::lcProtocol).noquote() << "uniqueId changed from" << hexId(previous) << "to" << hexId(id)
                                                 << ". It seems we're not talking to the device we addressed." << *held;
        // A link without watchdog has not reported its device offline yet.
        if (!m_connectionTimeoutEnabled)
            onConnectionTimeout();
    }
    if (id != UnsetUniqueId && previous == UnsetUniqueId)
        emit newProtocolStarted(this, id, protocolVersion());
    m_uniqueId = id;
    return previous == UnsetUniqueId ? IdFit::Same : IdFit::Adopted;
}

std::optional<SuppressedLines> AbstractDEProtocol::admitInputWarning(const QString &kind)
{
    return admitWarning(m_inputWarnings, kind);
}

std::optional<SuppressedLines> AbstractDEProtocol::admitWarning(LogThrottle &linkAllowance, const QString &kind)
{
    int held = 0;
    if (!linkAllowance.allow(kind, &held))
        return std::nullopt;
    int heldOnOtherLinks = 0;
    LogThrottle *kinds = m_dataExchanger ? m_dataExchanger->inputWarningKinds() : nullptr;
    if (kinds && !kinds->allow(kind, &heldOnOtherLinks))
        return std::nullopt;
    return SuppressedLines{held + heldOnOtherLinks};
}

void AbstractDEProtocol::endCurrentCmd()
{
    m_tryCount = 0;
    m_cmdTimer.stop();
    resetBlockTransfer();
    proceedIfPossible();
}

void AbstractDEProtocol::forceGiveUp()
{
    m_tryCount = MaxTries;
    m_cmdTimer.start(1);
}

void AbstractDEProtocol::timeOutAllPending()
{
    while (!m_queue.isEmpty())
        m_dataExchanger->notifyTimeout(m_queue.takeFirst());
}

} // namespace Zan
