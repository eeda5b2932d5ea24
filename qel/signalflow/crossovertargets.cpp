/*
 * Turns items of a preset tree into filters, for two separate uses. buildChannelCrossoverTarget
 * collects the edges and EQs of an output's crossover FIR into a chain and adds the chains of
 * neighbouring outputs as overlap compensation. applyActiveFilterItems designs the active items of
 * a list and multiplies their response onto a curve in place.
 */
#include "qel/signalflow/crossovertargets.h"

#include "zan/filters/biquadfilter.h"
#include "zan/filters/iirfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Qel {

namespace {

// Null both for a missing output and for an output without a crossover FIR; the callers treat the
// two alike.
const Zan::TreeItem *crossoverFirOf(const Zan::DPreset *preset, int output)
{
    const Zan::TreeItem *item = preset->deviceItem()->childOrNull(Zan::OutputTag, output);
    return item ? item->childOrNull(Zan::CrossoverFirTag, 0) : nullptr;
}

Zan::ChannelCrossoverTarget::Chain chainOf(const Zan::TreeItem *crossoverFir, double sampleRateHz)
{
    Zan::ChannelCrossoverTarget::Chain chain;
    // The high pass is left out only if the flag exists and is true; a missing flag keeps it.
    const bool withHighPass =
        !(crossoverFir->hasChild(Zan::LowPassOnlyTag) && crossoverFir->childData(Zan::LowPassOnlyTag, 0).toBool());
    for (const int edge : {0, 1}) {
        if (edge == 0 && !withHighPass)
            continue;
        // An edge for which no filter is built is skipped, so the chain holds no null entry from
        // here.
        if (std::shared_ptr<const Zan::Filter> cut = Zan::buildCrossoverEdgeFromItem(crossoverFir, edge, sampleRateHz))
            chain.push_back(std::move(cut));
    }
    for (const Zan::TreeItem *eq : crossoverFir->childrenByXmlTag(Zan::EqTag)) {
        if (eq->childData(Zan::ActiveTag, 0).toBool())
            chain.push_back(Zan::buildFilterFromEqItem(eq, sampleRateHz));
    }
    return chain;
}

// The first crossover whose output-map holds output at side (0 lower, 1 upper).
const Zan::TreeItem *crossoverWith(const QList<Zan::TreeItem *> &locks, int side, int output)
{
    // The search follows the order of the children, so with several matches the first one wins.
    const auto found = std::find_if(locks.cbegin(), locks.cend(), [side, output](const Zan::TreeItem *lock) {
        return lock->childData(Zan::OutputMapTag, side).toInt() == output;
    });
    return found == locks.cend() ? nullptr : *found;
}

} // namespace

namespace Dev {

Zan::ChannelCrossoverTarget buildChannelCrossoverTarget(const Zan::DPreset *preset, int output)
{
    const Zan::TreeItem *own = preset ? crossoverFirOf(preset, output) : nullptr;
    if (!own)
        return Zan::ChannelCrossoverTarget();
    const double sampleRateHz = Zan::readSamplerate(preset);
    Zan::ChannelCrossoverTarget target(chainOf(own, sampleRateHz));

    const QList<Zan::TreeItem *> locks = preset->deviceItem()->childrenByXmlTag(Zan::XoverLockTag);
    // As the upper output the compensation weight is the ratio, as the lower one its complement.
    for (const int ownSide : {1, 0}) {
        const Zan::TreeItem *lock = crossoverWith(locks, ownSide, output);
        // An inactive first match ends the search for this side; later locks are not tried.
        if (!lock || !lock->childData(Zan::OverlapActiveTag, 0).toBool())
            continue;
        const int neighbour = lock->childData(Zan::OutputMapTag, 1 - ownSide).toInt();
        // A lock that names the same output on both sides has no neighbour to compensate against.
        const Zan::TreeItem *other = neighbour != output ? crossoverFirOf(preset, neighbour) : nullptr;
        if (!other)
            continue;
        const double ratio = lock->childData(Zan::OverlapRatioTag, 0).toDouble();
        target.addOverlapCompensation(chainOf(other, sampleRateHz), ownSide == 1 ? ratio : 1.0 - ratio);
    }
    return target;
}

} // namespace Dev

void applyActiveFilterItems(QVector<std::complex<float>> &curve, const QVector<double> &freqsHz,
                            const QList<Zan::TreeItem *> &items, double sampleRateHz)
{
    // The filters are designed once, ahead of the loop over the bins.
    std::vector<std::unique_ptr<Zan::Filter>> filters;
    for (const Zan::TreeItem *item : items) {
        if (item->childData(Zan::ActiveTag, 0).toBool())
            filters.push_back(Zan::buildFilterFromItem(item, sampleRateHz));
    }
    const int n = std::min(curve.size(), freqsHz.size());
    for (int k = 0; k < n; ++k) {
        const double freqHz = freqsHz.at(k);
        // The preset passes nothing at or above half its sample rate, filters or not.
        if (!(freqHz < sampleRateHz / 2.0)) {
            curve[k] = 0.0f;
            continue;
        }
        if (filters.empty())
            continue;
        // The product is accumulated in double and rounded to float once per bin.
        std::complex<double> response(1.0, 0.0);
        for (const std::unique_ptr<Zan::Filter> &filter : filters)
            response *= filter->valueAt(2.0 * M_PI * freqHz);
        curve[k] = std::complex<float>(std::complex<double>(curve.at(k)) * response);
    }
}

} // namespace Qel
