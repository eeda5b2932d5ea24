/*
 * Turns the components of a loudspeaker system into one speaker. buildSpeakerFromComponents reads
 * the scenario objects, starts a radiator future for each acoustic component and keeps it with its
 * placement, gain and inputs as a PendingComponent. Once the results are in, at once or through an
 * observer, assemblePending wraps them as BuiltComponents, and assembleBuilt, which
 * assembleSpeaker uses too, copies them into the speaker. A component that cannot be built ends in
 * an empty Speaker, not in a failed future.
 */
#include "qel/simulation/speakerassembly.h"

#include "qel/logging.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/systemplacement.h"
#include "qel/simulation/simulationerror.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakersystemdescription.h"

#include "zan/futures/futurehelpers.h"
#include "zan/futures/observable.h"

#include <algorithm>
#include <memory>

namespace Qel {

namespace {

constexpr double RadiansPerDegree = 0.017453292519943295;

// Compared with what category() of a component returns, so renumbering the values here alone would
// send components down the wrong branch.
enum ComponentCategory { Acoustic = 0, Frame = 1, Unknown = 2 };

using Speaker = Zan::AudioSystem::Speaker;

// One component as the assembly reads it: the radiator stays its builder's (a future's result or the
// caller's); the speaker gets copies of it or of its elements.
struct BuiltComponent
{
    // The references lead into a PendingComponent or a ComponentRadiator, which must outlive this
    // view.
    const Zan::CompositeRadiator &radiator;
    const Zan::AffineTransformation &placement;
    double gainDb;
    const QVector<QVector<int>> &inputs;
};

// Takes the composite over and returns it shared, the form in which the Speaker takes its
// radiators. Beam-steered elements come with withGain false and keep the gain the composite was
// constructed with.
std::shared_ptr<Zan::Radiator> placed(std::unique_ptr<Zan::CompositeRadiator> composite,
                                      const BuiltComponent &component, bool withGain)
{
    composite->setTransformation(component.placement);
    if (withGain)
        composite->setNormalizeGain(component.gainDb);
    return std::shared_ptr<Zan::Radiator>(std::move(composite));
}

// One radiator per wired input of the component, holding copies of the elements the input's route names.
void appendWiredInputs(const BuiltComponent &component, std::vector<std::shared_ptr<Zan::Radiator>> &radiators)
{
    const std::vector<std::unique_ptr<Zan::Radiator>> &elements = component.radiator.radiators();
    // One record for all routes of the component, so an element can be used once in total: the
    // routes {0, 1} and {1, 2} throw at the second 1.
    std::vector<bool> routed(elements.size(), false);
    for (const QVector<int> &route : component.inputs) {
        auto composite = std::make_unique<Zan::CompositeRadiator>();
        for (int index : route) {
            const std::size_t i = std::size_t(index);
            // The bounds are tested before routed[i] and elements[i] are read, so the order of the
            // conditions matters. An empty slot counts as a missing element.
            if (index < 0 || i >= elements.size() || routed[i] || !elements[i])
                throw SimulationError(QStringLiteral("An input route names element %1 of %2, which the component "
                                                     "does not have or routes twice")
                                          .arg(index)
                                          .arg(elements.size()));
            routed[i] = true;
            composite->addRadiator(elements[i]->clone());
        }
        // An empty route still adds a composite, one without elements, so the radiators stay in
        // step with the component's inputs. Elements that no route names are left out.
        radiators.push_back(placed(std::move(composite), component, true));
    }
}

Speaker assembleBuilt(const std::vector<BuiltComponent> &components, bool beamSteered,
                      const SpeakerPlacement &placement)
{
    // The order here is the order of the speaker's inputs. A first component with the routes {0}
    // and {1, 2} and a second without routes give three radiators: two from the first, then one
    // for the whole second component.
    std::vector<std::shared_ptr<Zan::Radiator>> radiators;
    for (const BuiltComponent &component : components) {
        // Beam steering is tested before the routes: a steered system ignores its input routes, so
        // a bad one cannot throw there.
        if (beamSteered) {
            for (const std::unique_ptr<Zan::Radiator> &element : component.radiator.radiators()) {
                auto composite = std::make_unique<Zan::CompositeRadiator>();
                composite->addRadiator(element->clone());
                radiators.push_back(placed(std::move(composite), component, false));
            }
        } else if (!component.inputs.isEmpty()) {
            appendWiredInputs(component, radiators);
        } else {
            // Works on a copy, since placed() changes the transformation and the gain while the
            // source radiator is only borrowed.
            radiators.push_back(placed(std::make_unique<Zan::CompositeRadiator>(component.radiator), component, true));
        }
    }
    Speaker speaker(std::move(radiators));
    speaker.setPosition(placement.position);
    speaker.setPhi(placement.phiRad);
    speaker.setNormalizeGain(placement.gainDb);
    return speaker;
}

QFuture<Speaker> readySpeaker(const Speaker &speaker)
{
    return AsyncFuture::makeReadyFuture(speaker);
}

// A finished future with a result, not a cancelled one: the simulation build combines its speakers
// with FailFast, where a cancelled speaker would end the build of all the others.
QFuture<Speaker> silentSpeaker()
{
    return readySpeaker(Speaker());
}

// Holds its own copies, because the library entries they come from are locals of
// buildSpeakerFromComponents and are gone when the observer runs.
struct PendingComponent
{
    QFuture<Zan::CompositeRadiator> radiator;
    Zan::AffineTransformation placement;
    double gainDb;
    QVector<QVector<int>> inputs;
};

// True only if the result can be read without waiting. A future can finish without one, and Qt
// marks a future that ended in an exception as cancelled, so both are turned down here.
bool hasRadiator(const PendingComponent &p)
{
    return p.radiator.isFinished() && !p.radiator.isCanceled() && p.radiator.resultCount() > 0;
}

// The radiators are read where their futures hold them: every future must hold its result.
Speaker assemblePending(const std::vector<PendingComponent> &pending, bool beamSteered, const SpeakerPlacement &placement)
{
    std::vector<BuiltComponent> components;
    components.reserve(pending.size());
    for (const PendingComponent &p : pending)
        components.push_back({*p.radiator.constBegin(), p.placement, p.gainDb, p.inputs});
    return assembleBuilt(components, beamSteered, placement);
}

// A component's library entry, read once for its placement and for its radiator.
struct ComponentEntry
{
    int category = Unknown;
    SpeakerComponentDescription speaker; // Acoustic
    FrameDescription frame;              // Frame
};

// The pointer leads into the entry itself, so the entry must stay where it is while the pointer is
// in use. Null stands for a category that is neither Acoustic nor Frame.
const SystemComponentGeometry *geometryOf(const ComponentEntry &entry)
{
    switch (entry.category) {
    case Acoustic:
        return &entry.speaker.geometry;
    case Frame:
        return &entry.frame.geometry;
    default:
        return nullptr;
    }
}

} // namespace

// For radiators that are already built: it waits for nothing and, unlike
// buildSpeakerFromComponents, lets the error of a bad route reach the caller.
Zan::AudioSystem::Speaker assembleSpeaker(std::vector<ComponentRadiator> components, bool beamSteered,
                                          const SpeakerPlacement &placement)
{
    std::vector<BuiltComponent> built;
    built.reserve(components.size());
    for (const ComponentRadiator &c : components)
        built.push_back({c.radiator, c.placement, c.gainDb, c.inputs});
    return assembleBuilt(built, beamSteered, placement);
}

// The scenario keeps the angle in degrees, the speaker takes radians: 90 becomes about 1.5708. A
// gain that does not convert to a number reads as 0 dB.
SpeakerPlacement placementOfSystem(const LoudspeakerSystemObject &system)
{
    return {system.pos(), system.dirPhi_deg() * RadiansPerDegree,
            system.getByLsColId(LoudspeakerSystemObject::GainCol).toDouble()};
}

QFuture<Zan::AudioSystem::Speaker> buildSpeakerFromComponents(const QPointer<LoudspeakerSystemObject> &system)
{
    if (!system)
        return silentSpeaker();
    // Each component's entry is read once: the placements need its geometry, the radiator its description.
    const QVector<LoudspeakerComponentObject *> components = system->components();
    // Sized once and not grown afterwards, as geometryOf() hands out pointers into these entries.
    std::vector<ComponentEntry> entries(std::size_t(components.size()));
    QVector<Kep::PlacedComponent> placements(components.size());
    for (int i = 0; i < components.size(); ++i) {
        const LoudspeakerComponentObject *component = components.at(i);
        ComponentEntry &entry = entries[std::size_t(i)];
        entry.category = component->category();
        if (entry.category == Acoustic)
            entry.speaker = component->speakerDescription();
        else if (entry.category == Frame)
            entry.frame = component->frameDescription();
        // Frames and unknown types get an entry as well, so that trafos.at(i) below belongs to
        // components.at(i).
        placements[i] = {geometryOf(entry), component->mountAngle()};
    }
    const SpeakerSystemDescription description = system->description();
    // The base frame as RiggableDeviceObject::baseFrameDescription finds it: the frame of component 0's type.
    const FrameDescription base = components.isEmpty()             ? FrameDescription()
                                  : entries.front().category == Frame ? entries.front().frame
                                                                      : components.first()->frameDescription();
    const QVector<Zan::AffineTransformation> trafos =
        Kep::componentTrafos(Kep::componentChainOf(system.data(), description, base, placements));

    std::vector<PendingComponent> pending;
    pending.reserve(entries.size());
    for (int i = 0; i < components.size(); ++i) {
        const LoudspeakerComponentObject *component = components.at(i);
        const ComponentEntry &entry = entries[std::size_t(i)];
        // A frame has already played its part in the placements and gets no radiator, so pending
        // can be shorter than components.
        if (entry.category == Frame)
            continue;
        if (entry.category != Acoustic) {
            qCWarning(lcSimulation) << "Description for component type id" << component->componentTypeId()
                                    << "is not found!";
            return silentSpeaker();
        }
        // Valid settings run from 0 to size - 1: with three filter settings, 2 is accepted while 3
        // and -1 silence the system.
        const int setting = component->filterSetting();
        if (setting < 0 || setting >= entry.speaker.filterSettings.size()) {
            qCWarning(lcSimulation) << "Reference to non-existant filterSetting" << setting << "encountered";
            return silentSpeaker();
        }
        if (i >= trafos.size()) {
            qCWarning(lcSimulation) << "No placement for component" << i << "of" << system->name()
                                    << "- the system is silent";
            return silentSpeaker();
        }
        QFuture<Zan::CompositeRadiator> radiator;
        // Catches only what is thrown before the future is handed over. An error inside the future
        // is noticed later, by hasRadiator or by the observer's second callback.
        try {
            radiator = LoudspeakerComponentObject::buildRadiator(entry.speaker, setting);
        } catch (const Zan::Exception &e) {
            qCWarning(lcSimulation) << "Radiator of" << component->componentTypeId() << "in" << system->name()
                                    << "not built:" << e.what() << "- the system is silent";
            return silentSpeaker();
        }
        pending.push_back({radiator, trafos.at(i), component->gain(), entry.speaker.inputs});
    }
    const bool beamSteered = description.hasBeamsteering();
    // Radiators the library had ready (pistons, measurements it holds) are assembled at once: a watcher
    // per radiator would cost more than the assembly.
    if (std::all_of(pending.begin(), pending.end(), hasRadiator)) {
        // Also reached with an empty list, as for a system of frames only: all_of is then true and
        // the speaker is placed but has no radiators. The combined future below therefore has at
        // least one member.
        try {
            return readySpeaker(assemblePending(pending, beamSteered, placementOfSystem(*system)));
        } catch (const std::exception &e) {
            qCWarning(lcSimulation) << "The speaker of" << system->name() << "is silent:" << e.what();
            return silentSpeaker();
        }
    }
    // FailFast ends the combined future at the first radiator that fails or is cancelled, without
    // waiting for the rest.
    auto all = AsyncFuture::combineFutures(AsyncFuture::CombineMode::FailFast);
    for (const PendingComponent &p : pending)
        all->addFuture(p.radiator);

    // Copied because the callbacks still log the name when the system may be gone.
    const QString name = system->name();
    // Owned by the callback, which keeps the futures and the results inside them alive until
    // assemblePending has read them.
    auto kept = std::make_shared<std::vector<PendingComponent>>(std::move(pending));
    auto speaker = AsyncFuture::makeDeferredFuture<Speaker>();
    QFuture<Speaker> result = speaker->future();
    AsyncFuture::observe(all->future())
        .attach(
            [system, kept, beamSteered, speaker, name] {
                // The pointer is null once the object is deleted, while isRemoved() catches one
                // that is released but not yet deleted. The test has to come before
                // placementOfSystem(), which reads position, angle and gain as they are now;
                // component placements and gains date from the start of the build.
                if (!system || system->isRemoved()) {
                    speaker->complete(Speaker());
                    return;
                }
                // A future that finished without its radiator built nothing either.
                if (!std::all_of(kept->begin(), kept->end(), hasRadiator)) {
                    qCWarning(lcSimulation) << "A radiator of" << name << "was not built: the system is silent";
                    speaker->complete(Speaker());
                    return;
                }
                // A bad input route throws only here, during assembly, and ends as a silent
                // speaker just as in the immediate case above.
                try {
                    speaker->complete(assemblePending(*kept, beamSteered, placementOfSystem(*system)));
                } catch (const std::exception &e) {
                    qCWarning(lcSimulation) << "The speaker of" << name << "is silent:" << e.what();
                    speaker->complete(Speaker());
                }
            },
            [speaker, name] {
                // Completes instead of cancelling, so that the consumer receives a silent speaker
                // when a radiator fails.
                qCWarning(lcSimulation) << "A radiator of" << name << "was not built: the system is silent";
                speaker->complete(Speaker());
            });
    return result;
}

} // namespace Qel
