/*
 * Turns sound and silent areas into sample points and scores an array's filters by the field at
 * those points. Constructing a SingleFreqBeamRater samples the areas, caches the radiator
 * responses and fixes the reference levels; each later rating only installs filters and combines
 * the cached data. The sound and silent points live in two array clones, but the channel responses
 * come from the sound clone alone. MultiFreqRater applies the same rating to finished stacks by
 * building a rater for the requested frequency.
 */
#include "qel/beam/singlefreqbeamrater.h"

#include "qel/beam/beamerror.h"
#include "qel/beam/beamsteeringarray.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace Qel {
namespace Mom {

namespace {

constexpr double Pi = 3.141592653589793;
constexpr int MaxSamplesPerArea = 500;

// Holds the count between 3 and 500. The lower limit also keeps the divisor n - 1 in appendSamples
// above zero.
int clampSampleCount(long n)
{
    if (n >= MaxSamplesPerArea)
        return MaxSamplesPerArea;
    return n < 4 ? 3 : static_cast<int>(n);
}

double length(const Zan::Point &v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The angle (single precision, as the sample spacing was tuned with) that the segment a-b spans seen
// from the origin. A degenerate view (an end at the centre) spans no angle; a cosine rounded past
// +-1 is held at the end of the range instead of giving NaN.
float viewAngle(const Zan::Point &a, const Zan::Point &b)
{
    const float ax = static_cast<float>(a.x), ay = static_cast<float>(a.y), az = static_cast<float>(a.z);
    const float bx = static_cast<float>(b.x), by = static_cast<float>(b.y), bz = static_cast<float>(b.z);
    const float dot = ax * bx + ay * by + az * bz;
    const float norms = std::sqrt((ax * ax + ay * ay + az * az) * (bx * bx + by * by + bz * bz));
    // Written as a negation so that a NaN product is caught along with zero.
    if (!(norms > 0.0f))
        return 0.0f;
    return std::acos(std::clamp(dot / norms, -1.0f, 1.0f));
}

// Spaces n points evenly from start to end, both included: n = 3 gives the fractions 0, 0.5 and 1.
// It needs n of at least 2.
template <typename Area>
void appendSamples(const Area &area, int n, std::vector<Zan::Point> &points, std::vector<double> *t = nullptr)
{
    const Zan::Point span = area.end - area.start;
    for (int i = 0; i < n; ++i) {
        const double f = static_cast<double>(i) / static_cast<double>(n - 1);
        points.push_back({area.start.x + f * span.x, area.start.y + f * span.y, area.start.z + f * span.z});
        if (t)
            t->push_back(f);
    }
}

} // namespace

double powerToDb(double power)
{
    // Adding the smallest normal double turns a zero power into about -3077 dB instead of minus
    // infinity and leaves ordinary powers unchanged.
    return 10.0 * std::log10(power + std::numeric_limits<double>::min());
}

std::pair<std::vector<Zan::Point>, arma::vec> sampleSoundAreas(const std::vector<SoundAreaDefinition> &soundAreas,
                                                               const BeamsteeringArray &array,
                                                               const OptimizerParams &params)
{
    if (soundAreas.empty())
        throw BeamArrayError(QStringLiteral("A beam rating needs at least one sound area"));
    const Zan::Point c = array.fromCentreBSA(Zan::Point{});
    std::vector<Zan::Point> points;
    std::vector<double> targets;
    for (const SoundAreaDefinition &area : soundAreas) {
        // viewAngle measures from the origin, so both ends are first shifted to make c the origin.
        const float angle = viewAngle(area.start - c, area.end - c);
        const double nAngle = std::round(static_cast<double>(angle) * 1000.0 / params.sampleSpacingMRad);
        const double nDist = std::round(length(area.end - area.start) / params.sampleSpacing);
        // The finer of the two spacings wins. At 15 mrad and 0.06, an area 3 long seen under 0.3
        // rad asks for 20 and 50 samples and gets 50. The limit of 1e6 keeps the conversion to
        // long in range.
        const double larger = std::max(nAngle, nDist);
        // A non-finite count (zero spacing) takes the cap.
        const int n = clampSampleCount(std::isfinite(larger) ? static_cast<long>(std::min(larger, 1e6))
                                                             : MaxSamplesPerArea);
        std::vector<double> t;
        appendSamples(area, n, points, &t);
        // A start level of 90 with a drop of 6 gives 90, 87 and 84 for three samples.
        for (double f : t)
            targets.push_back(area.levelAtStart - f * area.levelDrop);
    }
    arma::vec target(targets);
    // One mean is taken over the points of all areas, so level differences between areas stay part
    // of the target: 90, 87, 84 becomes 3, 0, -3.
    target -= arma::mean(target);
    return {std::move(points), std::move(target)};
}

arma::vec normResponsesAt(const BeamsteeringArray &array, const std::vector<Zan::Point> &points, double freqHz)
{
    arma::vec result(points.size());
    for (std::size_t j = 0; j < points.size(); ++j)
        result(j) = array.normResponseAt(2.0 * Pi * freqHz, points[j]);
    return result;
}

// With frequency weighting the shape term counts less at low frequencies: the factor is 0.5 at 100
// Hz and about 0.91 at 1 kHz.
SingleFreqBeamRater::SingleFreqBeamRater(const std::vector<SoundAreaDefinition> &soundAreas,
                                         const std::vector<SilentAreaDefinition> &silentAreas, double freqHz,
                                         const OptimizerParams &params,
                                         const std::shared_ptr<const BeamsteeringArray> &array)
    : m_loudnessWeight(params.loudnessWeight)
    , m_silenceWeight(params.silenceWeight)
    , m_shapeWeight(params.frequencyWeighting ? 1.0 / (100.0 / freqHz + 1.0) : 1.0)
    , m_soundArray(array->clone())
    , m_silentArray(array->clone())
{
    std::tie(m_soundPoints, m_targetVec) = sampleSoundAreas(soundAreas, *array, params);

    std::vector<double> weights;
    for (const SilentAreaDefinition &area : silentAreas) {
        // Takes two samples per unit of length, so an area 10 long gets 20 points within the usual
        // limits.
        const double n = std::round(2.0 * length(area.end - area.start));
        const int count = clampSampleCount(std::isfinite(n) ? static_cast<long>(std::min(n, 1e6)) : MaxSamplesPerArea);
        appendSamples(area, count, m_silentPoints);
        // Repeats the area's weight for each of its points; the weights must stay in step with
        // m_silentPoints for the dot product in internalRate.
        weights.insert(weights.end(), static_cast<std::size_t>(count), area.weight);
    }
    m_silentWeights = arma::vec(weights);

    // Ratings use only these cached responses, so the points and the frequency cannot change after
    // construction.
    m_soundArray->cacheRadResponseForPointsAndFrequency(freqHz, m_soundPoints);
    m_silentArray->cacheRadResponseForPointsAndFrequency(freqHz, m_silentPoints);

    if (params.useLegacyRef) {
        m_soundRefLevel = powerToDb(array->normResponseAt(2.0 * Pi * freqHz, array->fromSpeakerCentre({5.0, 0.0, 0.0})));
        m_silentRefLevel = powerToDb(array->normResponseAt(2.0 * Pi * 1000.0, array->fromSpeakerTop({0.0, 0.0, 5.0})));
    } else {
        m_soundRefLevel =
            powerToDb(array->normResponseAt(2.0 * Pi * freqHz, array->fromCentreBSA({80.0, 0.0, 0.0}))) + 18.0;
        // The silent reference drops further below the sound reference as frequency and array
        // extension grow: 1000 Hz with an extension of 1 gives x = 6.8, about 25 dB lower. The
        // clamp keeps the distance between about 9 and 39 dB.
        const double x = std::clamp(freqHz * 0.0068 * array->extensionBSA().first, 2.0, 20.0);
        m_silentRefLevel = m_soundRefLevel - 30.0 * std::log10(x);
    }
}

SingleFreqBeamRater::~SingleFreqBeamRater() = default;

OptimizerScore SingleFreqBeamRater::rateSubstituteFilters(const std::vector<std::shared_ptr<const Zan::Filter>> &filters) const
{
    // The sound array's stacks give both arrays' channel responses (internalRate): only it holds filters.
    m_soundArray->setBeamSubstituteFilters(filters);
    return internalRate();
}

OptimizerScore SingleFreqBeamRater::rateStack(const ConstStackVector &stacks) const
{
    m_soundArray->replaceFilters(stacks);
    return internalRate();
}

OptimizerScore SingleFreqBeamRater::internalRate() const
{
    OptimizerScore score;
    if (m_soundPoints.empty())
        return score;
    // Both arrays cache the same frequency: the sound array's channel responses serve the silent one.
    m_soundArray->channelResponsesAtCachedOmega(m_channelResponses);
    arma::vec &r = m_soundResponse;
    m_soundArray->normResponseAtCachedPoints(m_channelResponses, r);
    // Power is averaged before conversion to dB. A result louder than the reference makes the term
    // negative and so lowers the total.
    score.level = m_soundRefLevel - powerToDb(arma::mean(r));

    arma::vec &d = m_shapeDeviation;
    d.set_size(r.n_elem);
    for (arma::uword j = 0; j < r.n_elem; ++j)
        d(j) = powerToDb(r(j));
    // Removing the mean makes the shape term independent of loudness: levels of 80, 77 and 74 dB
    // against a target of 3, 0, -3 give a deviation of zero.
    d -= arma::mean(d);
    d -= m_targetVec;
    score.shape = arma::dot(d, d) / static_cast<double>(m_soundPoints.size());

    if (!m_silentPoints.empty()) {
        arma::vec &s = m_silentResponse;
        m_silentArray->normResponseAtCachedPoints(m_channelResponses, s);
        // The weighted sum is divided by the number of points, not by the sum of weights, so
        // larger weights raise the rated level.
        const double m = powerToDb(arma::dot(s, m_silentWeights) / static_cast<double>(m_silentPoints.size())) -
                         m_silentRefLevel;
        // Exceeding the reference costs more than staying below it earns: m = 9 gives 8.775, while
        // m = -9 gives only -4.725.
        score.silence = (0.75 + 0.25 * m / (std::abs(m) + 1.0)) * m;
    }
    score.total = m_shapeWeight * score.shape + m_loudnessWeight * score.level + m_silenceWeight * score.silence;
    return score;
}

MultiFreqRater::MultiFreqRater(OptimizationProblem problem, ConstStackVector stacks)
    : m_problem(std::move(problem))
    , m_stacks(std::move(stacks))
{
}

// Sets all six settings the rater reads, so the ratings do not depend on the defaults of
// OptimizerParams.
OptimizerParams MultiFreqRater::fixedParams()
{
    OptimizerParams p;
    p.loudnessWeight = 0.7;
    p.silenceWeight = 0.4;
    p.sampleSpacing = 0.06;
    p.sampleSpacingMRad = 15.0;
    p.frequencyWeighting = true;
    p.useLegacyRef = false;
    return p;
}

OptimizerScore MultiFreqRater::operator()(double freqHz) const
{
    // Without sound areas the rater's constructor would throw, so a default score is returned
    // first.
    if (m_problem.soundAreas.empty())
        return OptimizerScore{};
    SingleFreqBeamRater rater(m_problem.soundAreas, m_problem.silentAreas, freqHz, fixedParams(), m_problem.array);
    return rater.rateStack(m_stacks);
}

} // namespace Mom
} // namespace Qel
