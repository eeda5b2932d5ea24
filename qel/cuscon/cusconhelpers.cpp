/*
 * Turns controller values, device ids and channel addresses into display text, and supplies
 * default EQ bands and the channels offered for a device. Value text is built in two layers:
 * valueText formats by type, and cusConValueToDisplayString adds the bypass brackets. Nothing here
 * keeps state, so the functions can be called in any order.
 */
#include "qel/cuscon/cusconhelpers.h"

#include "qel/devicetypeids.h"
#include "qel/preset/bqparamexttodisplaystring.h"
#include "qel/preset/dcruniversal.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/devices/device.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

namespace Qel::Cus {

namespace {

constexpr int NInputs = 4;

QString tr(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// Two significant digits, halves away from zero; dividing by an exact power of ten keeps 1000 exact.
double roundToTwoDigits(double f)
{
    // For 166.8 the logarithm rounds up to 3, the exponent is -1, and 16.68 becomes 17, then 170.
    // The input must be above zero, or the logarithm is not finite.
    const int exponent = 2 - int(std::ceil(std::log10(f)));
    if (exponent >= 0) {
        const double scale = std::pow(10.0, exponent);
        return std::round(f * scale) / scale;
    }
    const double scale = std::pow(10.0, -exponent);
    return std::round(f / scale) * scale;
}

QString muteText(const QVariant &value)
{
    // Files hold a bool; a partial mute reads as on, an unknown state as off.
    if (value.userType() == QMetaType::Bool)
        return value.toBool() ? tr("Mute On") : tr("Mute Off");
    const auto mute = value.value<Zan::CusConMuteValue>();
    const bool on = mute == Zan::CusConMuteValue::Muted || mute == Zan::CusConMuteValue::PartiallyMuted;
    return on ? tr("Mute On") : tr("Mute Off");
}

QString valueText(const Zan::CusConValue &value)
{
    switch (value.type) {
    case Zan::CusConCtlType::Gain: {
        // The pair holds the mute flag and the level in dB; a muted gain still shows its level.
        const auto gain = value.value.value<QPair<bool, double>>();
        const QString text = tr("%1 dB").arg(gain.second, 0, 'f', 1);
        return gain.first ? tr("Mute (%1)").arg(text) : text;
    }
    case Zan::CusConCtlType::Delay:
        return tr("%1 smp (192 kHz)").arg(qRound64(value.value.toDouble()));
    case Zan::CusConCtlType::Mute:
        return muteText(value.value);
    case Zan::CusConCtlType::EqParametric: {
        QStringList lines;
        const auto eq = value.value.value<Zan::CusConEqValue>();
        // Without a band list the text stays empty.
        if (eq.bands)
            for (const auto &band : *eq.bands)
                lines << bqParamExtToDisplayString({band.first, band.second});
        return lines.join(QLatin1Char('\n'));
    }
    default:
        return QStringLiteral("?");
    }
}

int nOutputsForCusCon(Zan::DeviceTypeId dti)
{
    // Tested before the family, so this type gets 4 outputs even if the family test would accept
    // it too.
    if (dti == Dti::JovModule154)
        return 4;
    if (DCRUniversal::isJovHardware(dti))
        return 6;
    return 0;
}

} // namespace

Zan::CusConEqValue buildDefaultEq(int n)
{
    auto bands = std::make_unique<Zan::CusConEqValue::Bands>();
    for (int i = 0; i < n; ++i) {
        // The position runs from 0 to 1 over the bands. A single band would divide 0 by 0, so it
        // takes the middle: 10^3 = 1000 Hz. With n = 10, band 1 lies at 10^2.22, rounded to 170
        // Hz.
        const double t = n == 1 ? 0.5 : double(i) / (n - 1);
        const double freqHz = roundToTwoDigits(std::pow(10.0, 2.0 + 2.0 * t));
        bands->push_back({Zan::BiquadParam{freqHz, Zan::EqBell, 0.7, 0.0}, true});
    }
    return Zan::CusConEqValue(std::move(bands));
}

QString cusConValueToDisplayString(const Zan::CusConValue &value)
{
    const QString text = valueText(value);
    return value.isBypass ? tr("Bypass [") + text + QStringLiteral("]") : text;
}

QString deviceNameOrId(const Zan::Device *device, Zan::DeviceUniqueId uniqueId)
{
    if (device)
        return device->name();
    return tr("ID 0x%1 (not found)").arg(uniqueId.value(), 8, 16, QLatin1Char('0'));
}

QList<Zan::TIAddr> channelsSupportedByDevice(const Zan::Device *device, Zan::CusConCtlType /*type*/)
{
    QList<Zan::TIAddr> channels;
    // Without a device not even the inputs are listed; a device of an unlisted family gets its
    // inputs but no outputs.
    if (!device)
        return channels;
    for (int i = 0; i < NInputs; ++i)
        channels << Zan::inputItemAddress(i);
    const int nOutputs = nOutputsForCusCon(device->typeId());
    for (int j = 0; j < nOutputs; ++j)
        channels << Zan::outputItemAddress(j);
    return channels;
}

QString addrToDisplayString(const Zan::TIAddr &address)
{
    // The second step of a two-level address holds the channel tag and a zero-based index, shown
    // one higher. Other tags fall through to the address text.
    if (address.level() == 2) {
        const Zan::TIAddr::Step &channel = address.at(1);
        if (channel.first == Zan::OutputTag)
            return tr("Output %1").arg(channel.second + 1);
        if (channel.first == Zan::InputTag)
            return tr("Input %1").arg(channel.second + 1);
    }
    return address.toString();
}

} // namespace Qel::Cus
