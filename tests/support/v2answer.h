#pragma once

#include "zan/protocol/basicheader.h"
#include "zan/protocol/devicecommand.h"

#include <QByteArray>
#include <QSharedPointer>

#include <optional>

// A version-2 answer header: RES set, this unique id (the test device's own by default), this message data.
inline Zan::AbstractHeaderPtr v2Answer(const QByteArray &msgData = {}, Zan::DeviceUniqueId uid = Zan::UnknownDeviceUniqueId)
{
    auto h = QSharedPointer<Zan::BasicHeader>::create();
    h->setFlag(Zan::BasicHeader::RES, true);
    h->setUniqueId(uid.value());
    h->addByteArray(msgData);
    return h;
}

// The version-2 answer to a command: same message type, sequence number and component (unless
// another is given), RES set, this message data.
inline QSharedPointer<Zan::BasicHeader> v2AnswerTo(const Zan::DeviceCommand &cmd, const QByteArray &msgData = {},
                                                   std::optional<quint8> component = {})
{
    auto h = QSharedPointer<Zan::BasicHeader>::create();
    h->setMsgType(Zan::BasicHeader::MsgType(cmd.header->msgType()));
    h->setSeqNo(cmd.header->seqNo());
    h->setComponentId(component.value_or(cmd.header->componentId()));
    h->setFlag(Zan::BasicHeader::RES, true);
    h->addByteArray(msgData);
    return h;
}
