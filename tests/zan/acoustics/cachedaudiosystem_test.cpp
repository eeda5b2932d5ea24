#include "zan/acoustics/cachedaudiosystem.h"
#include "zan/acoustics/cachedaudiosystemlfs.h"
#include "zan/acoustics/cachedfieldsum.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/acoustics/excitationspectrum.h"
#include "zan/acoustics/pistonradiator.h"
#include "zan/acoustics/radiatorenvironment.h"
#include "zan/measurement/measuredfilter.h"
#include "zan/measurement/spkreader.h"
#include "zan/measurement/spkwriter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include <QVector>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

using Zan::AudioSystem;

const Zan::SamplingMetaData Grid = Zan::StandardGrid;
constexpr double Floor = -3076.526555685888;

std::shared_ptr<const Zan::Filter> gdp(double gain, double delay, double phase = 0.0)
{
    return std::make_shared<Zan::GainDelayPhaseFilter>(Grid, delay, gain, phase);
}

std::shared_ptr<Zan::Radiator> piston(double radius, double slope, Zan::Point origin)
{
    std::vector<std::complex<float>> bins(Grid.nSamples());
    for (std::size_t k = 0; k < bins.size(); ++k)
        bins[k] = std::polar(static_cast<float>(1.0 + slope * static_cast<double>(k) / 8192.0), 0.3f);
    auto p = std::make_shared<Zan::PistonRadiator>(radius);
    p->setFrequencyResponse(std::make_shared<Zan::MeasuredFilter>(std::make_pair(bins, Grid)));
    p->setTransformation(Zan::AffineTransformation(0.1, 0.2, 0.0, origin, false));
    return p;
}

std::unique_ptr<Zan::ExcitationSpectrum> pinkishSpectrum()
{
    const std::size_t n = 1025;
    std::vector<std::complex<float>> bins(n);
    for (std::size_t k = 0; k < n; ++k)
        bins[k] = std::polar(1.0f / std::sqrt(1.0f + static_cast<float>(k)), 0.01f * static_cast<float>(k));
    auto out = std::make_shared<std::stringstream>();
    {
        Zan::SpkWriter writer(out, Zan::SamplingMetaData(48000.0, n), 1);
        writer.write(bins);
        writer.commit();
    }
    return std::make_unique<Zan::ExcitationSpectrum>(Zan::SpkReader(std::make_unique<std::istringstream>(out->str())));
}

// Two speakers of two pistons each, fed through a two-stage DSP path with delays and gains.
AudioSystem scenario(const Zan::ExcitationSpectrum *spectrum)
{
    AudioSystem system;
    AudioSystem::DSP front({gdp(0.8, 0.0)}, {gdp(1.5, 0.002)}, {{0}});
    AudioSystem::DSP xover({gdp(1.0, 0.0), gdp(0.5, 0.001)}, {gdp(2.0, 0.0005, 0.3), gdp(0.7, 0.0)},
                           {{0, 1}, {1}});
    system.addDsp(front);
    system.addDsp(xover);
    system.connections[xover.input(0)] = front.output(0);
    for (int s = 0; s < 2; ++s) {
        AudioSystem::Speaker speaker({piston(0.1, 0.5, {0, 0, 0}), piston(0.03, -0.5, {0, 0, 0.3})});
        speaker.radiators[1]->setInternalFilter(gdp(0.9, 0.0001));
        speaker.setPosition({0.0, 2.0 * s, 1.0});
        speaker.setPhi(0.3 * s);
        speaker.setNormalizeGain(s == 0 ? 0.0 : -3.0);
        system.addSpeaker(speaker);
        system.connections[speaker.input(0)] = xover.output(0);
        system.connections[speaker.input(1)] = xover.output(1);
    }
    system.environment()->setAirAbsorption(true);
    system.setInputVoltage(2.83);
    system.setInputSignal(spectrum);
    return system;
}

const std::vector<Zan::Point> Points{{5.0, 0.0, 1.2}, {3.0, 4.0, 0.0}, {10.0, -2.0, 1.7}, {0.5, 1.0, 1.0}};

