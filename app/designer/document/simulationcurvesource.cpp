/*
 * Presents a Qel::SignalFlowSim through the CurveSource interface, so that code written against
 * that interface need not know the simulation. The constructor chains the simulation's
 * notifications to the CurveSource signals of the same names, and each method hands its arguments
 * to the simulation's method of the same name and returns the answer unchanged. Nothing is cached
 * here, so two reads with a recompute between them can differ.
 */
#include "app/designer/document/simulationcurvesource.h"

#include "qel/signalflow/signalflowsim.h"
#include "zan/filters/firfilter.h"

SimulationCurveSource::SimulationCurveSource(Qel::SignalFlowSim *simulation, QObject *parent)
    : CurveSource(parent)
    , m_simulation(simulation)
{
    // The check is compiled out of ordinary release builds, so callers must not pass null: the
    // methods use the pointer untested.
    Q_ASSERT(simulation);
    // Signal is connected to signal, so no slot code runs in between and listeners need to know
    // only the CurveSource.
    connect(simulation, &Qel::SignalFlowSim::resultInvalidated, this, &CurveSource::resultInvalidated);
    connect(simulation, &Qel::SignalFlowSim::resultCompleted, this, &CurveSource::resultCompleted);
    connect(simulation, &Qel::SignalFlowSim::routingChanged, this, &CurveSource::routingChanged);
    connect(simulation, &Qel::SignalFlowSim::speakerDataValidityChanged, this, &CurveSource::speakerDataValidityChanged);
    connect(simulation, &Qel::SignalFlowSim::latencyChanged, this, &CurveSource::latencyChanged);
    connect(simulation, &Qel::SignalFlowSim::samplerateChanged, this, &CurveSource::samplerateChanged);
}

Zan::DPreset *SimulationCurveSource::preset() const { return m_simulation->preset(); }
double SimulationCurveSource::samplerate() const { return m_simulation->samplerate(); }
QList<int> SimulationCurveSource::outputsForInput(int input) const { return m_simulation->outputsForInput(input); }
bool SimulationCurveSource::hasCurve(const Qel::FullCurveId &id) const { return m_simulation->hasCurve(id); }
bool SimulationCurveSource::isComplete(const Qel::FullCurveId &id) const { return m_simulation->isComplete(id); }
void SimulationCurveSource::recompute(const Qel::FullCurveId &id) { m_simulation->recompute(id); }

QList<Qel::CurveCalculator::ResultFormat> SimulationCurveSource::resultFormats(const Qel::FullCurveId &id) const
{
    return m_simulation->resultFormats(id);
}

QPair<QVector<std::complex<float>>, Zan::SamplingMetaData> SimulationCurveSource::getCurve(const Qel::FullCurveId &id) const
{
    return m_simulation->getCurve(id);
}

QPair<QVector<std::complex<double>>, QVector<double>> SimulationCurveSource::getIrregularCurve(const Qel::FullCurveId &id) const
{
    return m_simulation->getIrregularCurve(id);
}

// The result can be null while no filter is designed, so callers have to test it, as the working
// preset keeper does. The shared pointer keeps a filter alive for a caller that holds on to it.
std::shared_ptr<const Zan::FirFilter> SimulationCurveSource::getFirFilter(const Qel::FullCurveId &id) const
{
    return m_simulation->getFirFilter(id);
}

Zan::DelayTime SimulationCurveSource::getPreFirDelay(int output) const { return m_simulation->getPreFirDelay(output); }
double SimulationCurveSource::targetLatency(int output) const { return m_simulation->targetLatency(output); }
bool SimulationCurveSource::hasEqs() const { return m_simulation->hasEqs(); }
bool SimulationCurveSource::isSpeakerDataValid() const { return m_simulation->isSpeakerDataValid(); }
bool SimulationCurveSource::isMute(int output) const { return m_simulation->isMute(output); }
QString SimulationCurveSource::nameForOutput(int output) const { return m_simulation->nameForOutput(output); }
