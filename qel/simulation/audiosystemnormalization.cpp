// The input levels of every subsystem from the headrooms of its loudspeaker systems.

#include "qel/simulation/audiosystemroutingbuilder.h"

#include "qel/logging.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/portids.h"

#include "zan/acoustics/headroomcache.h"
#include "zan/response/gaindelayphasefilter.h"

#include <cmath>
#include <exception>
#include <limits>

namespace Qel {

namespace {

constexpr double NepersPerDb = 0.1151292546497023; // ln 10 / 20
constexpr double Unlimited = std::numeric_limits<double>::max();

// A path without any limiting stage (or a speaker without radiators) keeps the largest double: no
// level can be taken from it, as the gain stage would go infinite.
bool limits(double headroomDb)
{
    return std::isfinite(headroomDb) && headroomDb < Unlimited;
}

double factorOf(const std::optional<double> &levelDb)
{
    return levelDb ? std::exp(*levelDb * NepersPerDb) : 1.0;
}

} // namespace

void AudioSystemRoutingBuilder::takeStagesSampledAhead(std::shared_ptr<Zan::HeadroomCache> cache, QFuture<void> done)
{
    sampledAhead = std::move(cache);
    sampledAheadDone = std::move(done);
}

AudioSystemRoutingBuilder::NormalizationResult AudioSystemRoutingBuilder::normalizeAudioSystem(const SubsystemGainInfo &gains)
{
    // The headrooms at once on the pool: the signal chains are independent and the system is only read.
    // Inputs fed alike (the boxes of lines on one amplifier) share their sampled signal and the limits
    // on the way. A system's headroom is its inputs' lowest in order; the first that throws leaves it
    // none, as asking them one after another would.
    std::vector<Zan::AudioSystem::Input> inputs;
    for (const Zan::AudioSystem::Speaker &speaker : result.speakers)
        for (std::size_t i = 0; i < speaker.radiators.size(); ++i)
            inputs.push_back(speaker.input(i));
    const std::vector<Zan::AudioSystem::GainLimitFound> found =
        result.system.maxGainsForSignalsToSpeakerInputs(inputs, std::move(sampledAhead));
    // The sampling ahead may still read a stage no headroom needed, among them the matrix's gains.
    sampledAheadDone.waitForFinished();
    auto next = found.cbegin();
    for (auto it = result.speakers.constBegin(); it != result.speakers.constEnd(); ++it) {
        const auto end = next + std::ptrdiff_t(it.value().radiators.size());
        rawHeadrooms.insert(it.key(), headroomOf(it.key(), next, end));
        next = end;
    }
    NormalizationResult levels;
    const int n = nSubsystems();
    levels.analogInputLevels.resize(n);
    levels.digitalInputLevels.resize(n);
    for (int k = 0; k < n; ++k) {
        HeadroomTable table = buildHeadroomMapForSubsystem(static_cast<unsigned long>(k));
        const bool prescribed = gains.analogLevel || gains.digitalLevel;
        const SubsystemGainInfo info = prescribed ? gains : findMaxInputGainsFromHeadrooms(table);
        setInputGainOnSubsystem(k, info, table);
        levels.analogInputLevels[k] = info.analogLevel;
        levels.digitalInputLevels[k] = info.digitalLevel;
        for (auto it = table.constBegin(); it != table.constEnd(); ++it)
            levels.headrooms.insert(it.key(), it.value());
    }
    rawHeadrooms.clear();
    return levels;
}

std::optional<AudioSystemRoutingBuilder::HeadroomInfo> AudioSystemRoutingBuilder::headroomOf(const LoudspeakerSystemObject *system) const
{
    const Zan::AudioSystem::Speaker &speaker = *result.speakers.constFind(system);
    std::vector<Zan::AudioSystem::GainLimitFound> found;
    for (std::size_t i = 0; i < speaker.radiators.size(); ++i) {
        try {
            found.push_back({result.system.maxGainForSignalToSpeakerInput(speaker.input(i)), nullptr});
        } catch (...) {
            found.push_back({{0.0, Zan::AudioSystem::GainLimitSource::Speaker}, std::current_exception()});
            break;
        }
    }
    return headroomOf(system, found.cbegin(), found.cend());
}

std::optional<AudioSystemRoutingBuilder::HeadroomInfo> AudioSystemRoutingBuilder::headroomOf(const LoudspeakerSystemObject *system,
                                                                                              FoundLimits begin, FoundLimits end) const
{
    HeadroomInfo info{Unlimited, 0};
    try {
        for (auto found = begin; found != end; ++found) {
            if (found->error)
                std::rethrow_exception(found->error);
            if (found->limit.gain < info.headroom_dB)
                info = HeadroomInfo{found->limit.gain, int(found->limit.source)};
        }
    } catch (const std::exception &e) {
        // A routing loop or a chain the system cannot follow: no headroom rather than a failed build.
        qCWarning(lcSimulation) << "No headroom for" << facts.value(system).name << ":" << e.what();
        return std::nullopt;
    }
    return info;
}

AudioSystemRoutingBuilder::HeadroomTable AudioSystemRoutingBuilder::buildHeadroomMapForSubsystem(unsigned long subsystem) const
{
    HeadroomTable table;
    for (auto it = result.speakers.constBegin(); it != result.speakers.constEnd(); ++it) {
        const int vmOut = facts.value(it.key()).vmOutNumber;
        if (vmOut < 0 || static_cast<unsigned long>(vmOut) != subsystem)
            continue;
        const auto cached = rawHeadrooms.constFind(it.key());
        const std::optional<HeadroomInfo> info = cached != rawHeadrooms.constEnd() ? *cached : headroomOf(it.key());
        if (info)
            table.insert(it.key(), *info);
    }
    return table;
}

AudioSystemRoutingBuilder::SubsystemGainInfo AudioSystemRoutingBuilder::findMaxInputGainsFromHeadrooms(const HeadroomTable &table) const
{
    SubsystemGainInfo info;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        const double headroom = it.value().headroom_dB;
        if (!limits(headroom))
            continue;
        const auto c = Kep::InputClass(facts.value(it.key()).inputClass);
        if (c != Kep::InputClass::Digital)
            info.analogLevel = std::min(info.analogLevel.value_or(Unlimited), headroom);
        if (c == Kep::InputClass::Digital || c == Kep::InputClass::Other)
            info.digitalLevel = std::min(info.digitalLevel.value_or(Unlimited), headroom);
    }
    return info;
}

void AudioSystemRoutingBuilder::setInputGainOnSubsystem(int subsystem, const SubsystemGainInfo &info, HeadroomTable &table)
{
    Q_ASSERT(subsystem >= 0 && subsystem < nSubsystems());
    vmDsp.analogInputGains.at(subsystem)->setGain(factorOf(info.analogLevel));
    vmDsp.digitalInputGains.at(subsystem)->setGain(factorOf(info.digitalLevel));
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (Kep::InputClass(facts.value(it.key()).inputClass) == Kep::InputClass::Analog) {
            if (info.analogLevel)
                it->headroom_dB -= *info.analogLevel;
            else
                qCWarning(lcSimulation) << "analog input level couldn't be determined";
        } else if (info.digitalLevel) {
            it->headroom_dB -= *info.digitalLevel;
        } else {
            qCWarning(lcSimulation) << "digital input level couldn't be determined";
        }
    }
}

} // namespace Qel
