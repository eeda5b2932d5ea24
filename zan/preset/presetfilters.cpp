/*
 * Turns the children of preset items into filters and filter settings, and writes filters back
 * into items. Numbers that arrive from a preset are checked here before they reach a filter
 * constructor, and a refused one throws with the tag it came from. Both IIR entry points share one
 * checked design routine, while the equaliser path checks only its rate and frequency itself.
 * Coefficient vectors are reversed on the way in and on the way out, so the two directions must
 * change together. Reading the sample rate is the lenient exception: it falls back to a default
 * instead of throwing.
 */
#include "zan/preset/presetfilters.h"

#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/filters/armautils.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/crossoverconfig.h"
#include "zan/filters/iirfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/firtaps.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace Zan {

namespace {

constexpr double DefaultSampleRateHz = 48000.0;

// Takes a QVariant so that integer and floating-point callers share one path to the error text.
[[noreturn]] void throwOutOfRange(const QVariant &value, const QString &tag)
{
    throw TreeItemDataOutOfRange(value.toString(), tag);
}

bool isPositiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

void requireRate(double sampleRateHz)
{
    if (!isPositiveFinite(sampleRateHz))
        throwOutOfRange(sampleRateHz, SampleRateTag);
}

// A design frequency must lie strictly inside the band the rate can carry; NaN fails too.
double designFrequencyOf(const TreeItem *item, int position, double sampleRateHz)
{
    // At 48000 Hz, 23999 passes and 24000 is refused. A value that does not convert reads as 0 and
    // is refused as well.
    const double freqHz = item->childData(FrequencyTag, position).toDouble();
    if (!(freqHz > 0.0 && freqHz < sampleRateHz / 2.0))
        throwOutOfRange(freqHz, FrequencyTag);
    return freqHz;
}

// Values as the filter code names them; the enumerations hold their value-list positions.
int intChild(const TreeItem *item, const QString &tag, int position = 0)
{
    // QVariant gives 0 for a value that does not convert, so callers cannot tell such a value from
    // a real 0.
    return item->childData(tag, position).toInt();
}

// Filters built from items live on the standard bin count up to half their own sample rate.
SamplingMetaData itemFilterGrid(double sampleRateHz)
{
    return SamplingMetaData(sampleRateHz, StandardGridBins);
}

// The checked design of an IIR filter from the children of item at position.
std::unique_ptr<IirFilter> designIir(const TreeItem *item, Filtertype type, int position, double sampleRateHz)
{
    // The rate goes first because the frequency limit is derived from it: a NaN rate would be
    // reported as a bad frequency, and an infinite one would let every positive finite frequency
    // through.
    requireRate(sampleRateHz);
    const int characteristic = intChild(item, CharacteristicTag, position);
    // Checked as a plain number before the casts below, so that only known characteristics reach
    // isOrderDesignable and the filter.
    if (characteristic < CharCritical || characteristic > CharLinkwitzRiley)
        throwOutOfRange(characteristic, CharacteristicTag);
    const int order = intChild(item, OrderTag, position);
    if (order < 0 || !isOrderDesignable(Characteristic(characteristic), order))
        throwOutOfRange(order, OrderTag);
    const double freqHz = designFrequencyOf(item, position, sampleRateHz);
    return std::make_unique<IirFilter>(freqHz, type, Characteristic(characteristic), order,
                                       itemFilterGrid(sampleRateHz));
}

} // namespace

std::unique_ptr<IirFilter> buildFilterFromFilterItem(const TreeItem *filterItem, double sampleRateHz)
{
    const int type = intChild(filterItem, FilterTypeTag);
    if (type != FilterLowPass && type != FilterHighPass)
        throwOutOfRange(type, FilterTypeTag);
    return designIir(filterItem, Filtertype(type), 0, sampleRateHz);
}

std::unique_ptr<IirFilter> buildCrossoverEdgeFromItem(const TreeItem *crossoverFirItem, int edge, double sampleRateHz)
{
    Q_ASSERT(edge == 0 || edge == 1);
    // Tested before anything else, so an edge that is switched off may hold a frequency or
    // characteristic that would otherwise be refused.
    if (intChild(crossoverFirItem, OrderTag, edge) == 0)
        return nullptr;
    // The edge number serves twice: it selects the filter type and the position of the children to
    // read.
    return designIir(crossoverFirItem, edge == 0 ? FilterHighPass : FilterLowPass, edge, sampleRateHz);
}

std::unique_ptr<BiquadFilter> buildFilterFromEqItem(const TreeItem *eqItem, double sampleRateHz)
{
    requireRate(sampleRateHz);
    // Only the band parameters are used; the second half of the pair is dropped here, since
    // buildFilterFromItem decides on the active state.
    BiquadParam param = toBiquadParamExt(eqItem).first;
    // Overwrites the frequency with the one checked against this sample rate.
    param.freq = designFrequencyOf(eqItem, 0, sampleRateHz);
    return std::make_unique<BiquadFilter>(param, itemFilterGrid(sampleRateHz));
}

std::unique_ptr<Filter> buildFilterFromItem(const TreeItem *item, double sampleRateHz)
{
    const QString tag = item->xmlTag();
    if (tag != EqTag && tag != FilterTag)
        throw TreeItemError(QStringLiteral("No filter for an item of tag %1").arg(tag));
    // Comes after the tag test, so an inactive item of another tag still throws. On this path only
    // the rate is checked; a bad frequency or order shows up once the item is active.
    if (!item->childData(ActiveTag, 0).toBool()) {
        requireRate(sampleRateHz);
        return std::make_unique<GainDelayPhaseFilter>(itemFilterGrid(sampleRateHz), 0.0, 1.0, 0.0);
    }
    if (tag == EqTag)
        return buildFilterFromEqItem(item, sampleRateHz);
    return buildFilterFromFilterItem(item, sampleRateHz);
}

