// DeviceSyncer's mute values from presets: a device with preset access holds its mutes in its live
// preset, so a mute control's value there is derived from the preset and written into it.

#include "qel/cuscon/devicesyncer_p.h"
#include "qel/cuscon/presetmutes.h"

#include "qel/logging.h"
#include "qel/preset/mutestates.h"
#include "zan/devices/device.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"

namespace Qel::Cus {

namespace {

// Mute values are derived here in two steps: patchValueFromPreset joins the channels a control has
// on one device, and updateScheduledAbsValues joins the devices' results into the controller's own
// value. Both use muteAggregate, where one PartiallyMuted decides at once, Muted together with
// NotMuted gives PartiallyMuted, and NoState entries carry no weight: {Muted, NoState} gives
// Muted, an empty list NoState. Preset signals hooked up by connectDevicePreset start the same
// path through updateAbsValuesForDevice. In the other direction, patchValueOnPreset writes the
// controller's value to each connected channel.
Zan::CusConMuteValue muteAggregate(const QList<Zan::CusConMuteValue> &values)
{
    bool anyMuted = false;
    bool anyNotMuted = false;
    for (Zan::CusConMuteValue v : values) {
        if (v == Zan::CusConMuteValue::PartiallyMuted)
            return v;
        anyMuted |= v == Zan::CusConMuteValue::Muted;
        anyNotMuted |= v == Zan::CusConMuteValue::NotMuted;
    }
    if (anyMuted && anyNotMuted)
        return Zan::CusConMuteValue::PartiallyMuted;
    if (anyMuted)
        return Zan::CusConMuteValue::Muted;
    if (anyNotMuted)
        return Zan::CusConMuteValue::NotMuted;
    return Zan::CusConMuteValue::NoState;
}

} // namespace

Zan::DPreset *DeviceSyncerPrivate::presetForDevice(const Zan::Device *device) const
{
    return presetKeepingMutes(m_deviceManager, device);
}

void DeviceSyncerPrivate::connectDevicePreset(Zan::Device *device)
{
    Zan::DPreset *preset = presetForDevice(device);
    if (!preset) {
        qCWarning(lcCusCon).noquote() << "Can't connect preset for" << device->technicalName();
        return;
    }
    // Every definition read connects anew; one reaction per change is enough.
    disconnectDevicePreset(device);
    // Taken only after disconnectDevicePreset, which removes the hash entry; a reference obtained
    // earlier would dangle.
    QVector<QMetaObject::Connection> &connections = m_presetConnections[device];
    connections << QObject::connect(preset, &Zan::DPreset::presetChanged, q,
                                    [this, device] { updateAbsValuesForDevice(device); });
    connections << QObject::connect(preset, &Zan::DPreset::structureChanged, q,
                                    [this, device](const Zan::TIAddr &parent, Zan::ChangeType, const Zan::TIAddr &) {
                                        // Only changes directly below the device node count;
                                        // structure changes deeper in the tree are ignored.
                                        if (parent == Zan::TIAddr{Zan::DeviceTag})
                                            updateAbsValuesForDevice(device);
                                    });
    connections << QObject::connect(preset, &Zan::DPreset::valueChanged, q,
                                    [this, device](const Zan::TIAddr &address) {
                                        // An empty address has no last element to look at.
                                        if (address.isEmpty())
                                            return;
                                        const QString &tag = address.last().first;
                                        // The innermost tag decides. Input references count as
                                        // well as mutes, so a change to either has the device's
                                        // mute values derived again.
                                        if (tag == Zan::MuteTag || tag == Zan::InputRefTag)
                                            updateAbsValuesForDevice(device);
                                    });
}

// take() empties the device's entry while handing out the handles, so a second call, or one for a
// device that was never connected, finds nothing to do. The pointer serves only as a key.
void DeviceSyncerPrivate::disconnectDevicePreset(const Zan::Device *device)
{
    // Kept per device: the device may be gone, and with it the device manager's way to its preset.
    for (const QMetaObject::Connection &connection : m_presetConnections.take(device))
        QObject::disconnect(connection);
}

void DeviceSyncerPrivate::patchValueOnPreset(int pos)
{
    // The position must exist in m_values, as it is read before the range check below, which
    // covers the definition's controls. Only Muted and NotMuted can be written, because a channel
    // is given a plain on or off.
    const Zan::CusConMuteValue mute = muteValueOf(m_values.ctlValues.at(pos).value);
    if (mute == Zan::CusConMuteValue::PartiallyMuted || mute == Zan::CusConMuteValue::NoState) {
        qCWarning(lcCusCon) << "Trying to patch non-standard mute value" << mute;
        return;
    }
    if (pos >= int(m_definition.controls.size()))
        return;
    const bool muted = mute == Zan::CusConMuteValue::Muted;
    for (const Zan::CusConConnection &connection : m_definition.controls[std::size_t(pos)].connections) {
        const Zan::Device *device = deviceForUid(connection.deviceUniqueId);
        // A connection whose device is not held here, or has no preset access, is passed over and
        // the remaining ones are still written.
        Zan::DPreset *preset = device ? presetForDevice(device) : nullptr;
        if (preset)
            writeChannelMute(preset, connection.address, muted);
    }
}

// Replaces the value with the joint mute state of the control's channels on this one device. Two
// channels, one with all outputs muted and one with none, give Muted and NotMuted, hence
// PartiallyMuted. A control without a connection to the device ends up as NoState, which later has
// no influence on the total over all devices.
void DeviceSyncerPrivate::patchValueFromPreset(Zan::CusConValue &value, const Zan::Device *device,
                                               const Zan::CusConCtlDefinition &ctl) const
{
    const Zan::DPreset *preset = presetForDevice(device);
    if (!preset) {
        qCWarning(lcCusCon).noquote() << "Can't patch cuscon" << device->technicalName()
                                      << " - no preset access implemented for this type";
        return;
    }
    QList<Zan::CusConMuteValue> entries;
    for (const Zan::CusConConnection &connection : ctl.connections) {
        if (connection.deviceUniqueId != device->uniqueId())
            continue;
        if (!preset->hasAddress(connection.address)) {
            entries << Zan::CusConMuteValue::NoState;
            continue;
        }
        const Amp2::MuteStates states = Amp2::muteStatesForChannel(preset, connection.address);
        // Checked first, so that a channel without outputs counts as NoState and not as muted or
        // unmuted.
        if (states.outputMuted.isEmpty())
            entries << Zan::CusConMuteValue::NoState;
        else if (states.areAllOutputsMuted())
            entries << Zan::CusConMuteValue::Muted;
        else if (states.outputMuted.contains(char(1)))
            entries << Zan::CusConMuteValue::PartiallyMuted;
        else
            entries << Zan::CusConMuteValue::NotMuted;
    }
    value.value = QVariant::fromValue(muteAggregate(entries));
}

void DeviceSyncerPrivate::patchAbsValuesFromPreset(Zan::CusConValues &values, const Zan::Device *device) const
{
    // Values and definition may differ in length, so the loop stops at the shorter of the two.
    for (int pos = 0; pos < values.ctlValues.size() && pos < int(m_definition.controls.size()); ++pos)
        if (values.ctlValues.at(pos).type == Zan::CusConCtlType::Mute)
            patchValueFromPreset(values.ctlValues[pos], device, m_definition.controls[std::size_t(pos)]);
}

void DeviceSyncerPrivate::updateScheduledAbsValues()
{
    bool changed = false;
    for (std::size_t b = 0; b < m_definition.controls.size(); ++b) {
        if (m_definition.controls[b].type != Zan::CusConCtlType::Mute)
            continue;
        const int pos = int(b);
        // An edit not yet sent wins over what the devices held before it.
        if (m_dirtyPoss.contains(pos) || m_deferredPoss.contains(pos))
            continue;
        QList<Zan::CusConMuteValue> states;
        // Devices whose value list is too short for this position are left out of the aggregate.
        for (const Zan::CusConValues &onDevice : m_valuesOnDevice)
            if (pos < onDevice.ctlValues.size())
                states << muteValueOf(onDevice.ctlValues.at(pos).value);
        const Zan::CusConMuteValue aggregate = muteAggregate(states);
        // Writing only real differences keeps valuesLoaded quiet when a preset change leaves every
        // aggregate as it was; several changed controls still cause a single signal.
        if (pos < m_values.ctlValues.size() && muteValueOf(m_values.ctlValues.at(pos).value) != aggregate) {
            m_values.ctlValues[pos].value = QVariant::fromValue(aggregate);
            changed = true;
        }
    }
    if (changed)
        emit q->valuesLoaded();
}

void DeviceSyncerPrivate::updateAbsValuesForDevice(Zan::Device *device)
{
    // The comparison relies on the declared order of ValueState: everything up to Syncing means
    // that no settled values are at hand. The contains() check matters because operator[] below
    // would otherwise create an empty entry for the device.
    if (!isDefintionCompleteOnDevice(device) || m_interest <= 0 || valueStateForDevice(device) <= ValueState::Syncing
        || !m_valuesOnDevice.contains(device))
        return;
    patchAbsValuesFromPreset(m_valuesOnDevice[device], device);
    updateScheduledAbsValues();
}

} // namespace Qel::Cus
