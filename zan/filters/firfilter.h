#pragma once

#include "zan/response/filter.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Zan {

class FastFirFactory;
class FftBuffer;
class CrossoverTarget;
struct AutoEqConfig;
struct CrossoverConfig;

// A finite-impulse-response filter: taps at the sample rate of its grid, their spectrum on the grid's
// bins, the window that shaped them (if any) and the latency it is declared to introduce. Immutable once
// built, except that a design stores its window once.
class FirFilter : public Filter
{
public:
    enum PhaseCharacteristic : int {
        LinearPhase = 0, // delay half the number of taps, rounded down
        MinimumPhase = 1, // any value but LinearPhase: delay 0
    };

    // Takes over taps and computes their spectrum with fft, which must serve meta's bin count. Taps beyond
    // the grid's time signal do not enter the spectrum. delay in samples. Throws FilterDesignError when
    // fft serves another bin count.
    FirFilter(const SamplingMetaData &meta, std::vector<float> taps, const FftBuffer &fft, int delay);
    // As above on the grid's own FFT, made only when the spectrum of these taps is not kept already.
    // Throws Zan::Exception when the transform does not take the grid's bin count.
    FirFilter(const SamplingMetaData &meta, std::vector<float> taps, int delay);
    ~FirFilter() override;

    // The spectrum at the nearest bin. Outside the spectrum: 0, with a warning on standard error.
    std::complex<double> valueAt(double omega) const override;
    // On the filter's own step the spectrum itself (each omega rounds to its own bin).
    void valuesAtSteps(double omegaStep, std::size_t count, std::complex<double> *out) const override;
    // Between the two neighbouring bins, linear in log magnitude and in phase. Outside: as valueAt.
    std::complex<double> valueAtInterpolate(double omega) const;
    std::vector<std::complex<float>> getVector() const override;
    // delayIntroduced().
    double nominalDelay() const override;

    const std::vector<float> &getFirCoeffs() const { return m_taps; }
    const std::vector<float> &getWindowCoeffs() const { return m_window; }
    // Throws FilterDesignError unless the window is exactly as long as the taps.
    void setWindowCoeffs(std::vector<float> window);

    int delaySamples() const { return m_delay; }
    // The declared latency in s.
    double delayIntroduced() const;
    // The energy centre of the taps, in samples.
    double estimateDelay_smp() const;
    // The largest magnitude of the spectrum.
    float passbandGain() const;

    // The linear-phase FIR of filter (see fromSeries).
    static std::unique_ptr<FirFilter> fromFilter(const Filter &filter, std::size_t nTaps);
    // The linear-phase FIR of the chain of filters on the first filter's grid. Throws std::out_of_range
    // for an empty list and FilterDesignError when a filter answers another number of bins than the grid
    // has, or nTaps exceeds the grid's time signal.
    static std::unique_ptr<FirFilter> fromSeries(const std::vector<const Filter *> &filters, std::size_t nTaps,
                                                 bool invert);
    // As above, on the factory's grid and FFT buffer, so that a series of filters shares one FFT plan.
    static std::unique_ptr<FirFilter> fromSeries(const FastFirFactory &factory, const std::vector<const Filter *> &filters,
                                                 std::size_t nTaps, bool invert);
    // Taps 1, 0, 0, ...; delay 0. Throws std::out_of_range for 0 taps.
    static std::unique_ptr<FirFilter> buildBypass(std::size_t nTaps, const SamplingMetaData &meta);
    static std::unique_ptr<FirFilter> fromFirCoeffs(std::vector<float> taps, const SamplingMetaData &meta,
                                                    PhaseCharacteristic phase);
    // The minimum-phase FIR of a curve of linear magnitudes on curveMeta's bin spacing, scaled to a mean
    // gain of 1 between 750 Hz and 1500 Hz. Throws FilterDesignError where the design has no finite result.
    static std::unique_ptr<FirFilter> fromModelCurveMinPhase(const std::vector<double> &curve,
                                                             const SamplingMetaData &curveMeta, std::size_t nTaps,
                                                             const SamplingMetaData &filterMeta);
    // The minimum-phase FIR that inverts a measured magnitude curve within +-maxBoost_dB of its
    // 750-1500 Hz mean and shapes it with the configuration's target response. Throws FilterDesignError
    // when the curve does not fit its grid, filterLen does not fit the time signal, or the curve has no
    // level in the 750-1500 Hz band to equalise to.
    static std::unique_ptr<FirFilter> fromAutoEq(const std::vector<float> &curve, const SamplingMetaData &curveMeta,
                                                 const AutoEqConfig &config, std::size_t filterLen,
                                                 const SamplingMetaData &filterMeta);
    // The FIR of one way of a crossover: target made mixed phase, optionally divided by the smoothed
    // measurement, windowed, optionally refined by a Nelder-Mead search and scaled to the target level.
    // measurement may be empty. The result has delay 0 and its window set. Throws FilterDesignError for
    // more than 16384 taps or a given window of another length than the taps.
    static std::unique_ptr<FirFilter> buildCrossover(const std::vector<std::complex<float>> &measurement,
                                                     const SamplingMetaData &measurementMeta,
                                                     const CrossoverConfig &config, const CrossoverTarget &target,
                                                     const SamplingMetaData &filterMeta);

    // Debug dumps of the intermediate curves of the designs as .spk files in the working directory; off
    // unless switched on.
    static void setDebugFlag(bool on);
    static bool debugFlag();

private:
    // fft null: the grid's own, made on a miss.
    void computeAmplitudesFromCoeffs(const FftBuffer *fft);

    // Shared with every filter of equal taps on the grid: immutable.
    std::shared_ptr<const std::vector<std::complex<float>>> m_spectrum;
    std::vector<float> m_taps;
    std::vector<float> m_window;
    int m_delay;
};

} // namespace Zan
