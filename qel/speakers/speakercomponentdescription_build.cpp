/*
 * Turns a component's element tree into a composite radiator for one filter setting.
 * buildRadiator() first makes a plan of the tree, collects the futures of the measured data in it,
 * and assembles the radiators once those have finished, or at once when there are none. Faults
 * found while planning throw to the caller, whereas a tree with nothing to assemble gives a
 * cancelled future.
 */
#include "qel/speakers/speakercomponentdescription.h"

#include "qel/speakers/elementplan_p.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/acoustics/measuredradiator.h"
#include "zan/acoustics/pistonradiator.h"
#include "zan/common/exception.h"
#include "zan/futures/futurehelpers.h"
#include "zan/measurement/affinetransformation.h"
#include "zan/measurement/measuredfilter.h"
#include "zan/response/filter.h"

#include <QCoreApplication>
#include <QFutureInterface>

namespace Qel {

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;

// Started, cancelled and finished in turn, so a waiter is released at once and finds no result.
QFuture<Zan::CompositeRadiator> cancelledBuild()
{
    QFutureInterface<Zan::CompositeRadiator> iface;
    iface.reportStarted();
    iface.reportCanceled();
    iface.reportFinished();
    return iface.future();
}

// A composite element without elements yields nothing to assemble, as does a component without radiators.
bool hasEmptyComposite(const std::vector<ElementPlan> &elements)
{
    for (const ElementPlan &e : elements) {
        if (e.kind == ElementPlan::Composite && (e.children.empty() || hasEmptyComposite(e.children)))
            return true;
    }
    return false;
}

void collectMeasurements(const std::vector<ElementPlan> &elements, QVector<QFuture<SpeakerLibrary::MeasurementPtr>> &out)
{
    for (const ElementPlan &e : elements) {
        // Nested composites are searched too, since assembly reads the result of each measurement
        // and has to wait for them all.
        if (e.kind == ElementPlan::Measured)
            out.append(e.measurement);
        collectMeasurements(e.children, out);
    }
}

// Recursive: a child gets its own placement, power limit and filter before it joins its parent,
// which then gets its own.
std::unique_ptr<Zan::Radiator> buildElement(const ElementPlan &plan, const QString &location)
{
    std::unique_ptr<Zan::Radiator> radiator;
    switch (plan.kind) {
    case ElementPlan::Piston: {
        auto piston = std::make_unique<Zan::PistonRadiator>(plan.radius);
        piston->setFrequencyResponse(plan.response);
        radiator = std::move(piston);
        break;
    }
    case ElementPlan::Measured: {
        // A future can finish without a result, so the count is checked before result() is read,
        // and a missing measurement becomes a configuration error.
        const SpeakerLibrary::MeasurementPtr measurement =
            plan.measurement.resultCount() > 0 ? plan.measurement.result() : SpeakerLibrary::MeasurementPtr();
        if (!measurement)
            throw Zan::ConfigurationError(location, QStringLiteral("Meaurement \"%1\" not known.").arg(plan.measurementId));
        radiator = std::make_unique<Zan::MeasuredRadiator>(measurement);
        break;
    }
    case ElementPlan::Composite: {
        auto composite = std::make_unique<Zan::CompositeRadiator>();
        for (const ElementPlan &child : plan.children)
            composite->addRadiator(buildElement(child, location));
        radiator = std::move(composite);
        break;
    }
    }
    const auto &d = plan.directionDeg;
    // The first two angles swap places here: a directionDeg of 90, 0, 0 passes 0 first and about
    // 1.5708 radians second.
    radiator->setTransformation(Zan::AffineTransformation(d[1] * DegreesToRadians, d[0] * DegreesToRadians,
                                                          d[2] * DegreesToRadians, plan.position, false));
    radiator->setMaxPowerAndImpedance(plan.maxPowerAes, plan.impedance);
    if (plan.filter)
        radiator->setInternalFilter(plan.filter);
    return radiator;
}

} // namespace

QFuture<Zan::CompositeRadiator> SpeakerComponentDescription::buildRadiator(int filterSettingIndex) const
{
    // Every read and lookup happens here, so synchronous faults throw before a future exists.
    auto plan = std::make_shared<ComponentPlan>(planComponent(*this, filterSettingIndex, false));
    if (plan->radiators.empty() || hasEmptyComposite(plan->radiators))
        return cancelledBuild();
    const QString location = QStringLiteral("element (of component %1)").arg(geometry.id.toString());
    // Captures the shared plan and not this, so assembly can run after the call has returned
    // without touching the description object.
    auto assemble = [plan, location] {
        Zan::CompositeRadiator composite;
        for (const ElementPlan &element : plan->radiators)
            composite.addRadiator(buildElement(element, location));
        return composite;
    };

    QVector<QFuture<SpeakerLibrary::MeasurementPtr>> measurements;
    collectMeasurements(plan->radiators, measurements);
    if (measurements.isEmpty()) {
        auto deferred = AsyncFuture::makeDeferredFuture<Zan::CompositeRadiator>();
        // With nothing to wait for, assembly runs inside this call, and a Zan::Exception ends as a
        // cancelled future instead of reaching the caller.
        try {
            deferred->complete(assemble());
        } catch (const Zan::Exception &) {
            return cancelledBuild();
        }
        return deferred->future();
    }
    // FailFast ends the wait at the first failing measurement instead of waiting for the rest.
    auto combined = AsyncFuture::combineFutures(AsyncFuture::CombineMode::FailFast);
    for (const auto &m : measurements)
        combined->addFuture(m);
    return AsyncFuture::observeFuture(combined->future(), QCoreApplication::instance(), assemble);
}

} // namespace Qel
