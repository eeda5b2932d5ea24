#include "qel/simulation/fieldtasks.h"

#include "qel/simulation/gridomegas.h"
#include "qel/simulation/taskguard_p.h"
#include "qel/simulation/widenedpoint.h"

#include "zan/acoustics/cachedaudiosystemlfs.h"
#include "zan/filters/armautils.h"
#include "zan/response/samplingmetadata.h"
#include "zan/response/serialfilter.h"

#include <QtConcurrent>

#include <functional>
#include <memory>

namespace Qel {

namespace {

constexpr double ArrivalThresholdDb = 20.0;

} // namespace

QFuture<double> mapFieldForBand(Zan::AudioSystem system, Zan::LogFrequencySet band, const QVector<QVector3D> &points)
{
    auto cached = guarded([&] {
        return std::make_shared<const Zan::CachedAudioSystemLFS>(std::move(system), std::move(band));
    });
    const std::function<double(const QVector3D &)> levelAt = [cached](const QVector3D &p) {
        return guarded([&] { return cached->dBAtCachedBand(widened(p)); });
    };
    return QtConcurrent::mapped(points, levelAt);
}

QFuture<double> runSpeakerFieldForBand(Zan::AudioSystem system, Zan::LogFrequencySet band, const Zan::Point &point,
                                       Zan::AudioSystem::Speaker speaker)
{
    return QtConcurrent::run([system = std::move(system), band = std::move(band), point, speaker = std::move(speaker)] {
        return guarded([&] { return system.dBAtFreqBandForSpeakerLFS(band, point, speaker); });
    });
}

std::vector<std::complex<double>> complexSpeakerField(const Zan::AudioSystem &system, const Zan::AudioSystem::Speaker &speaker,
                                                      const Zan::Point &point, const Zan::SamplingMetaData &sampling)
{
    return system.complexFieldForSpeaker(gridOmegas(sampling), point, speaker, false);
}

std::optional<double> nominalSpeakerDelay(const Zan::AudioSystem &system, const Zan::AudioSystem::Speaker &speaker)
{
    if (speaker.radiators.empty())
        return std::nullopt;
    return system.signalForInput(speaker.input(0), true)->nominalDelay();
}

double arrivalPreShift(double nominalDelayS, double propagationDelayS)
{
    return ArrivalWindowCentreS - nominalDelayS - propagationDelayS;
}

double arrivalTime(const Zan::AudioSystem &system, const Zan::AudioSystem::Speaker &speaker, const Zan::Point &point,
                   double preShiftS)
{
    const Zan::SamplingMetaData grid = Zan::StandardGrid;
    const std::vector<double> omegas = gridOmegas(grid);
    const std::vector<std::complex<double>> field = system.complexFieldForSpeaker(omegas, point, speaker, false);
    arma::cx_vec shifted(field.size());
    for (std::size_t k = 0; k < field.size(); ++k)
        shifted[k] = field[k] * std::exp(std::complex<double>(0.0, -omegas[k] * preShiftS));
    const double start = Zan::curveImpulseStart_samples(shifted, ArrivalThresholdDb);
    // Only a response without any sample above the zero threshold (silence, or values that are not
    // numbers) runs off the end; reporting the window's end as an arrival would invent a delay.
    if (!(start < static_cast<double>(grid.nSamplesTimeDomain())))
        throw SimulationError(QStringLiteral("The speaker's sound does not reach the point: no arrival"));
    return start * (1.0 / grid.sampleRate()) - preShiftS;
}

QFuture<double> runArrivalTime(Zan::AudioSystem system, Zan::AudioSystem::Speaker speaker, const Zan::Point &point,
                               double nominalDelayS, double propagationDelayS)
{
    const double preShiftS = arrivalPreShift(nominalDelayS, propagationDelayS);
    return QtConcurrent::run([system = std::move(system), speaker = std::move(speaker), point, preShiftS] {
        return guarded([&] { return arrivalTime(system, speaker, point, preShiftS); });
    });
}

} // namespace Qel
