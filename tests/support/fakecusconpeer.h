#pragma once

#include "zan/binary/binaryconverter.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscon/tcusconinfo.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/cuscondef/tcusconinfowithname.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/deviceerror.h"

#include "support/testdevice.h"
#include "support/testrepository.h"

#include <QMap>
#include <QTimer>

#include <cstring>

// A device that keeps custom controllers the way a device does and answers their messages on the next turn
// of the event loop: list, definition share, values, value commands, erase. Busy answers and silence can be
// scripted per message type.
// No signals or slots of its own, so it needs no moc run (benchmarks include it as well).
class FakeCusConPeer : public Zan::DeviceCommunicator
{
public:
    struct Stored
    {
        Zan::tCusConInfo info;
        QByteArray share;
        QByteArray values; // with header, as the device sends them
    };

    explicit FakeCusConPeer(Zan::DeviceUniqueId uid) : FakeCusConPeer(uid, &testRepository()) {}
    // Values coded with the given repository (benchmarks have no test repository).
    FakeCusConPeer(Zan::DeviceUniqueId uid, const Zan::DeviceConfigRepo *repository) : m_uid(uid), m_converter(repository) {}

    QMap<QByteArray, Stored> controllers;
    // Per message type: how many of the next commands are answered BUSY, or left unanswered.
    QMap<int, int> busyAnswers;
    QMap<int, int> silentAnswers;
    // The error code of those rejections.
    Zan::DeviceError::ErrCode rejectionCode = Zan::DeviceError::Busy;
    // A component that reports its list without the last record (the components then disagree).
    int componentWithShortList = -1;
    // Every command received, in order.
    QList<Zan::DeviceCommand> received;

    int count(int msgType) const
    {
        int n = 0;
        for (const Zan::DeviceCommand &cmd : received)
            n += cmd.header->msgType() == msgType;
        return n;
    }

    Zan::CusConValues valuesOf(const QByteArray &id) const
    {
        return m_converter.buildCusConValuesFromBinaryPlusHeader(controllers.value(id).values).value_or(Zan::CusConValues{});
    }

    void queueCmd(Zan::DeviceCommand cmd) override
    {
        received << cmd;
        QTimer::singleShot(0, this, [this, cmd] { answer(cmd); });
    }
    void cancelCmd(Zan::DeviceCommand) override {}

private:
    static QByteArray idOf(const QByteArray &msgData)
    {
        Zan::tCusConInfo info;
        if (msgData.size() >= 2 + Zan::tCusConInfo::Size)
            std::memcpy(info.bytes, msgData.constData() + 2, Zan::tCusConInfo::Size);
        return info.id();
    }

    void reply(const Zan::DeviceCommand &cmd, const QByteArray &data, const Zan::DeviceError &error = {})
    {
        auto h = QSharedPointer<Zan::BasicHeader>::create();
        h->setMsgType(Zan::BasicHeader::MsgType(cmd.header->msgType()));
        h->setSeqNo(cmd.header->seqNo());
        h->setComponentId(cmd.header->componentId());
        h->setUniqueId(m_uid.value());
        h->setFlag(Zan::BasicHeader::RES, true);
        if (error.isError())
            h->setError(error);
        emit receivedResponse(cmd, h, data);
    }

    void answer(const Zan::DeviceCommand &cmd)
    {
        const int type = cmd.header->msgType();
        if (silentAnswers.value(type) > 0) {
            --silentAnswers[type];
            emit cmdTimedOut(cmd);
            return;
        }
        if (busyAnswers.value(type) > 0) {
            --busyAnswers[type];
            reply(cmd, {}, Zan::DeviceError(rejectionCode));
            return;
        }
        // A command with payload carries the payload's size in front of its message data.
        QByteArray msg = cmd.header->msgData();
        if (cmd.header->isFlagSet(Zan::BasicHeader::BLS))
            msg.remove(0, 4);
        switch (type) {
        case Zan::BasicHeader::MsgPresetList: {
            QByteArray data("\x02\0\0\0", 4);
            for (const Stored &s : controllers)
                data += Zan::tCusConInfoWithName(s.info, nameOf(s)).toByteArray();
            if (cmd.header->componentId() == componentWithShortList && data.size() > 4)
                data.chop(Zan::tCusConInfoWithName::Size);
            reply(cmd, data);
            return;
        }
        case Zan::BasicHeader::MsgCusConDefinition:
            if (cmd.payload.isEmpty()) {
                reply(cmd, controllers.value(idOf(msg)).share);
            } else {
                Zan::tCusConInfo info;
                std::memcpy(info.bytes, msg.constData() + 2, Zan::tCusConInfo::Size);
                Stored &s = controllers[info.id()];
                s.info = info;
                s.share = cmd.payload;
                reply(cmd, {});
            }
            return;
        case Zan::BasicHeader::MsgCusConValues:
            if (quint8(msg.at(0)) == 1) {
                controllers[idOf(msg)].values = cmd.payload;
                reply(cmd, {});
            } else {
                reply(cmd, controllers.value(idOf(msg)).values);
            }
            return;
        case Zan::BasicHeader::MsgCusConValue:
            applyValueCmd(msg);
            reply(cmd, {});
            return;
        case Zan::BasicHeader::MsgEraseCusCon:
            controllers.remove(idOf(msg));
            reply(cmd, {});
            return;
        default:
            reply(cmd, {});
        }
    }