void expectSame(const std::vector<double> &cached, const std::vector<double> &plain)
{
    ASSERT_EQ(cached.size(), plain.size());
    for (std::size_t k = 0; k < plain.size(); ++k)
        EXPECT_NEAR(cached[k], plain[k], 1e-12 * std::abs(plain[k]) + 1e-300) << k;
}

TEST(CachedAudioSystemTest, SameNumbersAsTheUncachedSystem)
{
    const auto spectrum = pinkishSpectrum();
    for (const Zan::ExcitationSpectrum *excitation : {static_cast<const Zan::ExcitationSpectrum *>(nullptr),
                                                      static_cast<const Zan::ExcitationSpectrum *>(spectrum.get())}) {
        const AudioSystem system = scenario(excitation);
        std::vector<double> omegas;
        for (double f = 50.0; f < 20000.0; f *= 1.3)
            omegas.push_back(2.0 * 3.14159265358979323846 * f);
        omegas.push_back(system.coherentThresholdOmg);
        const Zan::CachedAudioSystem cached(system, omegas);
        for (const Zan::Point &p : Points) {
            expectSame(cached.normFieldAtCached(p), system.normFieldAt(omegas, p));
            expectSame(cached.dBVectorCachedBand(p), system.dBVectorAt(omegas, p));
        }
    }
}

TEST(CachedAudioSystemLFSTest, SameNumbersAsTheUncachedSystem)
{
    const auto spectrum = pinkishSpectrum();
    for (const Zan::ExcitationSpectrum *excitation : {static_cast<const Zan::ExcitationSpectrum *>(nullptr),
                                                      static_cast<const Zan::ExcitationSpectrum *>(spectrum.get())}) {
        const AudioSystem system = scenario(excitation);
        const Zan::LogFrequencySet set(49, -40, 12);
        const Zan::CachedAudioSystemLFS cached(system, set);
        for (const Zan::Point &p : Points) {
            expectSame(cached.normFieldAtCached(p), system.normFieldAt(set.omegas, p));
            EXPECT_NEAR(cached.dBAtCachedBand(p), system.dBAtFreqBand(set.omegas, p), 1e-9);
        }
    }
}

// A composite element holding a piston and a nested composite (own filters and gains), a point-like
// radiator of the default kind and a speaker without radiators: the cached systems resolve each kind
// of radiator once and must still give the uncached numbers exactly.
class HalfPiston : public Zan::PistonRadiator
{
public:
    using PistonRadiator::PistonRadiator;
    std::unique_ptr<Zan::Radiator> clone() const override { return std::make_unique<HalfPiston>(*this); }
    std::vector<std::complex<double>> fieldVectorInMyCoords(const std::vector<double> &omegas,
                                                            const Zan::Point &p) const override
    {
        std::vector<std::complex<double>> v = PistonRadiator::fieldVectorInMyCoords(omegas, p);
        for (std::complex<double> &x : v)
            x *= 0.5;
        return v;
    }
    std::unique_ptr<const Zan::RadiatorFieldKernel> fieldKernel(const std::vector<double> &omegas) const override
    {
        return Radiator::fieldKernel(omegas);
    }
    std::unique_ptr<const Zan::RadiatorFieldKernel> fieldKernelLFS(const Zan::LogFrequencySet &set) const override
    {
        return Radiator::fieldKernelLFS(set);
    }
};

AudioSystem mixedRadiators()
{
    AudioSystem system = scenario(nullptr);
    auto inner = std::make_unique<Zan::CompositeRadiator>();
    inner->addRadiator(piston(0.05, 0.2, {0.0, 0.1, 0.0})->clone());
    inner->addRadiator(piston(0.02, -0.3, {0.0, -0.1, 0.1})->clone());
    inner->radiators()[1]->setInternalFilter(gdp(0.8, 0.0003, 0.2));
    inner->setNormalizeGain(-2.0);
    inner->setTransformation(Zan::AffineTransformation(0.0, 0.4, 0.0, {0.0, 0.0, 0.2}, true));
    auto element = std::make_shared<Zan::CompositeRadiator>();
    element->addRadiator(piston(0.08, 0.1, {0.0, 0.0, 0.0})->clone());
    element->addRadiator(std::move(inner));
    element->setAmplifierGain(4.0);
    auto odd = std::make_shared<HalfPiston>(0.04);
    odd->setTransformation(Zan::AffineTransformation(0.2, 0.0, 0.0, {0.0, 0.5, 0.0}, false));
    AudioSystem::Speaker speaker({element, odd});
    speaker.setPosition({1.0, -1.0, 2.0});
    system.addSpeaker(speaker);
    system.addSpeaker(AudioSystem::Speaker());
    AudioSystem::DSP feed({gdp(1.0, 0.0)}, {gdp(0.6, 0.001)}, {{0}});
    system.addDsp(feed);
    system.connections[speaker.input(0)] = feed.output(0);
    system.connections[speaker.input(1)] = feed.output(0);
    return system;
}

