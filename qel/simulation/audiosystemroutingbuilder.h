#pragma once

#include "qel/scenario/routingsnapshot.h"
#include "zan/acoustics/audiosystem.h"

#include <QFuture>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

namespace Zan {
class DPreset;
class ExcitationSpectrum;
class GainDelayPhaseFilter;
class HeadroomCache;
} // namespace Zan

namespace Qel {

class BeamLoudspeakerSystemObject;
class DeviceObject;
class LoudspeakerSystemObject;
class RoutingObject;
class ScenarioDbManager;
namespace Kep {
class SourceMap;
}
class SpeakerSystemSetup;

// Joins the speakers and DSPs of the scenario into one acoustic system and wires it: beam-steered
// systems to their own DSPs, every DSP input that feeds loudspeaker systems to the subsystem
// (virtual-matrix output) of those systems, refusing inputs claimed by two subsystems, then the routing
// rows; with an input signal every subsystem's input levels follow its weakest system. One builder
// makes one build, on the GUI thread.
class AudioSystemRoutingBuilder
{
public:
    // Input levels of one subsystem; both unset asks the build to find them.
    struct SubsystemGainInfo
    {
        std::optional<double> analogLevel;  // dB re 1 V
        std::optional<double> digitalLevel; // dBFS
    };

    // How far the input signal can be raised before a limiting stage on the way to a loudspeaker
    // system is reached, and which kind of stage that is (0 limiter, 1 speaker maximum, 2 input clip).
    struct HeadroomInfo
    {
        double headroom_dB = 0.0;
        int limitedBy = 0;
    };
    using HeadroomTable = QHash<const LoudspeakerSystemObject *, HeadroomInfo>;
    using SpeakerTable = QHash<const LoudspeakerSystemObject *, Zan::AudioSystem::Speaker>;
    // The DSP of every device that processes signal, with the preset made for the build (none for the
    // virtual matrix and beam-steered systems).
    using DspTable = QHash<const DeviceObject *, QPair<Zan::AudioSystem::DSP, std::shared_ptr<Zan::DPreset>>>;
    // Which subsystem each claimed DSP input belongs to.
    using SubsystemDivision = QMap<Zan::AudioSystem::Input, int>;
    using Connection = QPair<Zan::AudioSystem::Output, Zan::AudioSystem::Input>;

    // The result of a build. Copies share the speakers' and DSPs' data; the loudspeaker systems are keys
    // only, never dereferenced here.
    struct ExtendedSystem
    {
        Zan::AudioSystem system;
        HeadroomTable headrooms;
        SpeakerTable speakers;
        QVector<std::optional<double>> analogInputLevels;  // one per subsystem, dB re 1 V
        QVector<std::optional<double>> digitalInputLevels; // one per subsystem, dBFS
        QVector<const LoudspeakerSystemObject *> conflictingSystems; // set only in a refused build
    };

    // The virtual matrix: one input, outputs 0..n-1 the analog stacks of its n outputs, n..2n-1 the
    // digital ones, each ending in that subsystem's input gain stage. Empty without a virtual matrix.
    struct VmDSP
    {
        std::optional<Zan::AudioSystem::DSP> dsp;
        QVector<std::shared_ptr<Zan::GainDelayPhaseFilter>> analogInputGains;
        QVector<std::shared_ptr<Zan::GainDelayPhaseFilter>> digitalInputGains;
    };

    struct NormalizationResult
    {
        HeadroomTable headrooms;
        QVector<std::optional<double>> analogInputLevels;
        QVector<std::optional<double>> digitalInputLevels;
    };

    // Reads the air and the coherence threshold of the manager's scenario and puts every speaker and
    // DSP into the system.
    AudioSystemRoutingBuilder(const ScenarioDbManager *manager, SpeakerTable speakers, DspTable dsps, VmDSP vmDsp);

    // Once per builder. Null signal: no excitation and no level normalisation. A build with
    // conflicting systems returns an empty system that lists them. The same as wire, then finish.
    ExtendedSystem build(const Zan::ExcitationSpectrum *signal, const SubsystemGainInfo &gains);
    // The part that reads the scenario (GUI thread): the wiring. True when it was refused for
    // conflicting systems.
    bool wire(const Zan::ExcitationSpectrum *signal);
    // The rest, which reads no scenario object and may run on a worker thread: the levels (when there
    // is a signal), the headrooms found for all systems at once on the global pool. Once, after wire:
    // the built system leaves the builder.
    ExtendedSystem finish(const SubsystemGainInfo &gains);
    // What the levels take from the stages sampled ahead (Zan::AudioSystem::sampleStagesAhead) into
    // cache, done when done is: the levels wait for it before they set the matrix's gains.
    void takeStagesSampledAhead(std::shared_ptr<Zan::HeadroomCache> cache, QFuture<void> done);
    // Whether finish has headrooms to find (worth a worker thread).
    bool hasLevelWork() const { return withInputSignal && conflicts.isEmpty() && !result.speakers.isEmpty(); }

