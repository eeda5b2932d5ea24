/*
 * Converts a stored sample count to seconds with the preset's own sample rate, then to the unit
 * asked for, and gives speaker channel categories a short display name. Seconds are the common
 * middle step, so the delay units need no conversions between one another.
 */
#include "qel/preset/readdelay.h"

#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/tiaddr.h"
#include "zan/response/speedofsound.h"

namespace Qel {

namespace {

constexpr double TemperatureC = 20.0;

// At 48000 Hz a delay of 0.01 s comes out as 10 in Milliseconds and 480 in Samples.
double fromSeconds(double seconds, Zan::DelayUnit unit, double sampleRateHz)
{
    const double c = Zan::speedOfSound(TemperatureC);
    switch (unit) {
    case Zan::DelayUnit::Seconds: return seconds;
    case Zan::DelayUnit::Milliseconds: return seconds * 1000.0;
    case Zan::DelayUnit::Metres: return seconds * c;
    case Zan::DelayUnit::Feet: return seconds * c / Zan::MetresPerFoot;
    case Zan::DelayUnit::Samples: return seconds * sampleRateHz;
    case Zan::DelayUnit::Millimetres: return seconds * c * 1000.0;
    }
    // An integer cast to DelayUnit can match no case; throwing keeps it from passing as a delay.
    throw Zan::UnknownDelayUnit(QStringLiteral("Unknown delay unit %1").arg(static_cast<int>(unit)));
}

} // namespace

double readDelay(const Zan::DPreset *preset, const Zan::TIAddr &address, Zan::DelayUnit unit)
{
    const double sampleRateHz = Zan::readSamplerate(preset);
    const double samples = preset->readValue(address).toDouble();
    const Zan::DelayTime delay =
        Zan::DelayTime::fromValue(samples, Zan::DelayUnit::Samples, sampleRateHz, TemperatureC);
    return fromSeconds(delay.seconds, unit, sampleRateHz);
}

QString speakerChannelCategoryNameShort(Zan::SpeakerChannelCategory category)
{
    const int value = int(category);
    // The signed value is tested before the cast to size_t, which would turn -1 into a huge index;
    // -1 yields "category 0xffffffff".
    if (value < 0 || value >= int(Zan::SpeakerChannelCategoryTexts.size()))
        return QStringLiteral("category 0x%1").arg(uint(value), 0, 16);
    return QString::fromLatin1(Zan::SpeakerChannelCategoryTexts[std::size_t(value)]);
}

} // namespace Qel