std::unique_ptr<FirFilter> buildFirFilterFromCoeffsItem(const TreeItem *coeffsItem, const SamplingMetaData &grid,
                                                        FirFilter::PhaseCharacteristic phase)
{
    // Stored {0.1, 0.2, 0.7} becomes the taps {0.7, 0.2, 0.1}.
    const FloatVector stored = variantToFloatVector(coeffsItem->data());
    std::vector<float> taps(stored.crbegin(), stored.crend());
    // Counterpart of setItemCoeffsFromFirFilter, which stores a pass-through as an empty vector.
    if (taps.empty())
        taps.push_back(1.0f);
    return FirFilter::fromFirCoeffs(std::move(taps), grid, phase);
}

void setItemCoeffsFromFirFilter(const FirFilter *filter, TreeItem *coeffsItem)
{
    FloatVector stored;
    if (filter) {
        const std::vector<float> &taps = filter->getFirCoeffs();
        // Both conditions matter: {1, 0} has two taps and is stored in full as {0, 1}, and a
        // single -1 is stored as it is.
        const bool passThrough = taps.size() == 1 && taps.front() == 1.0f;
        if (!passThrough) {
            // Sized once: QVector's range constructor appends element by element.
            stored.resize(static_cast<int>(taps.size()));
            std::reverse_copy(taps.cbegin(), taps.cend(), stored.begin());
        }
    }
    // Runs for the empty vector too, so that taps left from an earlier filter are replaced.
    coeffsItem->setData(variantFromFloatVector(stored));
}

void writeBiquadFilterToItem(const BiquadFilter &filter, TreeItem *eqItem)
{
    writeBiquadParamExtToItem({filter.param(), true}, eqItem);
}

void writeIirFilterToItem(const IirFilter &filter, TreeItem *filterItem)
{
    filterItem->setChildData(FrequencyTag, filter.freq());
    // The enumerations are stored as the integers that intChild reads back in
    // buildFilterFromFilterItem.
    filterItem->setChildData(FilterTypeTag, int(filter.filterType()));
    filterItem->setChildData(CharacteristicTag, int(filter.characteristic()));
    filterItem->setChildData(OrderTag, filter.order());
    // An item left inactive would come back from buildFilterFromItem as a unity pass, whatever was
    // written above.
    filterItem->setChildData(ActiveTag, true);
}

int irWindowingOfItem(const TreeItem *crossoverFirItem, int position)
{
    const int windowing = intChild(crossoverFirItem, IrWindowingTag, position);
    if (windowing < IrWindowingOff || windowing > IrWindowingManual)
        throwOutOfRange(windowing, IrWindowingTag);
    return windowing;
}

CrossoverConfig crossoverConfigFromItem(const TreeItem *crossoverFirItem)
{
    const TreeItem *item = crossoverFirItem;
    CrossoverConfig config;
    config.smoothingOctFraction = item->childData(SmoothingOctFractionTag, 0).toDouble();
    // Milliseconds to seconds: 2.5 becomes 0.0025.
    config.targetDelay = item->childData(TargetDelayTag, 0).toDouble() / 1000.0;
    config.targetSpl = item->childData(TargetSplTag, 0).toDouble();
    config.nTaps = intChild(item, TapsTag);
    // Must precede the manual window below, which is built for this number of taps.
    if (config.nTaps < 1 || config.nTaps > MaxFirTaps)
        throwOutOfRange(config.nTaps, TapsTag);
    config.equalizeMeasurement = item->childData(EqualizeMeasurementTag, 0).toBool();
    config.lowPassOnly = item->childData(LowPassOnlyTag, 0).toBool();
    config.useOptimizer = item->childData(UseOptimizerTag, 0).toBool();

    const int windowing = irWindowingOfItem(item, 0);
    // Automatic and Manual both set the flag; only Manual also fills iRWindow, so Automatic leaves
    // it as the config was constructed.
    config.applyIrWindow = windowing != IrWindowingOff;
    if (windowing == IrWindowingManual) {
        // Positions 0 and 1 each supply a window type with its own parameter.
        const arma::fvec window = taperedWindow(
            config.nTaps, WindowType(intChild(item, WindowTypeTag, 0)), item->childData(WindowParameterTag, 0).toFloat(),
            WindowType(intChild(item, WindowTypeTag, 1)), item->childData(WindowParameterTag, 1).toFloat());
        config.iRWindow.assign(window.begin(), window.end());
    }
    return config;
}

double readSamplerate(const DPreset *preset)
{
    // Built on the first call and reused by later ones.
    static const TIAddr address = TIAddr{Zan::DeviceTag, Zan::SampleRateTag};
    if (!preset)
        return DefaultSampleRateHz;
    const TreeItem *item = preset->itemForAddressOrNull(address);
    if (!item)
        return DefaultSampleRateHz;
    bool converts = false;
    const double sampleRateHz = item->data().toDouble(&converts);
    // A text such as "44100" converts and is used; "abc", 0 or -1 ends in the warning and the
    // default. The missing preset or item above takes the default silently.
    if (!converts || !isPositiveFinite(sampleRateHz)) {
        qCWarning(Zan::lcPreset) << "Sample rate" << item->data().toString() << "is not a positive number; using"
                   << DefaultSampleRateHz << "Hz";
        return DefaultSampleRateHz;
    }
    return sampleRateHz;
}

} // namespace Zan
