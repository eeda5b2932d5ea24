#include "zan/preset/presetfilters.h"

#include "zan/common/exception.h"
#include "zan/filters/iirfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/response/samplingmetadata.h"

namespace Zan {

namespace {

// The response grid of item-built filters: 8193 bins up to half the sample rate.
constexpr std::uint64_t FilterBins = 8193;
constexpr double DefaultSamplerateHz = 48000.0;

} // namespace

std::unique_ptr<IirFilter> buildFilterFromFilterItem(const TreeItem *filterItem, double sampleRateHz)
{
    static const QString filtertypeTag = QStringLiteral("filtertype");
    const int type = filterItem->childData(filtertypeTag, 0).toInt();
    if (type != FilterLowPass && type != FilterHighPass)
        throw TreeItemDataOutOfRange(QString::number(type), filtertypeTag);

    const double freqHz = filterItem->childData(QStringLiteral("frequency"), 0).toDouble();
    const auto characteristic =
        static_cast<Characteristic>(filterItem->childData(QStringLiteral("characteristic"), 0).toInt());
    const int order = filterItem->childData(QStringLiteral("order"), 0).toInt();
    return std::make_unique<IirFilter>(freqHz, Filtertype(type), characteristic, order,
                                       SamplingMetaData(sampleRateHz, FilterBins));
}

double readSamplerate(const DPreset *preset)
{
    static const TIAddr address = TIAddr::fromString(QStringLiteral("/device/samplerate"));
    if (!preset)
        return DefaultSamplerateHz;
    const TreeItem *item = preset->itemForAddressOrNull(address);
    if (!item)
        return DefaultSamplerateHz;
    return item->data().toDouble();
}

} // namespace Zan
