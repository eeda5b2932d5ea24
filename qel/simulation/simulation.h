#pragma once

#include "qel/listeners/listenerlevelsource.h"
#include "qel/scenario/audiosystemstatus.h"
#include "qel/simulation/audiosystemroutingbuilder.h"
#include "qel/autoeq/autoeqcurves.h"
#include "qel/autoeq/autoeqcurvesource.h"
#include "qel/simulation/responsetasks.h"

#include "zan/response/logfrequencyset.h"

#include <QFuture>
#include <QPair>
#include <QVector3D>
#include <QVector>

#include <complex>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Zan {
class SamplingMetaData;
struct AutoEqConfig;
struct LineSegment;
} // namespace Zan

namespace Qel {

class AutoEqObject;
class BandFieldCache;
class BeamLoudspeakerSystemObject;
class BeamsteeringArray;
class RebuildTimer;
class Scenario;
class ScenarioDbManager;

// The simulated acoustic system of the open scenario and the computations on it. Rebuilds are debounced
// and run as futures; while one is pending the system is empty and computations end cancelled (callers
// ask again on audioSystemChanged). Every computation takes a copy of the system, continues on the GUI
// thread with the simulation as context and runs on the global thread pool; the futures it hands out
// end cancelled when it is destroyed before their continuation ran. Lives on the GUI thread.
class Simulation : public AudioSystemStatus, public ListenerLevelSource, public AutoEqCurveSource
{
    Q_OBJECT

public:
    using ExtendedSystem = AudioSystemRoutingBuilder::ExtendedSystem;
    // Builds the system of the scenario; the default finishes at once with an empty system.
    using SystemBuilder = std::function<QFuture<ExtendedSystem>()>;

    // Registers itself with the manager (addPart) and follows its signal filter and transitions.
    explicit Simulation(ScenarioDbManager *dbManager, QObject *parent = nullptr);
    ~Simulation() override;

    void setSystemBuilder(SystemBuilder builder);

    // The whole scenario with the virtual matrix, the input signal and level normalisation: the
    // builder the program sets.
    QFuture<ExtendedSystem> buildSimSystemFromModel() const;
    // The speakers of these systems (muted ones left out) with every DSP device of the scenario, wired
    // by its routing rows. fullBuild false leaves out the virtual matrix, the input signal and the
    // equaliser sections of DSP inputs. Never waits for radiators; ends cancelled when a system or device
    // goes while they load, or when the simulation goes first.
    QFuture<ExtendedSystem> internalBuildSimSystem(const QVector<LoudspeakerSystemObject *> &systems, bool fullBuild,
                                                   const AudioSystemRoutingBuilder::SubsystemGainInfo &gains) const;
    // Takes ownership; replaces the 5 ms single-shot debounce.
    void setRebuildTimer(RebuildTimer *timer);

    // Finished at once: a copy of the current system, or cancelled without result while a rebuild is
    // pending.
    QFuture<Zan::AudioSystem> getAudioSystem() const;

    bool isActive() const;
    void setActive(bool active);
    const Zan::LogFrequencySet &freqBand() const;
    void setFreqBand(Zan::LogFrequencySet band);
    // Cancels the build under way and starts the debounce of the next.
    void triggerRebuildAudioSystem();
    // A loudspeaker system's values changed (every object the build holds is still there): a build under
    // way ends and is adopted, its system a moment old, and the next one follows it. Cancelled on every
    // edit, a build longer than the edits' spacing (a drag) would never end. Without a build under way
    // the next starts on the next turn of the event loop, without the debounce.
    void triggerRebuildAfterBuildUnderWay();
    void updateInputSignal();
    bool isReady() const;

    bool isConflictCausedByLss(const LoudspeakerSystemObject *system) const override;
    std::optional<AudioSystemRoutingBuilder::HeadroomInfo> headroomForLss(const LoudspeakerSystemObject *system) const;
    // Volts of the subsystem's analog input level; none for an index out of range or an unset level.
    std::optional<double> analogInputVoltage(int subsystem) const;
    std::optional<double> digitalInput_dBFS(int subsystem) const;