TEST(CachedAudioSystemTest, EveryKindOfRadiatorGivesTheUncachedNumbersExactly)
{
    const AudioSystem system = mixedRadiators();
    const Zan::LogFrequencySet set(31, -30, 6);
    const Zan::CachedAudioSystem list(system, set.omegas);
    const Zan::CachedAudioSystemLFS lfs(system, set);
    for (const Zan::Point &p : Points) {
        const std::vector<double> plain = system.normFieldAt(set.omegas, p);
        EXPECT_EQ(list.normFieldAtCached(p), plain);
        EXPECT_EQ(lfs.normFieldAtCached(p), plain);
        EXPECT_EQ(lfs.dBAtCachedBand(p), system.dBAtFreqBand(set.omegas, p));
    }
}

// Levels asked for many points at once come in passes of several points (a point's frequencies split
// into blocks when there are many): every point must get the uncached number exactly, whichever pass and
// place in it, also beside points that take the slow paths (a point at a piston's centre, points on a
// piston's axis, where the directivity leaves its table, the far field, and a point so far away that its
// phases leave the inline kernels while its neighbours' stay).
TEST(CachedAudioSystemLFSTest, LevelsOfManyPointsAtOnceAreTheUncachedNumbers)
{
    const AudioSystem system = mixedRadiators();
    std::vector<Zan::Point> points;
    for (int i = 0; i < 70; ++i)
        points.push_back({0.3 + 0.7 * i, -3.0 + 0.11 * i, 0.2 + 0.03 * (i % 7)});
    points[5] = {0.0, 0.0, 1.0};   // the first speaker's first piston's centre
    points[6] = {20.0, 0.0, 1.0};  // on that piston's axis
    points[40] = {0.0, 2.0, 1.3};  // at the second speaker's second piston
    points[41] = {400.0, 0.0, 1.0};
    points[62] = {90000.0, 3.0, 1.2};
    const struct
    {
        const char *name;
        Zan::LogFrequencySet set;
    } cases[] = {
        {"one frequency", Zan::LogFrequencySet(1, 0, 3)},
        {"a third of an octave", Zan::LogFrequencySet(9, -8, 24)},
        {"31 frequencies", Zan::LogFrequencySet(31, -30, 6)},
        {"more frequencies than a pass holds", Zan::LogFrequencySet(300, -200, 48)},
    };
    for (const auto &c : cases) {
        const Zan::CachedAudioSystemLFS cached(system, c.set);
        std::vector<double> levels(points.size());
        cached.dBAtCachedBand(points.data(), points.size(), levels.data());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(levels[i], system.dBAtFreqBand(c.set.omegas, points[i])) << c.name << ", point " << i;
            EXPECT_EQ(levels[i], cached.dBAtCachedBand(points[i])) << c.name << ", point " << i;
        }
    }
}

