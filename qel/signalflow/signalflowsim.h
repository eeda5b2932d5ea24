#pragma once

#include "qel/signalflow/curvecalculator.h"
#include "qel/signalflow/curveid.h"
#include "zan/response/delaytime.h"
#include "zan/response/samplingmetadata.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QVector>

#include <complex>
#include <functional>
#include <memory>

namespace Zan {
class DPreset;
class FirFilter;
} // namespace Zan

namespace Qel {

class MeasurementListModel;
class SignalFlowSimPrivate;

// The response curves of a preset's signal flow: per input its master and room EQ, their product,
// its total acoustic response summed over the outputs it feeds and that total without the master
// EQ; per output its measurement, the FIR's source curve, its IIR filters and channel EQ, its FIR
// with delay, all its filters, its total response and its crossover curve.
//
// Curves are computed on the thread pool when asked for (recompute), FIR curves as soon as they
// are invalid. Edits of the preset invalidate exactly the curves that depend on what changed. A
// computation works on filters built from the preset on the GUI thread, never on the tree, and a
// result that an edit overtook is dropped. Lives on the GUI thread; all signals come from it.
class SignalFlowSim : public QObject
{
    Q_OBJECT

public:
    // Called on the worker thread at the start of every computation, with the id it is for (an
    // output's FIR curve for its FIR design).
    using TaskGate = std::function<void(const FullCurveId &)>;

    // The preset must outlive the simulation; measurements may be null (every output then counts
    // as measured flat).
    SignalFlowSim(Zan::DPreset *preset, MeasurementListModel *measurements, QObject *parent = nullptr);
    ~SignalFlowSim() override;

    Zan::DPreset *preset() const;
    // Hz, from the preset.
    double samplerate() const;

    int nInputs() const;
    // Empty for an input the preset does not have.
    QList<int> outputsForInput(int input) const;

    bool hasCurve(const FullCurveId &id) const;
    // False for an id without a calculator.
    bool isComplete(const FullCurveId &id) const;
    // The answer comes through resultCompleted; nothing for an id without a calculator.
    void recompute(const FullCurveId &id);
    // Empty for an id without a calculator.
    QList<CurveCalculator::ResultFormat> resultFormats(const FullCurveId &id) const;

    // The complex spectrum on the simulation's grid; empty unless complete in that format.
    QPair<QVector<std::complex<float>>, Zan::SamplingMetaData> getCurve(const FullCurveId &id) const;
    // Values and their frequencies in Hz; empty unless complete in that format.
    QPair<QVector<std::complex<double>>, QVector<double>> getIrregularCurve(const FullCurveId &id) const;
    // The complete curve on any grid; bins above half the preset's rate are 0. Empty when the
    // curve is not complete.
    QVector<std::complex<float>> getCustomCurve(const FullCurveId &id, const Zan::SamplingMetaData &grid) const;
    // The FIR of an output's complete FIR curve, kept valid by the caller's reference; null for
    // any other id, an incomplete curve or a FIR that could not be made.
    std::shared_ptr<const Zan::FirFilter> getFirFilter(const FullCurveId &id) const;

    // Whether the FIR curve of every output that has one is complete.
    bool allFirsComplete() const;
    // The energy centre of the FIR, rounded; 0 without a FIR.
    int getEstimatedLatency_smp(const FullCurveId &id) const;
    Zan::DelayTime getPreFirDelay(int output) const;
    // ms, the output's crossover-fir target delay; 0 without one.
    double targetLatency(int output) const;

    // Whether the preset's description allows an EQ under an input.
    bool hasEqs() const;
    // Whether every output that an input feeds has a measurement other than the flat one and that
    // measurement exists.
    bool isSpeakerDataValid() const;
    bool isMute(int output) const;
    QString nameForOutput(int output) const;

    // How long requests and invalidations are gathered before computations start (50 ms).
    void setDebounceInterval(int ms);
    void setTaskGate(TaskGate gate);

signals:
    void resultInvalidated(const Qel::FullCurveId &id);
    void resultCompleted(const Qel::FullCurveId &id);
    void routingChanged();
    // isSpeakerDataValid's answer changed without a change of the routing (a measurement set, cleared
    // or removed): the curves that need speaker data are offered or left out with it.
    void speakerDataValidityChanged(bool valid);
    void allFirsCompleted();
    void latencyChanged(int output, double latencyMs);
    void samplerateChanged();

private:
    // The stage machine: the curves' recipes, the stages they are built of, the FIR designs.
    std::unique_ptr<SignalFlowSimPrivate> d;
};

} // namespace Qel
