#include "qel/speakers/speakersystemsetup.h"

#include "qel/beam/channelfilterstack.h"
#include "qel/beam/firize.h"
#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/speakers/presetwriters.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/devicespec.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/binary/vyk/presetcontext.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>

using namespace Zan::Tags;

namespace Qel {

namespace {

constexpr double DbuReferenceV = 0.7746;

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

// What a flat stack is made of: the DSP definition and filter it copies from the library (which gives
// equal stacks for equal names within one filterset) and the values set on the copy.
struct FlatStackRecipe
{
    DsdId::IdType<DsdId::DsdPhantom> dsdId;
    DsdId::Filter filter;
    double delay;
    double latency;
    double dacOut;
    double adcIn;
    double ampGain;

    bool operator==(const FlatStackRecipe &other) const
    {
        return dsdId == other.dsdId && filter == other.filter && sameBits(delay, other.delay)
            && sameBits(latency, other.latency) && sameBits(dacOut, other.dacOut) && sameBits(adcIn, other.adcIn)
            && sameBits(ampGain, other.ampGain);
    }
};

// One stack's design, or what designing it threw.
struct Design
{
    std::shared_ptr<ChannelFilterStack> stack;
    std::exception_ptr error;
};

Design designOne(const std::shared_ptr<const ChannelFilterStack> &stack)
{
    try {
        return {Kep::firize({stack}).front(), nullptr};
    } catch (...) {
        return {nullptr, std::current_exception()};
    }
}

using DesignFutures = std::vector<QFuture<Design>>;

// The designs of the stacks after the first, on the pool; each holds its stack.
DesignFutures startDesignsAfterFirst(const Kep::ConstStackVector &stacks)
{
    DesignFutures started;
    for (std::size_t n = 1; n < stacks.size(); ++n)
        started.push_back(QtConcurrent::run([stack = stacks[n]] { return designOne(stack); }));
    return started;
}

// Each design depends on its own stack only: the calling thread makes the first while the pool makes the
// others. Waiting for one takes it over when no pool thread has started it, so a busy pool never holds
// the caller up. What one throws is thrown here, the first in order.
Kep::StackVector firizeEach(const Kep::ConstStackVector &stacks, DesignFutures others)
{
    Q_ASSERT(stacks.empty() || others.size() + 1 == stacks.size());
    std::vector<Design> designs;
    if (!stacks.empty())
        designs.push_back(designOne(stacks.front()));
    for (const QFuture<Design> &other : others)
        designs.push_back(other.result());
    Kep::StackVector designed;
    for (const Design &design : designs) {
        if (design.error)
            std::rethrow_exception(design.error);
        designed.push_back(design.stack);
    }
    return designed;
}

// The first stack of each set of channels built alike, in order, and for each channel its set.
struct DistinctStacks
{
    Kep::ConstStackVector firsts;
    std::vector<std::size_t> designOf;
};

DistinctStacks distinctStacks(const Kep::ConstStackVector &stacks, const std::vector<std::size_t> &builtAlike)
{
    Q_ASSERT(builtAlike.size() == stacks.size());
    DistinctStacks distinct;
    distinct.designOf.resize(stacks.size());
    for (std::size_t n = 0; n < stacks.size(); ++n) {
        if (builtAlike[n] == n) {
            distinct.designOf[n] = distinct.firsts.size();
            distinct.firsts.push_back(stacks[n]);
        } else {
            distinct.designOf[n] = distinct.designOf[builtAlike[n]];
        }
    }
    return distinct;
}

// Channels built alike firize alike: each is designed once and its twins get a copy of that stack. The
// designs after the first may have been begun ahead (ahead empty otherwise).
Kep::ConstStackVector firizeOncePerRecipe(const Kep::ConstStackVector &stacks, const std::vector<std::size_t> &builtAlike,
                                          DesignFutures ahead)
{
    const DistinctStacks distinct = distinctStacks(stacks, builtAlike);
    if (ahead.empty())
        ahead = startDesignsAfterFirst(distinct.firsts);
    const Kep::StackVector designed = firizeEach(distinct.firsts, std::move(ahead));
    Kep::ConstStackVector result;
    result.reserve(stacks.size());
    for (std::size_t n = 0; n < stacks.size(); ++n) {
        const std::shared_ptr<ChannelFilterStack> &design = designed[distinct.designOf[n]];
        if (builtAlike[n] == n)
            result.push_back(design);
        else
            result.push_back(std::make_shared<const ChannelFilterStack>(*design));
    }
    return result;
}

} // namespace

// Firizing designs a FIR per channel, the larger part of a default preset's cost; the result depends only
// on the output stacks, so it is made once per set of stacks and then only read, from any thread.
struct SpeakerSystemSetup::FirizedOutputs
{
    // The stacks as constructed, and for each the first channel built alike (itself when none is).
    std::vector<std::shared_ptr<const ChannelFilterStack>> built;
    std::vector<std::size_t> builtAlike;
    std::once_flag once;
    // The designs after the first, begun on the pool ahead of the first preset; begun is set once they
    // are begun or firizing started, with them or without.
    std::mutex aheadLock;
    bool begun = false;
    DesignFutures ahead;
    std::vector<std::shared_ptr<const ChannelFilterStack>> sources;
    std::vector<std::shared_ptr<const ChannelFilterStack>> firized;
};

SpeakerSystemSetup::SpeakerSystemSetup(const SpeakerLibrary *library, const DCRUniversal *repo, const DeviceSpec &spec)
    : SpeakerSystemSetup(library, repo, library->systemForId(DsdId::IdType<DsdId::SystemPhantom>(spec.systemType)),
                         library->systemForId(DsdId::IdType<DsdId::SystemPhantom>(spec.systemType))
                             .clusterSetup(DsdId::IdType<DsdId::ClusterSetupPhantom>(spec.clusterSetup)))
{
}

SpeakerSystemSetup::SpeakerSystemSetup(const SpeakerLibrary *library, const DCRUniversal *repo,
                                       SpeakerSystemDescription system, ClusterSetupDescription setup)
    : library(library)
    , deviceConfigRepo(repo)
    , system(std::move(system))
    , clusterSetup(std::move(setup))
    , m_firized(std::make_shared<FirizedOutputs>())
{
    Q_ASSERT(library && repo);
    dspDescriptions = buildDspDescriptions();
    flatOutFilters = buildFlatOutFilters(&m_firized->builtAlike);
    m_firized->built = Mom::toCfsConstVector(flatOutFilters);
}

int SpeakerSystemSetup::nComponents() const
{
    return clusterSetup.elements.size();
}

Zan::DeviceTypeId SpeakerSystemSetup::deviceTypeId() const
{
    return system.dspTypeId;
}

SpeakerComponentDescription SpeakerSystemSetup::componentDesc(int index) const
{
    Q_ASSERT(index >= 0 && index < nComponents());
    return library->componentForId(clusterSetup.elements.at(index).componentId);
}

QVector<DsdId::IdType<DsdId::ComponentPhantom>> SpeakerSystemSetup::componentIds() const
{
    QVector<DsdId::IdType<DsdId::ComponentPhantom>> ids;
    for (const ClusterSetupDescription::Element &element : clusterSetup.elements)
        ids.append(element.componentId);
    return ids;
}

QVector<QPair<SpeakerComponentDescription, int>> SpeakerSystemSetup::componentsWithChannelIdx() const
{
    QVector<QPair<SpeakerComponentDescription, int>> result;
    int channel = 0;
    for (const auto &id : componentIds()) {
        const SpeakerComponentDescription component = library->componentForId(id);
        result.append({component, channel});
        channel += component.nRadiators;
    }
    return result;
}

QVector<SpeakerComponentDescription::Dsp> SpeakerSystemSetup::buildDspDescriptions() const
{
    QVector<SpeakerComponentDescription::Dsp> dsps;
    for (const auto &id : componentIds())
        dsps += library->componentForId(id).dsps;
    return dsps;
}

double SpeakerSystemSetup::dspLatencyForChannel(int channel) const
{
    if (dspDescriptions.isEmpty() || channel >= dspDescriptions.first().channels.size())
        return 0.0;
    return DCRUniversal::latencyShiftFirstComponent(system.dspTypeId);
}

DsdId::IdType<DsdId::FiltersetPhantom> SpeakerSystemSetup::filtersetId() const
{
    // Aliases ("$...") resolve only through a filterset: the setup's own, else the system's default.
    return clusterSetup.filtersetId.isEmpty() ? system.defaultFiltersetId() : clusterSetup.filtersetId;
}

std::vector<Mom::CfsPtrPlus> SpeakerSystemSetup::buildFlatOutFilters() const
{
    return buildFlatOutFilters(nullptr);
}

std::vector<Mom::CfsPtrPlus> SpeakerSystemSetup::buildFlatOutFilters(std::vector<std::size_t> *builtAlike) const
{
    const Zan::PresetDescription *description = deviceConfigRepo->defaultDescriptionByDeviceId(system.dspTypeId);
    const Zan::TreeItemDescription *extGain = description ? description->itemDescriptionByXmlTag(ExtGainTag) : nullptr;
    const Zan::TreeItemDescription *maxV = description ? description->itemDescriptionByXmlTag(MaxVTag) : nullptr;
    Zan::AmplifierCharacteristic amplifier(system.dspTypeId);
    amplifier.setModuleType(system.dspTypeId, Zan::BridgingNone);
    const auto rounded = [](double value, const Zan::TreeItemDescription *item) {
        return item ? Zan::roundToItemAccuracy(value, item) : value;
    };

    std::vector<Mom::CfsPtrPlus> result;
    std::vector<FlatStackRecipe> recipes;
    const auto filterset = filtersetId();
    for (const SpeakerComponentDescription::Dsp &dsp : dspDescriptions) {
        for (const SpeakerComponentDescription::DspChannel &channel : dsp.channels) {
            const auto source = library->dspFilter(dsp.dsdId, channel.filter, filterset);
            if (!source)
                throw Zan::ConfigurationError(QStringLiteral("filter"),
                                              QStringLiteral("Referenced filter %1 is undefined in %2 for filterset %3")
                                                  .arg(channel.filter, dsp.dsdId.toString(), filterset.toString()));
            auto stack = std::make_shared<ChannelFilterStack>(*source);
            const double latency = dspLatencyForChannel(static_cast<int>(result.size()));
            stack->setDelay(stack->delay() - latency);
            stack->setLatency(latency);
            const double dacV = rounded(std::exp(channel.dacOutDbu * 0.1151292546497023) * DbuReferenceV, maxV);
            stack->setDacOut(20.0 * std::log10(dacV / DbuReferenceV));
            stack->setAdcIn(dsp.adcInDbu ? *dsp.adcInDbu : amplifier.adcInDefault_dBu());
            stack->setAmpGain(rounded(channel.ampGain, extGain));
            result.push_back({stack, false, false});
            recipes.push_back({dsp.dsdId, channel.filter, stack->delay(), stack->latency(), stack->dacOut_dBu(), stack->adcIn_dBu(),
                               stack->ampGain_dB()});
        }
    }
    if (builtAlike) {
        builtAlike->resize(recipes.size());
        for (std::size_t n = 0; n < recipes.size(); ++n)
            (*builtAlike)[n] = std::find(recipes.begin(), recipes.end(), recipes[n]) - recipes.begin();
    }
    return result;
}

std::vector<std::shared_ptr<const ChannelFilterStack>> SpeakerSystemSetup::firizedOutFilters() const
{
    const Kep::ConstStackVector sources = Mom::toCfsConstVector(flatOutFilters);
    std::call_once(m_firized->once, [this, &sources] {
        DesignFutures ahead;
        {
            const std::lock_guard<std::mutex> lock(m_firized->aheadLock);
            m_firized->begun = true;
            ahead = std::move(m_firized->ahead);
        }
        if (sources == m_firized->built) {
            m_firized->firized = firizeOncePerRecipe(sources, m_firized->builtAlike, std::move(ahead));
        } else {
            const Kep::StackVector firized = Kep::firize(sources);
            m_firized->firized.assign(firized.begin(), firized.end());
        }
        m_firized->sources = sources;
    });
    // Stacks replaced after the first use (the members are public) are firized afresh, never matched.
    if (m_firized->sources != sources) {
        const Kep::StackVector firized = Kep::firize(sources);
        return Kep::ConstStackVector(firized.begin(), firized.end());
    }
    return m_firized->firized;
}

void SpeakerSystemSetup::firizeOutputsOnPool() const
{
    // Stacks replaced since construction are left to the preset, which firizes them afresh.
    const std::lock_guard<std::mutex> lock(m_firized->aheadLock);
    if (m_firized->begun || Mom::toCfsConstVector(flatOutFilters) != m_firized->built)
        return;
    m_firized->begun = true;
    // The process's first design also makes the grid's FFT plan: begun first, beside the designs' responses.
    if (!Kep::firizingPrepared())
        QtConcurrent::run(&Kep::prepareFirizing);
    m_firized->ahead = startDesignsAfterFirst(distinctStacks(m_firized->built, m_firized->builtAlike).firsts);
}

std::unique_ptr<Zan::DPreset> SpeakerSystemSetup::buildDefaultPreset() const
{
    std::unique_ptr<Zan::DPreset> preset(
        deviceConfigRepo->createEmptyPreset(DCRUniversal::kepPresetIdByDeviceId(system.dspTypeId)));
    auto context = std::make_shared<VykBin::PresetContext>(system.dspTypeId);
    for (const SpeakerComponentDescription::Dsp &dsp : dspDescriptions)
        context->outDivision.append(dsp.channels.size());
    if (!dspDescriptions.isEmpty())
        context->adcInDbu = dspDescriptions.first().adcInDbu;
    preset->setContext(context);
    adaptAndResetPreset(preset.get());
    return preset;
}

void SpeakerSystemSetup::adaptAndResetPreset(Zan::DPreset *preset) const
{
    Q_ASSERT(preset);
    const int nChannels = static_cast<int>(flatOutFilters.size());
    const Zan::TreeItemConnection outputs =
        preset->itemDescriptionByTag(DeviceTag)->connectionTo(OutputTag);
    if (nChannels < outputs.minElements || nChannels > outputs.maxElements)
        throw Zan::ConfigurationError(QStringLiteral("output"),
                                      QStringLiteral("%1 channels do not fit %2 to %3 outputs")
                                          .arg(nChannels)
                                          .arg(outputs.minElements)
                                          .arg(outputs.maxElements));

    Kep::writeDefaultInputParametersToPreset(preset);
    const Kep::ConstStackVector filters = firizedOutFilters();
    QVector<SpeakerComponentDescription::DspChannel> channels;
    for (const SpeakerComponentDescription::Dsp &dsp : dspDescriptions)
        channels += dsp.channels;
    qCDebug(lcSpeakers).noquote() << "Reset preset outputs (" << filters.size() << ") on"
                                  << '"' + (system.name.isEmpty() ? QStringLiteral("-- unknown --") : system.name) + '"';
    const Zan::TIAddr device{DeviceTag};
    preset->setNChildren(device, OutputTag, nChannels);
    const QList<Zan::TreeItem *> items = preset->itemsForAddress(Zan::everyOutput());
    for (int n = 0; n < nChannels; ++n) {
        Kep::syncChannelFilterStackToVykOutputItem(filters.at(n).get(), items.at(n));
        if (const auto &limiter = channels.at(n).limiter)
            Kep::syncLimiterToVykOutputItem(limiter.get(), items.at(n));
    }
}

} // namespace Qel
