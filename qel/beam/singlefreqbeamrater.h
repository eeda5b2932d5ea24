#pragma once

#include "qel/beam/momtypes.h"

#include <armadillo>

#include <memory>
#include <utility>
#include <vector>

namespace Zan {
class Filter;
}

namespace Qel {

class BeamsteeringArray;

namespace Mom {

// Sound sample points of all sound areas, area after area, and the zero-mean target level shape (dB)
// at them. No sound area throws Qel::BeamArrayError.
std::pair<std::vector<Zan::Point>, arma::vec> sampleSoundAreas(const std::vector<SoundAreaDefinition> &soundAreas,
                                                               const BeamsteeringArray &array,
                                                               const OptimizerParams &params);
// The array's squared field magnitude at each point for freqHz (Hz).
arma::vec normResponsesAt(const BeamsteeringArray &array, const std::vector<Zan::Point> &points, double freqHz);
// 10 log10 of a power, finite for a zero power.
double powerToDb(double power);

// Rates beam filters at one frequency over sound and silent areas: loudness, deviation from the
// requested level shape and sound in the silent areas; lower is better. Radiator responses at every
// sample point are cached once, so a rating costs two matrix-vector products. One thread at a time:
// rating installs filters in the rater's private array copy.
class SingleFreqBeamRater
{
public:
    SingleFreqBeamRater(const std::vector<SoundAreaDefinition> &soundAreas,
                        const std::vector<SilentAreaDefinition> &silentAreas, double freqHz,
                        const OptimizerParams &params, const std::shared_ptr<const BeamsteeringArray> &array);
    SingleFreqBeamRater(const SingleFreqBeamRater &) = delete;
    SingleFreqBeamRater &operator=(const SingleFreqBeamRater &) = delete;
    ~SingleFreqBeamRater();

    void setTargetVec(arma::vec target) { m_targetVec = std::move(target); }
    // One filter per beam-steering channel, in channel order.
    OptimizerScore rateSubstituteFilters(const std::vector<std::shared_ptr<const Zan::Filter>> &filters) const;
    // One stack per DSP output.
    OptimizerScore rateStack(const ConstStackVector &stacks) const;

    const std::vector<Zan::Point> &soundPoints() const { return m_soundPoints; }
    const std::vector<Zan::Point> &silentPoints() const { return m_silentPoints; }
    const arma::vec &targetVec() const { return m_targetVec; }
    double shapeWeight() const { return m_shapeWeight; }
    double soundRefLevel() const { return m_soundRefLevel; }
    double silentRefLevel() const { return m_silentRefLevel; }

private:
    OptimizerScore internalRate() const;

    double m_loudnessWeight;
    double m_silenceWeight;
    double m_shapeWeight;
    std::vector<Zan::Point> m_soundPoints;
    arma::vec m_targetVec;
    std::shared_ptr<BeamsteeringArray> m_soundArray;
    std::vector<Zan::Point> m_silentPoints;
    arma::vec m_silentWeights;
    std::shared_ptr<BeamsteeringArray> m_silentArray;
    double m_soundRefLevel = 0.0;
    double m_silentRefLevel = 0.0;
    // Working buffers of a rating, kept so that ratings allocate nothing.
    mutable arma::cx_vec m_channelResponses;
    mutable arma::vec m_soundResponse;
    mutable arma::vec m_silentResponse;
    mutable arma::vec m_shapeDeviation;
};

// Rates finished (FIR-converted) stacks at any frequency with fixed rater settings, whatever the
// user's settings were; a fresh rater per call, so calls may run at the same time.
class MultiFreqRater
{
public:
    MultiFreqRater(OptimizationProblem problem, ConstStackVector stacks);
    OptimizerScore operator()(double freqHz) const;
    static OptimizerParams fixedParams();

private:
    OptimizationProblem m_problem;
    ConstStackVector m_stacks;
};

} // namespace Mom
} // namespace Qel
