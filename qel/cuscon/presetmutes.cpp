#include "qel/cuscon/presetmutes.h"

#include "qel/preset/logicalchannels.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"

#include <QVariant>

namespace Qel::Cus {

Zan::CusConMuteValue muteValueOf(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<Zan::CusConMuteValue>())
        return value.value<Zan::CusConMuteValue>();
    if (value.userType() == QMetaType::Bool)
        return value.toBool() ? Zan::CusConMuteValue::Muted : Zan::CusConMuteValue::NotMuted;
    return Zan::CusConMuteValue::NotMuted;
}

Zan::DPreset *presetKeepingMutes(const DeviceManager *devices, const Zan::Device *device)
{
    if (!devices)
        return nullptr;
    const auto *manager = qobject_cast<const SyncManagerAmp2 *>(devices->syncerForDevice(device));
    return manager ? manager->preset() : nullptr;
}

void writeChannelMute(Zan::DPreset *preset, const Zan::TIAddr &channel, bool muted)
{
    for (const Zan::TIAddr &output : Amp2::outputMapForLogicalChannel(preset, channel))
        preset->writeValue(output.child(Zan::MuteTag), muted, false);
}

} // namespace Qel::Cus
