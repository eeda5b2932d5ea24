#pragma once

// Version-2 commands as a device manager sends them to a virtual device, and the device's answers.

#include "zan/devices/mockdevice.h"
#include "zan/devices/mockdeviceerror.h"
#include "zan/protocol/basicheader.h"
#include "zan/common/exception.h"
#include "zan/protocol/devicecommand.h"

#include <QByteArray>

#include <functional>

namespace MockCommands {

// A request of that type: REQ set for a read, the message data after the header, and a payload that
// moves by block transfer (BLS and the block-size field as the command factory sets them).
inline Zan::DeviceCommand command(Zan::BasicHeader::MsgType type, bool read, const QByteArray &msgData,
                                  const QByteArray &payload = QByteArray())
{
    Zan::BasicHeader header;
    header.setMsgType(type);
    header.setFlag(Zan::BasicHeader::EXP, true);
    header.setFlag(Zan::BasicHeader::REQ, read);
    header.setSeqNo(7);
    header.addByteArray(msgData);
    if (!payload.isEmpty()) {
        header.setFlag(Zan::BasicHeader::BLS, true);
        header.insertBlockSize(payload.size());
    }
    return Zan::DeviceCommand(Zan::ConnectionInfo(), QSharedPointer<Zan::BasicHeader>::create(header), payload);
}

// The generic word of slot-addressed messages: CRT flags, one more byte, position, bank.
inline QByteArray word(quint8 flags, quint8 second, quint8 position, quint8 bank)
{
    QByteArray w(4, '\0');
    w[0] = char(flags);
    w[1] = char(second);
    w[2] = char(position);
    w[3] = char(bank);
    return w;
}

struct Answer
{
    Zan::BasicHeader header;
    QByteArray payload;
};

inline Answer answer(Zan::MockDevice &device, const Zan::DeviceCommand &cmd)
{
    const auto result = device.executeCmd(cmd);
    return {Zan::BasicHeader(result.first->data()), result.second};
}

// The code a refused command is answered with: the device error's, 5 for another error of ours,
// 0 when the device answered.
inline int refusal(const std::function<void()> &run)
{
    try {
        run();
    } catch (const Zan::MockDeviceError &e) {
        return int(e.error().code());
    } catch (const Zan::Exception &) {
        return 5;
    }
    return 0;
}

inline int refusal(Zan::MockDevice &device, const Zan::DeviceCommand &cmd)
{
    return refusal([&] { device.executeCmd(cmd); });
}

} // namespace MockCommands
