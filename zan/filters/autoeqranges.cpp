/*
 * Checks auto-EQ settings against their permitted ranges and choices, and words the refusal shown
 * to the user. The refusal functions share one convention: an empty string means accepted,
 * anything else is the translated reason. The check of a whole configuration goes through the
 * choices, the plain numbers, the band count and then each band, and stops at the first refusal.
 * Limits and units come from autoEqRange, so the test, the clamping and the message agree.
 */
#include "zan/filters/autoeqranges.h"

#include "zan/filters/autoeqconfig.h"

#include <QCoreApplication>

#include <cmath>

namespace Zan {

namespace {

// One translation context for all texts here; under another name the lookups would miss their
// translations and return the source text.
QString tr(const char *text) { return QCoreApplication::translate("Zan::AutoEqRanges", text); }

// What the user calls the value; %1 is the band's number.
QString valueName(AutoEqValue value, int band)
{
    switch (value) {
    case AutoEqValue::LowCutOffFreq:
        return tr("The HP frequency");
    case AutoEqValue::HighCutOffFreq:
        return tr("The LP frequency");
    case AutoEqValue::Slope:
        return tr("The slope");
    case AutoEqValue::Smoothing:
        return tr("The smoothing (1/N octave)");
    case AutoEqValue::MaxBoost:
        return tr("The maximum boost");
    case AutoEqValue::BandFreq:
        return tr("The frequency of EQ band %1").arg(band);
    case AutoEqValue::BandGain:
        return tr("The gain of EQ band %1").arg(band);
    case AutoEqValue::BandQuality:
        return tr("The quality of EQ band %1").arg(band);
    }
    // Reached only by a value outside the cases above. With no default label, compilers can warn
    // about an enumerator that has no name yet.
    return {};
}

QString withUnit(const QString &number, const char *unit)
{
    // Reads the first character, so unit must not be null; a value without a unit passes an empty
    // string.
    return *unit ? number + QLatin1Char(' ') + QLatin1String(unit) : number;
}

QString choiceRefusal(const QString &name, int value, const QString &choices)
{
    // The three arguments are replaced in one pass, so a percent sign inside a name or choice text
    // is not taken for a placeholder.
    return tr("%1 cannot be %2: it takes %3.").arg(name, QString::number(value), choices);
}

QString characteristicRefusal(const QString &name, int value)
{
    // Relies on the characteristics being numbered without gaps between these two. The text below
    // spells out the same limits and has to change with them.
    if (value >= CharCritical && value <= CharLinkwitzRiley)
        return {};
    return choiceRefusal(name, value, tr("0 (Critical) to 3 (Linkwitz-Riley)"));
}

QString orderRefusal(const QString &name, int value)
{
    if (value == 2 || value == 4 || value == 6 || value == 8)
        return {};
    return choiceRefusal(name, value, tr("2, 4, 6 or 8"));
}

} // namespace

bool isInAutoEqRange(AutoEqValue value, double number)
{
    const AutoEqRange range = autoEqRange(value);
    // Both limits belong to the range.
    return std::isfinite(number) && number >= range.min && number <= range.max;
}

double clampedToAutoEqRange(AutoEqValue value, double number)
{
    const AutoEqRange range = autoEqRange(value);
    // NaN has no nearest limit and becomes the minimum, while an infinity goes to the limit on its
    // side.
    if (std::isnan(number))
        return range.min;
    return std::fmin(std::fmax(number, range.min), range.max);
}

QString autoEqRangeRefusal(AutoEqValue value, double number, int band)
{
    // Only words the refusal: the number is not tested again, so callers check it with
    // isInAutoEqRange first.
    const AutoEqRange range = autoEqRange(value);
    const QString name = valueName(value, band);
    const QString limits = tr("between %1 and %2").arg(QString::number(range.min), withUnit(QString::number(range.max), range.unit));
    if (std::isnan(number))
        return tr("%1 is not a number: it must lie %2.").arg(name, limits);
    // Twelve digits keep a value just outside a limit apart from it: 20000.01 would print as 20000
    // with the default six.
    return tr("%1 cannot be %2: it must lie %3.").arg(name, withUnit(QString::number(number, 'g', 12), range.unit), limits);
}

QString autoEqBandRefusal(const BiquadParam &band, int bandNumber)
{
    // The type is checked before the numbers, so a band with several bad values is refused for its
    // type first, then for frequency, gain and quality in that order.
    if (band.type < FirstEqType || band.type > LastEqType)
        return choiceRefusal(tr("The type of EQ band %1").arg(bandNumber), band.type,
                             tr("%1 to %2").arg(FirstEqType).arg(LastEqType));
    const struct
    {
        AutoEqValue value;
        double number;
    } numbers[] = {{AutoEqValue::BandFreq, band.freq}, {AutoEqValue::BandGain, band.gain}, {AutoEqValue::BandQuality, band.q}};
    for (const auto &n : numbers) {
        if (!isInAutoEqRange(n.value, n.number))
            return autoEqRangeRefusal(n.value, n.number, bandNumber);
    }
    return {};
}

QString autoEqConfigRefusal(const AutoEqConfig &config, int maxBands)
{
    // All four texts are built before the loop looks at the first, and the order of the list
    // decides which one is reported.
    for (const QString &refusal :
         {characteristicRefusal(tr("The HP characteristic"), config.lowCutOffFilterChar),
          orderRefusal(tr("The HP order"), config.lowCutOffOrder),
          characteristicRefusal(tr("The LP characteristic"), config.highCutOffFilterChar),
          orderRefusal(tr("The LP order"), config.highCutOffOrder)}) {
        if (!refusal.isEmpty())
            return refusal;
    }
    const struct
    {
        AutoEqValue value;
        double number;
    } numbers[] = {
        {AutoEqValue::LowCutOffFreq, config.lowCutOffFreq}, {AutoEqValue::HighCutOffFreq, config.highCutOffFreq},
        {AutoEqValue::Slope, config.slopeDbOctave},         {AutoEqValue::Smoothing, config.logSmoothBWOctFraction},
        {AutoEqValue::MaxBoost, config.maxBoost_dB},
    };
    for (const auto &n : numbers) {
        if (!isInAutoEqRange(n.value, n.number))
            return autoEqRangeRefusal(n.value, n.number);
    }
    // Comes before the bands themselves, so a configuration with too many is refused for the count
    // even if one of them is also out of range.
    if (config.biquads.size() > maxBands)
        return tr("There are %1 EQ bands: a subsystem holds at most %2.").arg(config.biquads.size()).arg(maxBands);
    for (int i = 0; i < config.biquads.size(); ++i) {
        // Only the parameters are passed on, not the active flag, so a switched-off band must be
        // in range too. Messages count bands from 1, hence i + 1.
        const QString refusal = autoEqBandRefusal(config.biquads.at(i).first, i + 1);
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

} // namespace Zan
