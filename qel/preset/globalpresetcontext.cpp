/*
 * Answers reads of a few context addresses from the stored device identity and the model
 * configuration. Values are looked up at each read and not cached, so replacing the identity in
 * setDeviceSpecMini and signalling the change is all it takes to update them.
 */
#include "qel/preset/globalpresetcontext.h"

#include "zan/preset/modelconfigrepo.h"
#include "zan/preset/treetags.h"

namespace Qel {

namespace {

using namespace Zan::Tags;

const Zan::TIAddr &deviceTypeIdAddress()
{
    static const Zan::TIAddr address{ContextTag, DeviceTypeIdTag};
    return address;
}

const Zan::TIAddr &adcInAddress()
{
    static const Zan::TIAddr address{ContextTag, AdcInDbuTag};
    return address;
}

// The amplifier channel value an address names: (amp, channel, value tag), or nothing.
struct AmpChannelValue
{
    int amp = -1;
    int channel = -1;
    QString tag;
};

std::optional<AmpChannelValue> ampChannelValue(const Zan::TIAddr &address)
{
    // Exactly four levels are accepted: /context/amp-ref[0]/amp-channel[1]/extgain gives amp 0,
    // channel 1 and the extgain tag.
    if (address.level() != 4 || address.at(0).first != ContextTag || address.at(1).first != AmpRefTag
        || address.at(2).first != AmpChannelTag)
        return std::nullopt;
    const QString &tag = address.at(3).first;
    if (tag != ExtGainTag && tag != DacOutDbuTag)
        return std::nullopt;
    return AmpChannelValue{address.at(1).second, address.at(2).second, tag};
}

} // namespace

GlobalPresetContext::GlobalPresetContext(const Zan::ModelConfigRepo *modelConfig, QObject *parent)
    : Zan::PresetContext(parent), m_modelConfig(modelConfig)
{
}

GlobalPresetContext::~GlobalPresetContext() = default;

void GlobalPresetContext::setDeviceSpecMini(const Zan::DeviceSpecMini &spec)
{
    if (spec == m_spec)
        return;
    // Stored before the signals go out, so that a slot reading back gets the new values.
    m_spec = spec;
    emit valueChanged(deviceTypeIdAddress());
    emit valueChanged(adcInAddress());
    // One signal at the amp-ref level stands for all the channel values beneath it.
    emit valueChanged(Zan::TIAddr{ContextTag, AmpRefTag});
}

QVariant GlobalPresetContext::readValue(const Zan::TIAddr &address) const
{
    // Answered before the check below because the device type needs no model configuration.
    if (address == deviceTypeIdAddress())
        return int(m_spec.deviceTypeId.value());
    if (!m_modelConfig)
        return {};
    if (address == adcInAddress()) {
        const std::optional<double> level = m_modelConfig->adcIn_dBu(m_spec);
        // An unknown level becomes an invalid QVariant, which hasAddress reports as absent; a
        // known level of 0 stays valid.
        return level ? QVariant(*level) : QVariant();
    }
    if (const auto value = ampChannelValue(address)) {
        const auto channel = m_modelConfig->ampChannel(m_spec, value->amp, value->channel);
        if (!channel)
            return {};
        return value->tag == ExtGainTag ? channel->extGainDb : channel->dacOutDbu;
    }
    return {};
}

bool GlobalPresetContext::hasAddress(const Zan::TIAddr &address) const
{
    return address == deviceTypeIdAddress() || readValue(address).isValid();
}

} // namespace Qel
