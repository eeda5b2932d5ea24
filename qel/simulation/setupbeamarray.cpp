/*
 * Brings together two strands of work: the components' radiators, which arrive as futures, and the
 * DSP of the setup's default preset, built in the calling thread. buildBeamsteeringArray starts
 * the radiators, builds the DSP and then either completes the array in the call or leaves a
 * PendingArray that counts the outstanding radiators in the application's thread. Both ways end in
 * completeArray, which puts the array or the error into the one deferred future whose future the
 * caller holds.
 */
#include "qel/simulation/setupbeamarray.h"

#include "qel/beam/beamsteeringarray.h"
#include "qel/beam/channelfilterstack.h"
#include "qel/logging.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/systemplacement.h"
#include "qel/simulation/audiosystemroutingbuilder.h"
#include "qel/simulation/channelfilterbuilders.h"
#include "qel/speakers/speakersystemsetup.h"

#include "zan/acoustics/bandlimiter.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/futures/futurehelpers.h"
#include "zan/futures/watch.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"

#include <QCoreApplication>

namespace Qel {
namespace Kep {

namespace {

using ArrayPtr = std::shared_ptr<BeamsteeringArray>;
using Speaker = Zan::AudioSystem::Speaker;

// The placement is paired with its radiator when the entry is made, so a component left out does
// not shift the placements of those after it.
struct ComponentEntry
{
    QFuture<Zan::CompositeRadiator> radiator;
    Zan::AffineTransformation placement;
};

// The futures must be finished with a result, since result() would otherwise block the thread. Two
// components of three drivers each give six radiators when beam-steered and two when not.
Speaker assemble(const std::vector<ComponentEntry> &entries, bool beamSteered)
{
    std::vector<std::shared_ptr<Zan::Radiator>> radiators;
    for (const ComponentEntry &entry : entries) {
        // result() returns a copy, so the placement set below does not touch the radiator the
        // future holds.
        Zan::CompositeRadiator composite = entry.radiator.result();
        if (!beamSteered) {
            composite.setTransformation(entry.placement);
            radiators.push_back(std::make_shared<Zan::CompositeRadiator>(composite));
            continue;
        }
        // Each driver of a beam-steered component is a radiator of its own, fed by its own input.
        for (std::unique_ptr<Zan::Radiator> &driver : composite.disassemble()) {
            // The driver is wrapped in a composite again so that it can be given the component's
            // placement.
            auto single = std::make_shared<Zan::CompositeRadiator>();
            single->addRadiator(std::move(driver));
            single->setTransformation(entry.placement);
            radiators.push_back(single);
        }
    }
    return Speaker(std::move(radiators));
}

// The same shape as the DSP of a beam-steered system in a scenario: one input feeding every
// output, with limiters and latency per output. Here the preset is the setup's default one, and
// the input is not built in full.
Zan::AudioSystem::DSP buildSetupDsp(const SpeakerSystemSetup &setup)
{
    const std::unique_ptr<Zan::DPreset> preset = setup.buildDefaultPreset();
    Zan::AudioSystem::DSP::FilterList inputs{buildFilterFromChannelItem(
        preset.get(), Zan::inputItemAddress(0), false, Zan::UserInputType::Analog)};
    Zan::AudioSystem::DSP::FilterList outputs;
    std::vector<std::vector<Zan::BandLimiter>> limiters;
    for (const Zan::TIAddr &address :
         preset->compileAddrs(Zan::everyOutput())) {
        std::shared_ptr<ChannelFilterStack> stack =
            buildFilterFromChannelItem(preset.get(), address, true, Zan::UserInputType::Analog);
        stack->setLatency(setup.dspLatencyForChannel(address.last().second));
        outputs.push_back(stack);
        limiters.push_back(buildLimitersFromChannelItem(preset.get(), address));
    }
    // Takes its size from outputs, so it must come before the move in the next line.
    std::vector<std::vector<std::size_t>> routing(outputs.size(), std::vector<std::size_t>{0});
    Zan::AudioSystem::DSP dsp(std::move(inputs), std::move(outputs), std::move(routing));
    dsp._itl->limiters = std::move(limiters);
    return dsp;
}

template <typename T>
QFuture<T> cancelledNow()
{
    auto cancelled = AsyncFuture::makeDeferredFuture<T>();
    cancelled->cancel();
    return cancelled->future();
}

using ArrayFuture = QSharedPointer<AsyncFuture::Private::DeferredFuture<ArrayPtr>>;

// The array from the radiators that are in, into out; what a stage throws stays in out.
void completeArray(AsyncFuture::Private::DeferredFuture<ArrayPtr> &out, const std::vector<ComponentEntry> &entries,
                   bool beamSteered, const SpeakerSystemSetup &setup, const Zan::AudioSystem::DSP &dsp)
{
    // This may run from a callback in the event loop, where no caller could catch a throw, so
    // errors go into the future. QException comes first because it is itself a std::exception and
    // would lose its type in the second handler, which wraps the message as reportException takes
    // a QException.
    try {
        const Speaker speaker = assemble(entries, beamSteered);
        Zan::AudioSystem acoustic = AudioSystemRoutingBuilder::buildSingleBeamArraySystem(setup, speaker, dsp);
        out.complete(std::make_shared<BeamsteeringArray>(std::move(acoustic), dsp, setup.flatOutFilters));
    } catch (const QException &e) {
        out.reportException(e);
    } catch (const std::exception &e) {
        out.reportException(Zan::Exception(QString::fromUtf8(e.what())));
    }
}

// An array waiting for its radiators, each watched on its own: the last one in builds it, one hop after
// it finished.
struct PendingArray
{
    ArrayFuture out;
    std::vector<ComponentEntry> entries;
    bool beamSteered;
    // Held by value, like the DSP: the caller's setup may be gone when the last radiator arrives.
    SpeakerSystemSetup setup;
    Zan::AudioSystem::DSP dsp;
    int awaited; // counted down in the application's thread only
};

void awaitInAppThread(const std::shared_ptr<PendingArray> &pending, const QVector<QFuture<Zan::CompositeRadiator>> &radiators)
{
    QObject *app = QCoreApplication::instance();
    // The callbacks share ownership of the pending array and keep it alive after the call returns.
    // Counting from 3, the first two arrivals leave 2 and 1 and return; the third reaches 0 and
    // builds.
    const auto arrived = [pending] {
        if (--pending->awaited > 0)
            return;
        // A consumer that cancelled needs no array.
        if (!pending->out->future().isCanceled())
            completeArray(*pending->out, pending->entries, pending->beamSteered, pending->setup, pending->dsp);
    };
    const auto cancelled = [out = pending->out] { out->cancel(); };
    for (const QFuture<Zan::CompositeRadiator> &radiator : radiators)
        AsyncFuture::Private::watch(radiator, app, app, arrived, cancelled);
}

} // namespace

QFuture<std::shared_ptr<BeamsteeringArray>> buildBeamsteeringArray(const SpeakerSystemSetup &setup)
{
    if (!setup.library) {
        qCWarning(lcSimulation) << "No beam-steering array for" << setup.system.name << "- the setup has no speaker library";
        return cancelledNow<ArrayPtr>();
    }
    // The setup's first preset firizes its outputs, the larger part of its cost: begun on the pool while
    // the radiators start here.
    setup.firizeOutputsOnPool();
    const QVector<Zan::AffineTransformation> trafos = componentTrafosForRigging(setup);
    std::vector<ComponentEntry> entries;
    entries.reserve(std::size_t(setup.nComponents()));
    for (int c = 0; c < setup.nComponents(); ++c) {
        const SpeakerComponentDescription description = setup.componentDesc(c);
        if (description.geometry.id.toString().isEmpty())
            continue; // unknown to the library
        // Checked before at(c) is used, which needs an index within the list.
        if (c >= trafos.size()) {
            qCWarning(lcSimulation) << "Component" << c << "of" << setup.system.name << "has no placement: left out";
            continue;
        }
        entries.push_back({LoudspeakerComponentObject::buildRadiator(description, 0), trafos.at(c)});
    }
    const bool beamSteered = setup.system.hasBeamsteering();
    // Comes after the loop so that radiators built in the background can progress while this
    // thread works on the DSP.
    const Zan::AudioSystem::DSP dsp = buildSetupDsp(setup);

    auto out = AsyncFuture::makeDeferredFuture<ArrayPtr>();
    // Every return below hands out this same future, be it cancelled, finished or still waiting.
    const QFuture<ArrayPtr> result = out->future();
    // Radiators already built (pistons are built in the call) are not waited for; one cancelled radiator
    // ends the wait at once: the array cannot be built any more.
    QVector<QFuture<Zan::CompositeRadiator>> unfinished;
    for (const ComponentEntry &entry : entries) {
        // Asked before isFinished, because a cancelled future can count as finished too and would
        // then pass for one with a result.
        if (entry.radiator.isCanceled()) {
            out->cancel();
            return result;
        }
        if (!entry.radiator.isFinished())
            unfinished.append(entry.radiator);
    }
    // Also taken when no component was usable: the array is then completed from an empty radiator
    // list.
    if (unfinished.isEmpty()) {
        completeArray(*out, entries, beamSteered, setup, dsp);
        return result;
    }
    // The count equals the number of futures watched. Radiators already finished are in entries
    // but not counted.
    awaitInAppThread(std::make_shared<PendingArray>(PendingArray{out, std::move(entries), beamSteered, setup, dsp, unfinished.size()}),
                     unfinished);
    return result;
}

} // namespace Kep
} // namespace Qel