    static QByteArray nameOf(const Stored &s)
    {
        // The trailer of the share holds the name: 32 bytes before the 4 colour bytes.
        const QByteArray field = s.share.size() >= 36 ? s.share.mid(s.share.size() - 36, 32) : QByteArray();
        const int nul = field.indexOf('\0');
        return nul < 0 ? field : field.left(nul);
    }

    void applyValueCmd(const QByteArray &msg)
    {
        const QByteArray idField = msg.mid(2, 23);
        const int nul = idField.indexOf('\0');
        const QByteArray id = nul < 0 ? idField : idField.left(nul);
        if (!controllers.contains(id))
            return;
        Zan::CusConValues values = valuesOf(id);
        const int pos = quint8(msg.at(25));
        QByteArray valueBytes = msg.mid(27);
        if (pos == 0xFF) {
            values.isBypass = !valueBytes.isEmpty() && valueBytes.at(0) != 0;
        } else if (pos < values.ctlValues.size()) {
            auto type = Zan::CusConCtlType(quint8(msg.at(26)));
            auto value = m_converter.trySplitOffSingleCusConValue(valueBytes, type, 6502);
            if (!value)
                return;
            values.ctlValues[pos].value = *value;
            values.ctlValues[pos].isBypass = quint8(msg.at(0)) & 1;
        }
        controllers[id].values = m_converter.convertCusConValuesToBinaryPlusHeader(values);
    }

    Zan::DeviceUniqueId m_uid;
    Zan::BinaryConverter m_converter;
};

// Holds the peer of a fake device; a base listed before the device's own, so the peer is made first and goes
// last, after everything the device keeps running (requests, connection pulser) is gone.
struct FakeCusConPeerHolder
{
    explicit FakeCusConPeerHolder(Zan::DeviceUniqueId uniqueId) : peer(uniqueId) {}
    FakeCusConPeer peer;
};

// A device of the test repository's family with custom-controller support, answered by its own peer.
class FakeCusConDevice : public FakeCusConPeerHolder, public TestDevice
{
public:
    FakeCusConDevice(Zan::DeviceUniqueId uniqueId, Zan::DeviceTypeId typeId = Zan::DeviceTypeId(176))
        : FakeCusConPeerHolder(uniqueId)
        , TestDevice(&peer)
        , m_converter(&testRepository())
    {
        uid = uniqueId;
        data = Zan::DeviceData(Zan::tDeviceData{});
        data.data().typeId = typeId;
        data.setName(QStringLiteral("Amp%1").arg(uniqueId.value()));
        setBinaryConverter(&m_converter);
    }

    void setOnline(bool online)
    {
        status = QBitArray(1, online);
        emit onlineStateChanged(this);
    }

private:
    Zan::BinaryConverter m_converter;
};

// Puts the controller on the device with these values (its neutral ones by default), as a submission would.
inline void install(FakeCusConDevice &device, const Zan::CusConDefinition &def, const Zan::CusConValues &values)
{
    FakeCusConPeer::Stored stored;
    stored.info = def.infoStruct();
    stored.share = def.dataForDevice(device.uid, *device.binaryConverter());
    stored.values = device.binaryConverter()->convertCusConValuesToBinaryPlusHeader(values);
    device.peer.controllers.insert(def.id(), stored);
}

inline void install(FakeCusConDevice &device, const Zan::CusConDefinition &def)
{
    install(device, def, def.buildZeroValues());
}