    // The connections one routing row makes. Rows naming a port the devices lack are refused, logged.
    QVector<Connection> findAudioConnectionsForRoutingObject(const RoutingObject *row,
                                                             const SubsystemDivision &division) const;

    // The levels' steps, for a builder wired with a signal. Prescribed levels (either set) are applied
    // as given; both unset finds the largest each subsystem's weakest system allows.
    NormalizationResult normalizeAudioSystem(const SubsystemGainInfo &gains);
    HeadroomTable buildHeadroomMapForSubsystem(unsigned long subsystem) const;
    SubsystemGainInfo findMaxInputGainsFromHeadrooms(const HeadroomTable &table) const;
    void setInputGainOnSubsystem(int subsystem, const SubsystemGainInfo &info, HeadroomTable &table);

    // The acoustic system of one beam array: its DSP feeding its speaker, in the given air.
    static Zan::AudioSystem buildSingleBeamArraySystem(const BeamLoudspeakerSystemObject *system,
                                                       const Zan::AudioSystem::Speaker &speaker,
                                                       const Zan::AudioSystem::DSP &dsp, double temperatureC,
                                                       double humidityPercent, bool airAbsorption);
    // The same for a library setup, in the default air.
    static Zan::AudioSystem buildSingleBeamArraySystem(const SpeakerSystemSetup &setup,
                                                       const Zan::AudioSystem::Speaker &speaker,
                                                       const Zan::AudioSystem::DSP &dsp);
    // Connects DSP output o to the speaker input its component's DSP routing names, o counted through
    // the components' DSP channels. Connections to inputs the speaker lacks are left out, logged.
    static void internallyConnectDspSpeaker(Zan::AudioSystem &system, const Zan::AudioSystem::DSP &dsp,
                                            const Zan::AudioSystem::Speaker &speaker,
                                            const BeamLoudspeakerSystemObject *beamSystem);
    static void internallyConnectDspSpeaker(Zan::AudioSystem &system, const Zan::AudioSystem::DSP &dsp,
                                            const Zan::AudioSystem::Speaker &speaker, const SpeakerSystemSetup &setup);

private:
    void buildRoutingBeamArrayInternal();
    QVector<const LoudspeakerSystemObject *> buildRoutingExternal(Kep::SourceMap &sources, const Kep::RoutingSnapshot &rows);
    QVector<Connection> connectionsOf(const Kep::RoutingSnapshot::Row &row, const SubsystemDivision &division) const;
    std::optional<Zan::AudioSystem::DSP> dspOf(const DeviceObject *device) const;
    QVector<int> inputsForHardwareInput(int type, const DeviceObject *device, const Zan::DPreset *preset) const;
    int nSubsystems() const { return vmDsp.analogInputGains.size(); }
    // A system's headroom: the lowest of its inputs' limits, none where one throws.
    std::optional<HeadroomInfo> headroomOf(const LoudspeakerSystemObject *system) const;
    using FoundLimits = std::vector<Zan::AudioSystem::GainLimitFound>::const_iterator;
    std::optional<HeadroomInfo> headroomOf(const LoudspeakerSystemObject *system, FoundLimits begin, FoundLimits end) const;

    // What the levels need of each loudspeaker system, read by wire on the GUI thread.
    struct SystemFacts
    {
        int vmOutNumber = -1;
        int inputClass = 0; // Kep::InputClass
        QString name;
    };

    const ScenarioDbManager *manager;
    DspTable dsps;
    VmDSP vmDsp;
    bool withInputSignal = true;
    ExtendedSystem result;
    QVector<const LoudspeakerSystemObject *> conflicts;
    QHash<const LoudspeakerSystemObject *, SystemFacts> facts;
    std::shared_ptr<Zan::HeadroomCache> sampledAhead;
    QFuture<void> sampledAheadDone;
    // The headrooms found at once for every system, while the levels are normalised.
    QHash<const LoudspeakerSystemObject *, std::optional<HeadroomInfo>> rawHeadrooms;
    // The DSP inputs of (device, preset, hardware input type), found once per build.
    using HardwareInputKey = QPair<const DeviceObject *, QPair<const Zan::DPreset *, int>>;
    mutable QHash<HardwareInputKey, QVector<int>> hardwareInputs;
    // Read from the scenario once per build: the rows and the sort ask for them again and again (a
    // system's inputs are those of all its components).
    int vmOutOf(const LoudspeakerSystemObject *system) const;
    QStringList inputsOf(const DeviceObject *device) const;
    QStringList outputsOf(const DeviceObject *device) const;
    mutable QHash<const LoudspeakerSystemObject *, int> vmOuts;
    mutable QHash<const DeviceObject *, QStringList> availableInputs;
    mutable QHash<const DeviceObject *, QStringList> availableOutputs;
};

// The DSP inputs, ascending, whose input type (made effective under the device's user input setting)
// is the hardware input type. None without preset.
QVector<int> dspInputsForHardwareInput(int hardwareInputType, const DeviceObject *device, const Zan::DPreset *preset);

} // namespace Qel
