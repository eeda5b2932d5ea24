/*
 * Declares the adapter through which users of CurveSource read from a signal-flow simulation. It
 * holds no curve data of its own, just the pointer given at construction, to which the overrides
 * delegate.
 */
#pragma once

#include "app/designer/document/curvesource.h"

namespace Qel {
class SignalFlowSim;
}

// The curves of a signal-flow simulation, its signals passed on; the simulation must outlive the source.
class SimulationCurveSource : public CurveSource
{
    Q_OBJECT

public:
    // The parent governs the lifetime of this object alone; the simulation is not made its child.
    explicit SimulationCurveSource(Qel::SignalFlowSim *simulation, QObject *parent = nullptr);

    Zan::DPreset *preset() const override;
    double samplerate() const override;
    QList<int> outputsForInput(int input) const override;
    bool hasCurve(const Qel::FullCurveId &id) const override;
    bool isComplete(const Qel::FullCurveId &id) const override;
    void recompute(const Qel::FullCurveId &id) override;
    QList<Qel::CurveCalculator::ResultFormat> resultFormats(const Qel::FullCurveId &id) const override;
    QPair<QVector<std::complex<float>>, Zan::SamplingMetaData> getCurve(const Qel::FullCurveId &id) const override;
    QPair<QVector<std::complex<double>>, QVector<double>> getIrregularCurve(const Qel::FullCurveId &id) const override;
    std::shared_ptr<const Zan::FirFilter> getFirFilter(const Qel::FullCurveId &id) const override;
    Zan::DelayTime getPreFirDelay(int output) const override;
    double targetLatency(int output) const override;
    bool hasEqs() const override;
    bool isSpeakerDataValid() const override;
    bool isMute(int output) const override;
    QString nameForOutput(int output) const override;

private:
    // Not owned and never reset: it is set once in the constructor, and nothing here notices the
    // simulation's destruction.
    Qel::SignalFlowSim *m_simulation;
};