    // One level per point over the selected band (zeros while inactive).
    QFuture<double> computeFieldForSelectedBand(const QVector<QVector3D> &points) const;
    // Curves of (Hz, dB); an inactive simulation answers one empty curve.
    QFuture<QVector<QPointF>> computeFrequencyResponseForBands(const QVector3D &point, Zan::Din::BandType type) const;
    QFuture<QVector<QPointF>> computeFrequencyResponse(const QVector3D &point, const QVector<double> &frequenciesHz) const;
    QFuture<QVector<QPointF>> computeAveragedFrequencyResponseForBands(const WeightedPoints &points,
                                                                       Zan::Din::BandType type) const;
    QFuture<QVector<QPointF>> computeAveragedFrequencyResponse(const WeightedPoints &points,
                                                               const QVector<double> &frequenciesHz) const;

    // One loudspeaker system alone, for the delay alignment. Its band level at the point (cancelled
    // while inactive; the floor level once the system is gone).
    QFuture<double> computeSpeakerFieldForSelectedBand(const QVector3D &point, LoudspeakerSystemObject *system) const;
    // Its complex pressure on the grid's bins without the input signal, at once; empty without a
    // speaker in the current system or when its chain cannot be followed (logged).
    std::vector<std::complex<double>> computeComplexSpeakerField(const QVector3D &point,
                                                                 const LoudspeakerSystemObject *system,
                                                                 const Zan::SamplingMetaData &sampling) const;
    // The delay of the chain from the system input to its first speaker input (s), kept until the next
    // rebuild request; none without a speaker or when the chain cannot be followed (logged).
    std::optional<double> nominalDelayForSpeaker(const LoudspeakerSystemObject *system) const;
    // When its sound arrives at the point (s from the system input). Cancelled at once during a rebuild
    // or without a speaker; ends with SimulationError when the chain cannot be followed or the speaker
    // is silent there.
    QFuture<double> computeDelayForSpeaker(const QVector3D &point, const LoudspeakerSystemObject *system) const;

    // The array model of one beam-steered system on its own, in the scenario's air, once its radiators
    // are in; fullBuild false leaves its input channel's equaliser, filter and FIR sections out. An
    // empty array when the system is null or goes (or the scenario goes) before that.
    static QFuture<std::shared_ptr<BeamsteeringArray>> buildBeamsteeringArray(const BeamLoudspeakerSystemObject *system,
                                                                              const Scenario *scenario, bool fullBuild);
    // The auto-EQ curves of the array along the line, sampled at two points a metre from its start on,
    // the end left out, equally weighted. Throws SimulationError for a line that is not finite.
    static QFuture<Kep::AutoEqCurves> computeAutoEqSimpleForBsa(const BeamsteeringArray *array,
                                                                const Zan::AutoEqConfig &config,
                                                                const Zan::LineSegment &line);
    // The sample points and weights of that line.
    static QVector<QPair<Zan::Point, double>> samplesAlongLine(const Zan::LineSegment &line);

    // The subsystem's own loudspeaker systems without the virtual matrix, the input signal and the
    // equaliser sections of DSP inputs.
    QFuture<ExtendedSystem> buildSimSystemForAutoEq(const AutoEqObject *eq) const;
    // AutoEqCurveSource: on the standard grid; zero curves without a listener object or samples (also
    // when the object goes during the build); cancelled when the build is, or the system cannot be
    // evaluated at a position.
    QFuture<Kep::AutoEqCurves> computeAutoEqCurves(const AutoEqObject *eq) override;

    // ListenerLevelSource
    QFuture<QVector<QPointF>> computeFrequencyResponseForBands(const QVector3D &point, Zan::Din::BandType type) override;
    QObject *audioSystemNotifier() override;

signals:
    void frequencyBandChanged();
    void inputSignalChanged();

private:
    enum class RebuildStart { AfterQuietTime, NextTurn };
    // Cancels the build under way; the next starts after the debounce or on the next turn of the loop.
    void startRebuild(RebuildStart when);
    void onAudioSystemFinished();
    void onRebuildTimerFired();
    void onTransitionFinished();
    // The body's future, once the input has finished, on the GUI thread; cancelling the output cancels it.
    template <typename Result, typename Input, typename Body>
    QFuture<Result> chainAfter(const QFuture<Input> &input, Body body) const;
    template <typename Result, typename Body>
    QFuture<Result> chainOnAudioSystem(Body body) const;
    // The cached system of the current band over the system of that serial, shared while both stand.
    std::shared_ptr<const BandFieldCache> fieldCacheFor(quint64 systemSerial, const Zan::AudioSystem &system) const;
    // Keeps a handed-out future to be cancelled when the simulation goes.
    void keepRequest(const QFuture<void> &request) const;

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Qel
