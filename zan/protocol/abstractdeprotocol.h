#pragma once

#include "zan/common/logthrottle.h"
#include "zan/device/deviceuniqueid.h"
#include "zan/protocol/abstractheader.h"
#include "zan/protocol/devicecommand.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

#include <optional>

namespace Zan {

class AbstractDataExchanger;
class BasicHeader;

// Text of a command for log lines.
QString deviceCommandToString(const DeviceCommand &cmd);

// The engine of one device link: a queue of commands with at most one in flight, resends on
// silence, answers matched by sequence number, and the on-line watchdog of the link. What depends
// on the protocol version is left to the subclasses; the wire is the data exchanger's.
class AbstractDEProtocol : public QObject
{
    Q_OBJECT
public:
    static constexpr DeviceUniqueId UnsetUniqueId = UnknownDeviceUniqueId;
    static constexpr int DefaultConnectionTimeoutMs = 5000;
    // Expiries of the command timer after which the current command is given up.
    static constexpr int MaxTries = 3;
    // Warnings of one kind about what the device sent, per minute; the rest are counted.
    static constexpr int InputWarningsPerMinute = 5;

    AbstractDEProtocol(AbstractDataExchanger *dataExchanger, QObject *parent = nullptr);
    ~AbstractDEProtocol() override;

    virtual int protocolVersion() const = 0;
    virtual void initiateBlockTransfer(const DeviceCommand &cmd) = 0;
    virtual void resetBlockTransfer() = 0;
    virtual QSharedPointer<AbstractHeader> processIncomingDataInternal(const QByteArray &data) = 0;
    virtual QByteArray blockTransferData(unsigned short seqNo) const = 0;
    virtual bool abortCmdInProgress();
    // True when a block was resent; false asks for the command itself to be resent.
    virtual bool resendLastBlockIfApplicable() = 0;
    virtual bool readyToReport(QSharedPointer<AbstractHeader> header) const = 0;
    virtual int currentTimeout_ms() const = 0;
    // Negative when the protocol stamps no action numbers.
    virtual int currentActionNo() const = 0;
    // Checks the action number of a version-2 answer; false on a mismatch. Protocols without
    // action numbers accept every message.
    virtual bool notifyActionNo(const BasicHeader &header);

    void enqueue(const DeviceCommand &cmd);
    void cancelCmd(const DeviceCommand &cmd);
    void processIncomingData(const QByteArray &data);
    void notifyPing(Zan::DeviceUniqueId uniqueId);
    void reportSignOfLife();
    void reportProgress(double progress);
    bool isBusy() const;
    void disableConnectionTimeout();
    void prepareForDeletion();
    void proceedIfPossible();
    void allowToProceed();
    void resetCmdTimeout();
    void forceCmdTimeout();
    void sendCmd(const DeviceCommand &cmd);

    DeviceUniqueId uniqueId() const { return m_uniqueId; }
    DeviceCommand currentCmd() const { return m_currentCmd; }
    int queuedCount() const { return m_queue.size(); }
    // The on-line watchdog window; shorter windows serve tests.
    void setConnectionTimeoutMs(int ms);
    int connectionTimeoutMs() const { return m_connectionTimeoutMs; }

signals:
    void newProtocolStarted(Zan::AbstractDEProtocol *proto, Zan::DeviceUniqueId uniqueId, int version);
    void onlineStateChanged(Zan::AbstractDEProtocol *proto, Zan::DeviceUniqueId uniqueId, int version, bool isOnline);
    void cmdProgressed(Zan::DeviceCommand cmd, double progress);
    void receivedResponse(Zan::DeviceCommand cmd, Zan::AbstractHeaderPtr header, QByteArray data);

public slots:
    void onCmdTimeout();
    void onConnectionTimeout();

    // The limiter of the link's warnings about what its device sent, for tests (its clock).
    LogThrottle &inputWarnings() { return m_inputWarnings; }

protected:
    AbstractDataExchanger *dataExchanger() const { return m_dataExchanger; }
    // Whether a warning of this kind about a datagram of the link may be written now: a few per kind
    // a minute, so that a flood fills neither the log nor the disk. Its value, streamed at the end of
    // the line, tells how many were held back before it.
    std::optional<SuppressedLines> admitInputWarning(const QString &kind);

private:
    // The same within the given allowance of the link instead of its input warnings'.
    std::optional<SuppressedLines> admitWarning(LogThrottle &linkAllowance, const QString &kind);
    void proceedToNextCmd();
    void resendLastPackage();
    void reportResponse(const QSharedPointer<AbstractHeader> &header);
    // How a datagram's unique id fits the link: its device's (or the first id seen), a new device's
    // that takes over a link whose device timed out, or a foreign one that is ignored.
    enum class IdFit { Same, Adopted, Foreign };
    IdFit checkUniqueId(DeviceUniqueId id);
    void endCurrentCmd();
    void forceGiveUp();
    void timeOutAllPending();

    AbstractDataExchanger *m_dataExchanger;
    QList<DeviceCommand> m_queue;
    DeviceCommand m_currentCmd;
    QTimer m_cmdTimer;
    QTimer m_connectionTimer;
    DeviceUniqueId m_uniqueId = UnsetUniqueId;
    bool m_connectionTimeoutEnabled = true;
    int m_tryCount = 0;
    int m_connectionTimeoutMs = DefaultConnectionTimeoutMs;
    LogThrottle m_foreignIdWarnings;
    LogThrottle m_inputWarnings{std::chrono::minutes(1), InputWarningsPerMinute};
};

} // namespace Zan