// A speaker's first input writes its sums and the others add to theirs; a speaker without radiators has
// zeros though no input writes them. Over points of several passes and one left over, the speakers' sums
// speaker after speaker are, exactly, the speakers' fields point after point and the uncached fields,
// whatever the buffer held. First inputs of each kind: a radiator with an internal filter (its field times
// the filter, then the chain), a composite of gain 1, a composite with a gain.
TEST(CachedFieldSumTest, SpeakerSumsAreTheSpeakersFieldsSpeakerAfterSpeaker)
{
    const auto box = [](double gainDb) {
        auto composite = std::make_shared<Zan::CompositeRadiator>();
        composite->addRadiator(piston(0.05, 0.2, {0.0, 0.0, 0.1})->clone());
        composite->addRadiator(piston(0.05, -0.1, {0.0, 0.0, -0.1})->clone());
        composite->setNormalizeGain(gainDb);
        composite->setTransformation(Zan::AffineTransformation(0.1, 0.0, 0.0, {0.0, 0.0, -0.3}, false));
        return composite;
    };
    const auto filtered = [](double delay) {
        std::shared_ptr<Zan::Radiator> p = piston(0.06, 0.3, {0.0, 0.2, 0.0});
        p->setInternalFilter(gdp(0.7, delay, 0.4));
        return p;
    };
    AudioSystem system;
    AudioSystem::DSP feed({gdp(1.0, 0.0)}, {gdp(0.8, 0.0005, 0.1), gdp(1.3, 0.0)}, {{0}, {0}});
    system.addDsp(feed);
    const std::vector<std::vector<std::shared_ptr<Zan::Radiator>>> speakers = {
        {filtered(0.0002), box(0.0)}, {}, {box(-3.0), filtered(0.0004)}, {box(0.0), box(2.0)}};
    for (std::size_t s = 0; s < speakers.size(); ++s) {
        AudioSystem::Speaker speaker(speakers[s]);
        speaker.setPosition({0.0, 1.5 * double(s), 2.0});
        system.addSpeaker(speaker);
        for (std::size_t i = 0; i < speakers[s].size(); ++i)
            system.connections[speaker.input(i)] = feed.output(i);
    }
    const Zan::LogFrequencySet set(31, -30, 6);
    const Zan::CachedFieldSum cached(system, set.omegas, [&](const Zan::Radiator &r) { return r.fieldKernelLFS(set); });
    const std::size_t n = set.omegas.size(), nSpeakers = speakers.size();
    std::vector<Zan::Point> points;
    for (int i = 0; i < 70; ++i)
        points.push_back({0.5 + 0.6 * i, -4.0 + 0.13 * i, 1.2 + 0.02 * (i % 5)});
    ASSERT_GT(points.size(), 2 * cached.passPoints(points.size()));
    ASSERT_NE(points.size() % cached.passPoints(points.size()), 0u);
    const std::size_t m = points.size() * n;
    std::vector<std::complex<double>> sums(nSpeakers * m, std::complex<double>(std::nan(""), 1.0));
    std::vector<std::complex<double>> fields(sums.size(), std::complex<double>(std::nan(""), 1.0));
    cached.speakerSumsAt(points.data(), points.size(), sums.data());
    cached.speakerFieldsAt(points.data(), points.size(), fields.data());
    for (std::size_t s = 0; s < nSpeakers; ++s)
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::vector<std::complex<double>> plain =
                system.complexFieldForSpeakerLFS(set, points[i], system.speakers()[s], true);
            for (std::size_t k = 0; k < n; ++k) {
                const std::complex<double> expected = speakers[s].empty() ? std::complex<double>() : plain[k];
                EXPECT_EQ(sums[s * m + i * n + k], expected) << "speaker " << s << ", point " << i << ", value " << k;
                EXPECT_EQ(fields[i * nSpeakers * n + s * n + k], expected) << "speaker " << s << ", point " << i << ", value " << k;
            }
        }
}

