#pragma once

#include "zan/protocol/basicheader.h"
#include "zan/protocol/devicecommunicator.h"
#include "zan/protocol/responseheader.h"

#include "v2answer.h"

#include <QHostAddress>
#include <QList>
#include <QTimer>

#include <functional>
#include <optional>

// A transport whose far end follows a script: each queued command is recorded and, on a later
// turn of the event loop, answered as the script says (with an optional progress report first),
// rejected with a device error, timed out, or left unanswered.
class ScriptedCommunicator : public Zan::DeviceCommunicator
{
    Q_OBJECT
public:
    struct Reply
    {
        enum Kind { Answer, Reject, TimeOut, Silent };
        Kind kind = Answer;
        QByteArray msgData;
        // Reported through cmdProgressed before the answer when 0 or more.
        double progress = -1;
        // The answer's data after its header (a preset image, a list).
        QByteArray data = {};
    };
    using Script = std::function<Reply(const Zan::DeviceCommand &)>;

    static Reply answer(QByteArray msgData = {}) { return {Reply::Answer, std::move(msgData), -1}; }

    // The answer header of a command in its protocol version: sequence number and component of the
    // command, the success or RES bit set, an error word for a rejection.
    static Zan::AbstractHeaderPtr answerHeader(const Zan::DeviceCommand &cmd, const Reply &reply)
    {
        if (cmd.header->protocolVersion() == Zan::AbstractHeader::V1) {
            QByteArray bytes = cmd.header->data().left(12);
            bytes.resize(12);
            bytes[2] = 0;
            bytes[3] = reply.kind == Reply::Reject ? char(0x20) : char(0x40);
            return Zan::AbstractHeaderPtr(new Zan::ResponseHeader(bytes));
        }
        if (reply.kind != Reply::Reject)
            return v2AnswerTo(cmd, reply.msgData);
        auto h = v2AnswerTo(cmd);
        h->setError(Zan::DeviceError(Zan::DeviceError::Busy));
        return h;
    }

    Script script;
    QList<Zan::DeviceCommand> queued;
    QList<Zan::DeviceCommand> cancelled;
    QHostAddress localIp{QStringLiteral("127.0.0.1")};

    // Commands of this version-2 message type (or every version-1 command for -1).
    QList<Zan::DeviceCommand> queuedOfType(int msgType) const
    {
        QList<Zan::DeviceCommand> list;
        for (const Zan::DeviceCommand &c : queued)
            if (msgType < 0 ? c.header->protocolVersion() == Zan::AbstractHeader::V1
                            : (c.header->protocolVersion() == Zan::AbstractHeader::V2 && c.header->msgType() == msgType))
                list << c;
        return list;
    }

public slots:
    void queueCmd(Zan::DeviceCommand cmd) override
    {
        queued << cmd;
        const Reply reply = script ? script(cmd) : Reply{Reply::Silent, {}, -1};
        QTimer::singleShot(0, this, [this, cmd, reply] {
            switch (reply.kind) {
            case Reply::Silent:
                return;
            case Reply::TimeOut:
                emit cmdTimedOut(cmd);
                return;
            case Reply::Answer:
            case Reply::Reject:
                if (reply.progress >= 0)
                    emit cmdProgressed(cmd, reply.progress);
                emit receivedResponse(cmd, answerHeader(cmd, reply), reply.data);
                return;
            }
        });
    }
    void cancelCmd(Zan::DeviceCommand cmd) override { cancelled << cmd; }
    QHostAddress localIpForIpAddr(QHostAddress) { return localIp; }
};
