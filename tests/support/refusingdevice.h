#pragma once

// Virtual devices that refuse chosen commands with a device error, as a busy or faulty device would,
// and count what they were sent; everything else they answer as usual.

#include "support/jovdevicefixture.h"
#include "support/virtualamp2.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/preset/logicalchannels.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/devices/mockdeviceerror.h"
#include "zan/preset/devicespecmini.h"
#include "zan/protocol/devicecommand.h"

#include <QList>
#include <QMap>

template <class Base>
class RefusingDevice : public Base
{
public:
    using Base::Base;

    struct Refusal
    {
        Zan::BasicHeader::MsgType type;
        // Which command of that type (0 the first) is refused.
        int occurrence;
        Zan::DeviceError::ErrCode code;
        // Counts only the writes of that type (reads of it pass), for devices the program also reads from.
        bool writesOnly = false;
    };

    QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray> executeCmd(const Zan::DeviceCommand &cmd) override
    {
        const Zan::BasicHeader header(cmd.header->data());
        const int seen = counts.value(header.msgTypeEnum(), 0);
        counts[header.msgTypeEnum()] = seen + 1;
        const bool write = !header.isFlagSet(Zan::BasicHeader::REQ);
        const int seenWrites = writeCounts.value(header.msgTypeEnum(), 0);
        if (write)
            writeCounts[header.msgTypeEnum()] = seenWrites + 1;
        const QByteArray data = header.msgData();
        if (header.msgTypeEnum() == Zan::BasicHeader::MsgPreset && !header.isFlagSet(Zan::BasicHeader::REQ)
            && data.size() >= 8)
            presetWrites.append(Zan::PresetInfoList::Index(quint8(data.at(6)), data.at(4) & 1, quint8(data.at(7))));
        for (const Refusal &r : refusals) {
            const bool matches = r.writesOnly ? write && r.occurrence == seenWrites : r.occurrence == seen;
            if (r.type == header.msgTypeEnum() && matches)
                throw Zan::MockDeviceError(r.code);
        }
        return Base::executeCmd(cmd);
    }

    QList<Refusal> refusals;
    QMap<Zan::BasicHeader::MsgType, int> counts;
    QMap<Zan::BasicHeader::MsgType, int> writeCounts;
    // Slots of the preset writes, in order.
    QList<Zan::PresetInfoList::Index> presetWrites;
};

using RefusingJovDevice = RefusingDevice<Qel::JovMockDevice>;
using RefusingAmp2Device = RefusingDevice<Qel::Amp2MockDevice>;

// A device of the fixture's record with the empty developer preset live.
inline std::unique_ptr<RefusingJovDevice> refusingJovDevice(const Zan::tDeviceData &record = JovDeviceFixture::record())
{
    const Qel::DCRUniversal *repo = projectTestRepository();
    auto made = std::make_unique<RefusingJovDevice>(Zan::DeviceData(record), repo, Zan::DeviceUniqueId(0xFFFF0000));
    const std::unique_ptr<Zan::DPreset> live(repo->createEmptyPreset(6500));
    made->setLivePreset(live.get());
    return made;
}

// A logical-channel amplifier with its empty global preset live.
inline std::unique_ptr<RefusingAmp2Device> refusingAmp2Device()
{
    return VirtualAmp2::makeAmplifier<RefusingAmp2Device>(projectTestRepository());
}
