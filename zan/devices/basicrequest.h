#pragma once

#include "zan/devices/abstractrequest.h"
#include "zan/devices/tv2flags.h"
#include "zan/protocol/abstractheader.h"
#include "zan/protocol/devicecommand.h"
#include "zan/protocol/devicecommunicator.h"

#include <QByteArray>
#include <QList>
#include <QPointer>

#include <optional>
#include <vector>

namespace Zan {

// A request that sends commands through a transport and matches the transport's reports to its own
// commands: device errors become Rejected, time-outs TimedOut, answers go to processResponse.
// Ending (finish, fail, abort) withdraws every command still pending from the transport, so nothing
// a caller gave up on still reaches the device.
class BasicRequest : public AbstractRequest
{
    Q_OBJECT
public:
    enum State { Init = 0, Queued = 1, Sent = 2, Finished = 3 };
    Q_ENUM(State)

    explicit BasicRequest(DeviceCommunicator *communicator);
    ~BasicRequest() override;

    bool isStarted() const override { return m_state != Init; }
    bool isFinished() const override { return m_state == Finished; }
    double progress() const override { return m_state == Finished ? 1.0 : m_progress; }
    DeviceError error() const override { return m_lastError; }
    // How the request failed, once it has; empty while it runs and after it finished. It outlives the
    // report, so a caller that looks only after the request ended still learns of the failure.
    std::optional<FailureReason> failure() const { return m_failure; }
    // Withdraws every pending command and fails with Aborted; with nothing pending it does nothing.
    void abort() override;

    State state() const { return m_state; }
    int cmdTimeout() const { return m_cmdTimeout_ms; }
    // Applies to the commands queued afterwards.
    void setCmdTimeout(int ms) { m_cmdTimeout_ms = ms; }
    DeviceCommunicator *communicator() const { return m_communicator; }

public slots:
    virtual void send() = 0;

protected:
    // Maps the progress of one command to that of the whole request.
    virtual double totalProgress(double cmdProgress) const { return cmdProgress; }
    // Called for every answer that matched a pending command and carried no error; the command is
    // no longer pending.
    virtual void processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data) = 0;

    void sendCommand(DeviceCommand cmd);
    // Fails with ProcessingError unless every set bit of the first flag byte is accepted.
    bool validateFlags(const tV2Flags &flags, const std::vector<int> &acceptedBits);
    // The same for answers that start with a whole 4-byte status word; a shorter answer fails too.
    static constexpr int StatusWordSize = 4;
    bool acceptStatusWord(const QByteArray &data, const std::vector<int> &acceptedBits);
    // Only the first of finish and fail counts: a request ends exactly once.
    void fail(FailureReason reason);
    void finish();
    // A request that queued nothing has nothing to wait for: it finishes on the next turn of the
    // event loop, so its caller can still connect after send returns.
    void finishLaterIfIdle();
    // Fails on the next turn of the event loop (at most once), for failures found inside send.
    void failLater(FailureReason reason);
    const QList<DeviceCommand> &pendingCommands() const { return m_pending; }

    void peekAtResponse(const Zan::DeviceCommand &cmd, const Zan::AbstractHeaderPtr &header, const QByteArray &data);
    void onTimeout(const Zan::DeviceCommand &cmd);
    void onProgress(const Zan::DeviceCommand &cmd, double progress);
    void onSent(const Zan::DeviceCommand &cmd);

private:
    bool end();

    QPointer<DeviceCommunicator> m_communicator;
    QList<DeviceCommand> m_pending;
    int m_cmdTimeout_ms = DeviceCommand::DefaultTimeout_ms;
    State m_state = Init;
    double m_progress = 0;
    DeviceError m_lastError;
    std::optional<FailureReason> m_failure;
    bool m_failScheduled = false;
};

} // namespace Zan
