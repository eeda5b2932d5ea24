#include "qel/simulation/speakerassembly.h"

#include "qel/logging.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/systemplacement.h"
#include "qel/simulation/simulationerror.h"
#include "qel/speakers/speakercomponentdescription.h"

#include "zan/futures/futurehelpers.h"
#include "zan/futures/observable.h"

#include <QVector3D>

#include <algorithm>
#include <memory>

namespace Qel {

namespace {

constexpr double RadiansPerDegree = 0.017453292519943295;

enum ComponentCategory { Acoustic = 0, Frame = 1 };

using Speaker = Zan::AudioSystem::Speaker;

std::shared_ptr<Zan::Radiator> placed(std::unique_ptr<Zan::CompositeRadiator> composite,
                                      const ComponentRadiator &component, bool withGain)
{
    composite->setTransformation(component.placement);
    if (withGain)
        composite->setNormalizeGain(component.gainDb);
    return std::shared_ptr<Zan::Radiator>(std::move(composite));
}

// One radiator per wired input of the component, holding the elements the input's route names.
void appendWiredInputs(ComponentRadiator &component, std::vector<std::shared_ptr<Zan::Radiator>> &radiators)
{
    std::vector<std::unique_ptr<Zan::Radiator>> elements = component.radiator.disassemble();
    for (const QVector<int> &route : component.inputs) {
        auto composite = std::make_unique<Zan::CompositeRadiator>();
        for (int index : route) {
            if (index < 0 || std::size_t(index) >= elements.size() || !elements[std::size_t(index)])
                throw SimulationError(QStringLiteral("An input route names element %1 of %2, which the component "
                                                     "does not have or routes twice")
                                          .arg(index)
                                          .arg(elements.size()));
            composite->addRadiator(std::move(elements[std::size_t(index)]));
        }
        radiators.push_back(placed(std::move(composite), component, true));
    }
}

QFuture<Speaker> readySpeaker(const Speaker &speaker)
{
    return AsyncFuture::makeReadyFuture(speaker);
}

QFuture<Speaker> silentSpeaker()
{
    return readySpeaker(Speaker());
}

struct PendingComponent
{
    QFuture<Zan::CompositeRadiator> radiator;
    Zan::AffineTransformation placement;
    double gainDb;
    QVector<QVector<int>> inputs;
};

Speaker assemblePending(const std::vector<PendingComponent> &pending, bool beamSteered, const SpeakerPlacement &placement)
{
    std::vector<ComponentRadiator> components;
    components.reserve(pending.size());
    for (const PendingComponent &p : pending)
        components.push_back({p.radiator.result(), p.placement, p.gainDb, p.inputs});
    return assembleSpeaker(std::move(components), beamSteered, placement);
}

} // namespace

Zan::AudioSystem::Speaker assembleSpeaker(std::vector<ComponentRadiator> components, bool beamSteered,
                                          const SpeakerPlacement &placement)
{
    std::vector<std::shared_ptr<Zan::Radiator>> radiators;
    for (ComponentRadiator &component : components) {
        if (beamSteered) {
            for (std::unique_ptr<Zan::Radiator> &element : component.radiator.disassemble()) {
                auto composite = std::make_unique<Zan::CompositeRadiator>();
                composite->addRadiator(std::move(element));
                radiators.push_back(placed(std::move(composite), component, false));
            }
        } else if (!component.inputs.isEmpty()) {
            appendWiredInputs(component, radiators);
        } else {
            radiators.push_back(
                placed(std::make_unique<Zan::CompositeRadiator>(std::move(component.radiator)), component, true));
        }
    }
    Speaker speaker(std::move(radiators));
    speaker.setPosition(placement.position);
    speaker.setPhi(placement.phiRad);
    speaker.setNormalizeGain(placement.gainDb);
    return speaker;
}

SpeakerPlacement placementOfSystem(const LoudspeakerSystemObject &system)
{
    const QVector3D pos = system.pos();
    return {Zan::Point{double(pos.x()), double(pos.y()), double(pos.z())}, system.dirPhi_deg() * RadiansPerDegree,
            system.getByLsColId(LoudspeakerSystemObject::GainCol).toDouble()};
}

QFuture<Zan::AudioSystem::Speaker> buildSpeakerFromComponents(const QPointer<LoudspeakerSystemObject> &system)
{
    if (!system)
        return silentSpeaker();
    const QString name = system->name();
    const QVector<Zan::AffineTransformation> trafos = Kep::componentTrafos(system.data());
    auto pending = std::make_shared<std::vector<PendingComponent>>();
    const QVector<LoudspeakerComponentObject *> components = system->components();
    for (int i = 0; i < components.size(); ++i) {
        const LoudspeakerComponentObject *component = components.at(i);
        const int category = component->category();
        if (category == Frame)
            continue;
        if (category != Acoustic) {
            qCWarning(lcSimulation) << "Description for component type id" << component->componentTypeId()
                                    << "is not found!";
            return silentSpeaker();
        }
        const SpeakerComponentDescription description = component->speakerDescription();
        const int setting = component->filterSetting();
        if (setting < 0 || setting >= description.filterSettings.size()) {
            qCWarning(lcSimulation) << "Reference to non-existant filterSetting" << setting << "encountered";
            return silentSpeaker();
        }
        if (i >= trafos.size()) {
            qCWarning(lcSimulation) << "No placement for component" << i << "of" << name << "- the system is silent";
            return silentSpeaker();
        }
        QFuture<Zan::CompositeRadiator> radiator;
        try {
            radiator = LoudspeakerComponentObject::buildRadiator(description, setting);
        } catch (const Zan::Exception &e) {
            qCWarning(lcSimulation) << "Radiator of" << component->componentTypeId() << "in" << name
                                    << "not built:" << e.what() << "- the system is silent";
            return silentSpeaker();
        }
        pending->push_back({radiator, trafos.at(i), component->gain(), description.inputs});
    }
    const bool beamSteered = system->hasBeamsteering();
    if (pending->empty())
        return readySpeaker(assembleSpeaker({}, beamSteered, placementOfSystem(*system)));
    // Radiators the library had ready (pistons, measurements it holds) are assembled at once: a watcher
    // per radiator would cost more than the assembly.
    const bool allReady = std::all_of(pending->begin(), pending->end(), [](const PendingComponent &p) {
        return p.radiator.isFinished() && !p.radiator.isCanceled() && p.radiator.resultCount() > 0;
    });
    if (allReady) {
        try {
            return readySpeaker(assemblePending(*pending, beamSteered, placementOfSystem(*system)));
        } catch (const std::exception &e) {
            qCWarning(lcSimulation) << "The speaker of" << name << "is silent:" << e.what();
            return silentSpeaker();
        }
    }
    auto all = AsyncFuture::combineFutures(AsyncFuture::CombineMode::FailFast);
    for (const PendingComponent &p : *pending)
        all->addFuture(p.radiator);

    auto speaker = AsyncFuture::makeDeferredFuture<Speaker>();
    QFuture<Speaker> result = speaker->future();
    AsyncFuture::observe(all->future())
        .attach(
            [system, pending, beamSteered, speaker, name] {
                if (!system || system->isRemoved()) {
                    speaker->complete(Speaker());
                    return;
                }
                try {
                    speaker->complete(assemblePending(*pending, beamSteered, placementOfSystem(*system)));
                } catch (const std::exception &e) {
                    qCWarning(lcSimulation) << "The speaker of" << name << "is silent:" << e.what();
                    speaker->complete(Speaker());
                }
            },
            [speaker, name] {
                qCWarning(lcSimulation) << "A radiator of" << name << "was not built: the system is silent";
                speaker->complete(Speaker());
            });
    return result;
}

} // namespace Qel
