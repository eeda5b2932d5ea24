#pragma once

#include "qel/signalflow/curvecalculator.h"
#include "qel/signalflow/curveid.h"
#include "zan/response/delaytime.h"
#include "zan/response/samplingmetadata.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <QVector>

#include <complex>
#include <functional>
#include <memory>
#include <vector>

namespace Zan {
class ChannelCrossoverTarget;
class DPreset;
class FirFilter;
class TIAddr;
class TreeItem;
enum class ChangeType : int;
} // namespace Zan

namespace Qel {

class FlowStage;
struct FlowGrids;
class MeasurementListModel;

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

    Zan::DPreset *preset() const { return m_preset; }
    // Hz, from the preset.
    double samplerate() const { return m_sampleRateHz; }

    int nInputs() const { return m_outputsForInput.size(); }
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
    void allFirsCompleted();
    void latencyChanged(int output, double latencyMs);
    void samplerateChanged();

private:
    enum class Stage : int {
        MasterEq,
        RoomEq,
        InputChain,
        Measurement,
        Feed,
        Iir,
        ChannelEq,
        OutputDelay,
        GainPolarity,
        Fir,
        Target,
    };
    struct StageKey
    {
        Stage stage;
        int channel;
        friend bool operator==(const StageKey &a, const StageKey &b)
        {
            return a.stage == b.stage && a.channel == b.channel;
        }
        friend uint qHash(const StageKey &key, uint seed = 0) { return ::qHash(int(key.stage) * 64 + key.channel, seed); }
    };
    using Recipe = std::vector<std::vector<StageKey>>;
    struct Result;
    struct CurveState
    {
        Recipe recipe;
        quint64 generation = 0;
        quint64 running = 0; // the generation a task computes, 0 for none
        bool requested = false;
        std::shared_ptr<const Result> result;
    };
    struct StageSlot
    {
        std::shared_ptr<const FlowStage> stage;
        std::shared_ptr<const Zan::ChannelCrossoverTarget> target;
        QVector<std::complex<float>> measurement; // the curve a measurement stage was made of
        Zan::SamplingMetaData measurementGrid;
        bool dirty = true;
    };
    struct FirSlot
    {
        std::shared_ptr<const Zan::FirFilter> fir;
        std::shared_ptr<const FlowStage> stage;
        quint64 generation = 0;
        quint64 designing = 0; // the generation a design computes, 0 for none
        bool needsDesign = false;
    };
    enum class FirMode { Bypass, Stored, Design };

    void rebuild(bool routingMayChange);
    void onValueChanged(const Zan::TIAddr &address);
    void onStructureChanged(const Zan::TIAddr &parent, Zan::ChangeType change, const Zan::TIAddr &child);
    void onAddressChanged(const Zan::TIAddr &address, bool structural);
    void onInputChanged(int input, const Zan::TIAddr &relative, bool structural);
    void onOutputChanged(int output, const Zan::TIAddr &relative, bool structural);
    void onCrossoverFirChanged(int output, const Zan::TIAddr &relative, bool structural);
    void onLockChanged(const Zan::TIAddr &relative, bool structural);
    void onMeasurementsChanged();
    void checkSampleRate();

    Recipe recipeFor(const FullCurveId &id) const;
    void invalidateStage(const StageKey &key);
    void invalidateTargets(const QList<int> &outputs);
    void redesignFir(int output);
    void refreshFir(int output);
    FirMode firMode(int output) const;
    QList<int> overlapNeighbours(int output) const;
    void invalidateCurves(const QList<FullCurveId> &ids);
    QList<FullCurveId> curvesUsing(const StageKey &key) const;

    void scheduleLaunch();
    void launchPending();
    void tryLaunch(const FullCurveId &id);
    // Null while the stage waits for its FIR design.
    std::shared_ptr<const FlowStage> ensureStage(const StageKey &key);
    std::shared_ptr<const FlowStage> buildStage(const StageKey &key, StageSlot &slot) const;
    void startDesign(int output);
    void onDesignFinished(int output, quint64 generation, std::shared_ptr<const Zan::FirFilter> fir);
    void onCurveComputed(const FullCurveId &id, quint64 generation, std::shared_ptr<const Result> result);
    void checkAllFirs();
    std::shared_ptr<const Result> completeResult(const FullCurveId &id) const;

    const Zan::TreeItem *inputItem(int input) const;
    const Zan::TreeItem *outputItem(int output) const;

    Zan::DPreset *m_preset;
    QPointer<MeasurementListModel> m_measurements;
    double m_sampleRateHz = 48000.0;
    std::shared_ptr<const FlowGrids> m_grids;
    QVector<QList<int>> m_outputsForInput;
    QHash<FullCurveId, CurveState> m_curves;
    QHash<StageKey, StageSlot> m_stages;
    QHash<int, FirSlot> m_firs; // by output
    quint64 m_lastGeneration = 0;
    bool m_firsReported = false;
    bool m_presetChanging = false;
    QTimer m_launchTimer;
    TaskGate m_gate;
};

} // namespace Qel
