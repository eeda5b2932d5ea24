#pragma once

// The stage machine behind SignalFlowSim. A curve is a recipe of stages (sums of products); a stage
// is built from the preset on the GUI thread when a curve that uses it is launched, and marked dirty
// by the edits that change it. An output's FIR stage comes from the preset's taps or from a design
// on the thread pool. Every curve and FIR carries a generation, so that a result an edit overtook is
// recognised and dropped.
//
// The implementation is split by job: signalflowsim.cpp (queries and results),
// signalflowsim_curves.cpp (the curve set, invalidation and launching), signalflowsim_stages.cpp
// (building stages), signalflowsim_routing.cpp (which edits invalidate what) and
// signalflowsim_firs.cpp (the FIRs and their designs).

#include "qel/signalflow/curvecalculator.h"
#include "qel/signalflow/curveid.h"
#include "qel/signalflow/flowstage_p.h"
#include "qel/signalflow/signalflowsim.h"
#include "zan/response/samplingmetadata.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVector>

#include <complex>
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

class MeasurementListModel;

class SignalFlowSimPrivate
{
public:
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
        AmplifierGain, // the amplifier behind the output, which the FIR's source counts in as well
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
    // The terms of a curve, each the product of its stages.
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
    using TaskGate = SignalFlowSim::TaskGate;

    SignalFlowSimPrivate(SignalFlowSim *q, Zan::DPreset *preset, MeasurementListModel *measurements);
    ~SignalFlowSimPrivate();

    // Queries (signalflowsim.cpp).
    static QList<CurveCalculator::ResultFormat> formatsOf(int kind);
    QList<int> outputsForInput(int input) const;
    std::shared_ptr<const Result> completeResult(const FullCurveId &id) const;
    bool allFirsComplete() const;
    double targetLatency(int output) const;
    bool isMute(int output) const;
    const Zan::TreeItem *inputItem(int input) const;
    const Zan::TreeItem *outputItem(int output) const;

    // The curve set, invalidation and launching (signalflowsim_curves.cpp).
    void rebuild(bool routingMayChange);
    Recipe recipeFor(const FullCurveId &id) const;
    QList<FullCurveId> curvesUsing(const StageKey &key) const;
    void invalidateStage(const StageKey &key);
    void invalidateCurves(const QList<FullCurveId> &ids);
    void recompute(const FullCurveId &id);
    void scheduleLaunch();
    void launchPending();
    void tryLaunch(const FullCurveId &id);
    void onCurveComputed(const FullCurveId &id, quint64 generation, std::shared_ptr<const Result> result);

    // Stages (signalflowsim_stages.cpp). Null while the stage waits for its FIR design.
    std::shared_ptr<const FlowStage> ensureStage(const StageKey &key);
    std::shared_ptr<const FlowStage> buildStage(const StageKey &key, StageSlot &slot) const;

    // Edits of the preset and of the measurements (signalflowsim_routing.cpp).
    void onValueChanged(const Zan::TIAddr &address);
    void onStructureChanged(const Zan::TIAddr &parent, Zan::ChangeType change, const Zan::TIAddr &child);
    void onAddressChanged(const Zan::TIAddr &address, bool structural);
    void onInputChanged(int input, const Zan::TIAddr &relative, bool structural);
    void onOutputChanged(int output, const Zan::TIAddr &relative, bool structural);
    void onCrossoverFirChanged(int output, const Zan::TIAddr &relative, bool structural);
    void onLockChanged(const Zan::TIAddr &relative, bool structural);
    void onMeasurementsChanged();
    // Reports a changed answer of isSpeakerDataValid.
    void checkSpeakerData();
    void checkSampleRate();
    void invalidateTargets(const QList<int> &outputs);
    QList<int> overlapNeighbours(int output) const;

    // The FIRs (signalflowsim_firs.cpp).
    FirMode firMode(int output) const;
    void redesignFir(int output);
    void refreshFir(int output);
    void startDesign(int output);
    void onDesignFinished(int output, quint64 generation, std::shared_ptr<const Zan::FirFilter> fir);
    void checkAllFirs();

    SignalFlowSim *const q;
    Zan::DPreset *const m_preset;
    QPointer<MeasurementListModel> m_measurements;
    double m_sampleRateHz = Zan::StandardGridSampleRateHz;
    std::shared_ptr<const FlowGrids> m_grids;
    QVector<QList<int>> m_outputsForInput;
    QHash<FullCurveId, CurveState> m_curves;
    QHash<StageKey, StageSlot> m_stages;
    QHash<int, FirSlot> m_firs; // by output
    quint64 m_lastGeneration = 0;
    bool m_firsReported = false;
    bool m_presetChanging = false;
    bool m_speakerDataValid = false; // as last reported
    QTimer m_launchTimer;
    TaskGate m_gate;
};

// A computed curve: the terms it was made of (for other grids) and its values on the simulation's
// grids in the formats of its kind. Not valid when a stage could not be built.
struct SignalFlowSimPrivate::Result
{
    FlowTerms terms;
    std::shared_ptr<const FlowGrids> grids;
    bool valid = false;
    QVector<std::complex<float>> linear;
    QVector<std::complex<double>> log;
    std::shared_ptr<const Zan::FirFilter> fir;
};

} // namespace Qel
