#pragma once

// Levels over a band at many points, and what the simulation computes for one speaker alone: its band
// level, its complex field, its nominal delay and the arrival of its sound at a point. Levels are in dB
// SPL re 20 uPa, delays and times in s. Failures end the returned future with a Zan::Exception.

#include "zan/acoustics/audiosystem.h"
#include "zan/response/logfrequencyset.h"

#include <QFuture>
#include <QVector3D>
#include <QVector>

#include <complex>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QException;

namespace Zan {
class CachedAudioSystemLFS;
class SamplingMetaData;
} // namespace Zan

namespace Qel {

// Half the 16384-sample impulse response of the delay analysis (8192 samples at 48 kHz): the place
// where an arrival is expected.
constexpr double ArrivalWindowCentreS = 0.17066666666666666;

// The band level of the whole system at each point, result i for point i, computed on the global pool.
// The signal chains' responses over the band are computed once, on the first worker, before any point.
// An empty band (none selected) gives the floor level at every point.
QFuture<double> mapFieldForBand(Zan::AudioSystem system, Zan::LogFrequencySet band, const QVector<QVector3D> &points);

// The cached system of a band over a system: the signal chains' responses over the band. Built on the
// first call of cached(), by whichever thread makes it, and then shared by every map over the same system
// and band. Thread-safe.
class BandFieldCache
{
public:
    BandFieldCache(Zan::AudioSystem system, Zan::LogFrequencySet band);
    ~BandFieldCache();
    BandFieldCache(const BandFieldCache &) = delete;
    BandFieldCache &operator=(const BandFieldCache &) = delete;

    const Zan::AudioSystem &system() const { return m_system; }
    // Other callers wait for the first one's build; a failed build throws its Zan::Exception on every call.
    const Zan::CachedAudioSystemLFS &cached() const;

private:
    const Zan::AudioSystem m_system;
    const Zan::LogFrequencySet m_band;
    mutable std::once_flag m_built;
    mutable std::unique_ptr<const Zan::CachedAudioSystemLFS> m_cached;
    mutable std::unique_ptr<QException> m_error;
};

// mapFieldForBand started before its caller knows that the band stands: the map runs at once, and its
// levels go out only once confirm() says so. restart() maps the points again over another band's cache
// into the same future, whose levels then go out as soon as they are in. A request dropped before either
// ends cancelled, without levels. confirm, restart and the destructor are called from one thread.
class PendingBandMap
{
public:
    PendingBandMap(std::shared_ptr<const BandFieldCache> cache, const QVector<QVector3D> &points);
    ~PendingBandMap();
    PendingBandMap(const PendingBandMap &) = delete;
    PendingBandMap &operator=(const PendingBandMap &) = delete;

    QFuture<double> future() const;
    void confirm();
    void restart(std::shared_ptr<const BandFieldCache> cache);

    struct State;

private:
    void startMap(std::shared_ptr<const BandFieldCache> cache, bool confirmed);

    std::shared_ptr<State> d;
};

// The band level of one speaker alone, with the input signal in front of it, as one pool task. A
// speaker without inputs gives the floor level.
QFuture<double> runSpeakerFieldForBand(Zan::AudioSystem system, Zan::LogFrequencySet band, const Zan::Point &point,
                                       Zan::AudioSystem::Speaker speaker);

// The speaker's complex pressure at the point on the grid's bins, through its signal chains but
// without the input signal's spectrum.
std::vector<std::complex<double>> complexSpeakerField(const Zan::AudioSystem &system, const Zan::AudioSystem::Speaker &speaker,
                                                      const Zan::Point &point, const Zan::SamplingMetaData &sampling);

// The pure delay of the signal chain from the system input to the speaker's first input, input signal
// included; none for a speaker without inputs.
std::optional<double> nominalSpeakerDelay(const Zan::AudioSystem &system, const Zan::AudioSystem::Speaker &speaker);

// The shift that puts an arrival at nominal delay plus time of flight in the middle of the window.
double arrivalPreShift(double nominalDelayS, double propagationDelayS);

// The first sample of the speaker's impulse response at the point (48 kHz, 16384 samples, shifted by
// preShiftS) that rises within 20 dB of the peak, as absolute time from the system input. An arrival
// more than 8192 samples later than expected wraps round and is reported early. Throws SimulationError
// when no sample rises above the threshold (a silent speaker has no arrival).
double arrivalTime(const Zan::AudioSystem &system, const Zan::AudioSystem::Speaker &speaker, const Zan::Point &point,
                   double preShiftS);

// arrivalTime as one pool task on its own copies.
QFuture<double> runArrivalTime(Zan::AudioSystem system, Zan::AudioSystem::Speaker speaker, const Zan::Point &point,
                               double nominalDelayS, double propagationDelayS);

} // namespace Qel