// A chain with an infinite gain and no phase (its response infinite and NaN): its products come out NaN in
// both parts by the plain formula, where std::complex's operator finds the infinity. The levels of many
// points at once, and of a point alone (whose frequencies the kernels take four at a time), must take the
// operator's numbers there as well, for a piston and for a composite with a gain of its own.
TEST(CachedAudioSystemLFSTest, InfiniteChainsGiveTheUncachedNumbersOverManyPoints)
{
    AudioSystem system = scenario(nullptr);
    auto box = std::make_shared<Zan::CompositeRadiator>();
    box->addRadiator(piston(0.05, 0.2, {0.0, 0.0, 0.1})->clone());
    box->addRadiator(piston(0.05, -0.2, {0.0, 0.0, -0.1})->clone());
    box->setNormalizeGain(-4.5);
    AudioSystem::Speaker loud({piston(0.06, 0.1, {0.0, 0.0, 0.0}), box});
    loud.setPosition({0.0, -2.0, 1.0});
    system.addSpeaker(loud);
    AudioSystem::DSP feed({gdp(1.0, 0.0)}, {gdp(std::numeric_limits<double>::infinity(), 0.0)}, {{0}});
    system.addDsp(feed);
    system.connections[loud.input(0)] = feed.output(0);
    system.connections[loud.input(1)] = feed.output(0);
    const Zan::LogFrequencySet set(9, -8, 24);
    const Zan::CachedAudioSystemLFS cached(system, set);
    std::vector<Zan::Point> points;
    for (int i = 0; i < 40; ++i)
        points.push_back({1.0 + 0.5 * i, -1.0 + 0.2 * i, 1.2});
    std::vector<double> levels(points.size());
    cached.dBAtCachedBand(points.data(), points.size(), levels.data());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(levels[i], system.dBAtFreqBand(set.omegas, points[i])) << "point " << i;
        EXPECT_EQ(cached.dBAtCachedBand(points[i]), levels[i]) << "point " << i;
    }
}

TEST(CachedAudioSystemLFSTest, EmptySystemsAndSingleFrequencies)
{
    const Zan::LogFrequencySet set(5, 0, 3);
    const Zan::CachedAudioSystemLFS empty(AudioSystem(), set);
    EXPECT_EQ(empty.normFieldAtCached({1, 2, 3}), std::vector<double>(5, 0.0));
    EXPECT_NEAR(empty.dBAtCachedBand({1, 2, 3}), Floor, 1e-9);
    const Zan::CachedAudioSystem emptyList(AudioSystem(), {100.0, 200.0});
    EXPECT_EQ(emptyList.normFieldAtCached({}), std::vector<double>(2, 0.0));
    for (double level : emptyList.dBVectorCachedBand({}))
        EXPECT_NEAR(level, Floor, 1e-9);

    const AudioSystem system = scenario(nullptr);
    const Zan::CachedAudioSystemLFS single(system, Zan::LogFrequencySet(1, 0, 3));
    EXPECT_GT(single.normFieldAtCached(Points[0])[0], 0.0);
    EXPECT_NEAR(single.dBAtCachedBand(Points[0]), Floor, 1e-9);
}

TEST(CachedAudioSystemLFSTest, ExcitationDividesByTheInputGridStep)
{
    const auto spectrum = pinkishSpectrum();
    const AudioSystem system = scenario(spectrum.get());
    const Zan::LogFrequencySet set(13, 0, 12);
    const Zan::CachedAudioSystemLFS cached(system, set);
    const std::vector<double> n = cached.normFieldAtCached(Points[0]);
    double total = 0.0;
    for (std::size_t k = 1; k < n.size(); ++k)
        total += (n[k - 1] + n[k]) * (set.omegas[k] - set.omegas[k - 1]);
    EXPECT_NEAR(system.inputMeta().omegaStep(), 18.4077, 1e-4);
    EXPECT_NEAR(cached.dBAtCachedBand(Points[0]),
                AudioSystem::levelDb(total * 0.5 / system.inputMeta().omegaStep()), 1e-9);
}

} // namespace

namespace {

// Built on one thread, then queried from the pool's threads at once: same numbers as one by one.
TEST(CachedAudioSystemLFSTest, ConcurrentQueriesGiveTheSequentialNumbers)
{
    const Zan::CachedAudioSystemLFS cached(scenario(nullptr), Zan::LogFrequencySet(25, -20, 6));
    QVector<Zan::Point> points;
    for (int i = 0; i < 64; ++i)
        points.push_back({1.0 + 0.3 * i, -2.0 + 0.1 * i, 1.2});
    const QVector<double> parallel = QtConcurrent::blockingMapped<QVector<double>>(
        points, std::function<double(const Zan::Point &)>([&](const Zan::Point &p) { return cached.dBAtCachedBand(p); }));
    ASSERT_EQ(parallel.size(), points.size());
    for (int i = 0; i < points.size(); ++i)
        EXPECT_EQ(parallel[i], cached.dBAtCachedBand(points[i])) << i;
}

} // namespace
