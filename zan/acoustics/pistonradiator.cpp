#include "zan/acoustics/pistonradiator.h"

#include "zan/acoustics/fieldmath_p.h"
#include "zan/acoustics/pistondirectivity.h"
#include "zan/acoustics/radiatorenvironment.h"
#include "zan/measurement/measuredfilter.h"
#include "zan/response/logfrequencyset.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>
#include <sstream>

#include <QtGlobal>

namespace Zan {

namespace {

constexpr double HalfPi = 1.57079632679489661923;
constexpr double MaxCorrection = 1e6;

double zeroIfNan(double x)
{
    return std::isnan(x) ? 0.0 : x;
}

// magnitude e^(i phase); the parts that come out as NaN (at r = 0) become 0.
std::complex<double> wave(double phase, double magnitude)
{
    const std::complex<double> unit = unitPhasor(phase);
    return {zeroIfNan(magnitude * unit.real()), zeroIfNan(magnitude * unit.imag())};
}

// The passes of PistonRadiator::fieldVectorInMyCoords that vectorize. GCC compiles them twice, for the
// baseline and for AVX2 with FMA, and the loader picks the one the processor runs.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define CORVANA_FIELD_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define CORVANA_FIELD_CLONES
#endif

// out = scale e^(-rate r) where the exponential kernel takes rate r, any number elsewhere; whether a
// value with a rate the kernel does not take came up. No selects: with trapping floating-point math the
// compiler would not vectorize them; the comparisons only count.
CORVANA_FIELD_CLONES bool dampedScales(const double *scale, const double *rate, const double *r, double *out,
                                       std::size_t n)
{
    int outside = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const double x = rate[j] * r[j];
        out[j] = scale[j] * expNegativeKernel(x);
        outside |= (rate[j] != 0.0) & !((x >= 0.0) & (x < 700.0));
    }
    return outside != 0;
}

// out (real and imaginary parts in turn) = wave(pi/2 - k r, magnitude) amplitude for a finite magnitude,
// where the phasor kernel takes the phase; any number elsewhere; whether a value came up that is not.
CORVANA_FIELD_CLONES bool waves(const double *k, const double *amplitude, const double *r, const double *magnitude,
                                double *out, std::size_t n)
{
    int outside = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const double phase = HalfPi - k[j] * r[j];
        double c, s;
        unitPhasorKernel(phase, c, s);
        out[2 * j] = magnitude[j] * c * amplitude[j];
        out[2 * j + 1] = magnitude[j] * s * amplitude[j];
        // A finite magnitude less itself is 0; infinities and NaN give NaN.
        outside |= !(magnitude[j] - magnitude[j] == 0.0) | !((phase < 1e6) & (phase > -1e6));
    }
    return outside != 0;
}

// The values of one pass of fieldsInto: a point's frequencies, or whole points' where they fit.
constexpr std::size_t BlockValues = 256;

} // namespace

PistonRadiator::PistonRadiator(double radius)
    : m_radius(radius)
{
}

PistonRadiator::PistonRadiator(const PistonRadiator &other) = default;

PistonRadiator::~PistonRadiator() = default;

std::unique_ptr<Radiator> PistonRadiator::clone() const
{
    return std::unique_ptr<Radiator>(new PistonRadiator(*this));
}

void PistonRadiator::setFrequencyResponse(std::shared_ptr<const MeasuredFilter> response)
{
    m_frequencyResponse = std::move(response);
    m_responseStep = m_frequencyResponse ? m_frequencyResponse->samplingMetaData().omegaStep() : 0.0;
    updateFreqRespCorrection();
}

void PistonRadiator::setExtension(double radius)
{
    m_radius = radius;
    updateFreqRespCorrection();
}

void PistonRadiator::updateFreqRespCorrection()
{
    std::atomic_store(&m_frequencyTerms, std::shared_ptr<const FrequencyTerms>());
    m_correction.clear();
    if (!m_frequencyResponse)
        return;
    const std::vector<std::complex<float>> h = m_frequencyResponse->getVector();
    m_correction.resize(h.size());
    m_magnitudeAtZero = h.empty() ? 0.0f : std::abs(h[0]);
    m_magnitudeAtFirstBin = h.size() > 1 ? std::abs(h[1]) : m_magnitudeAtZero;
    const Point onAxis{1.0, 0.0, 0.0};
    for (std::size_t k = 0; k < h.size(); ++k) {
        const double ratio =
            std::abs(h[k]) / std::abs(geometricFactor(static_cast<double>(k) * m_responseStep, onAxis));
        // At 0 rad/s the piston radiates nothing; the ratio is infinite (or 0/0) and is capped.
        m_correction[k] = static_cast<float>(ratio < MaxCorrection ? ratio : MaxCorrection);
    }
}

double PistonRadiator::directivity(double k, double s) const
{
    return pistonDirectivity(k * m_radius * s);
}

PistonRadiator::PointGeometry PistonRadiator::geometryOf(const Point &p)
{
    const double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    const double sinTheta = std::abs(r) > 1e-7 ? std::sqrt(p.y * p.y + p.z * p.z) / r : 0.0;
    return {r, sinTheta};
}

namespace {

// geometryOf for n points, and 1 / r: the square roots and divisions a vector at a time. The one place
// that computes a point's geometry for the field, so that every path gives it the same numbers.
CORVANA_FIELD_CLONES void pointGeometries(const Point *p, std::size_t n, double *r, double *sinTheta, double *inverse)
{
    for (std::size_t i = 0; i < n; ++i) {
        r[i] = std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y + p[i].z * p[i].z);
        sinTheta[i] = std::sqrt(p[i].y * p[i].y + p[i].z * p[i].z) / r[i];
        inverse[i] = 1.0 / r[i];
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!(std::abs(r[i]) > 1e-7))
            sinTheta[i] = 0.0;
}

// The values of a pass: each point's geometry once per frequency, and (withTerms) the terms once per
// point. Copies only, no arithmetic.
struct PassValues
{
    double *r, *sinTheta, *magnitude, *k, *rate, *scale, *kRadius;
};

// out[i perPoint + j] = value[i] for i < count, j < perPoint.
inline void spread(const double *__restrict value, double *__restrict out, std::size_t count, std::size_t perPoint)
{
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = 0; j < perPoint; ++j)
            out[i * perPoint + j] = value[i];
}

// out[i perPoint + j] = value[j] for i < count, j < perPoint.
inline void repeat(const double *__restrict value, double *__restrict out, std::size_t count, std::size_t perPoint)
{
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = 0; j < perPoint; ++j)
            out[i * perPoint + j] = value[j];
}

// The loops stay loops: a library copy per point would cost a call for a few values.
#if defined(__GNUC__) && !defined(__clang__)
#define CORVANA_KEEP_LOOPS __attribute__((optimize("no-tree-loop-distribute-patterns")))
#else
#define CORVANA_KEEP_LOOPS
#endif
CORVANA_KEEP_LOOPS CORVANA_FIELD_CLONES void
fillPass(const PassValues &pass, const double *pointR, const double *pointSinTheta, const double *pointInverse,
         const double *k, const double *rate, const double *scale, const double *kRadius, std::size_t count,
         std::size_t perPoint, bool withTerms)
{
    spread(pointR, pass.r, count, perPoint);
    spread(pointSinTheta, pass.sinTheta, count, perPoint);
    spread(pointInverse, pass.magnitude, count, perPoint);
    if (!withTerms)
        return;
    repeat(k, pass.k, count, perPoint);
    repeat(rate, pass.rate, count, perPoint);
    repeat(scale, pass.scale, count, perPoint);
    repeat(kRadius, pass.kRadius, count, perPoint);
}

} // namespace

std::complex<double> PistonRadiator::geometricFactor(double omega, const Point &p) const
{
    return geometricFactor(omega, geometryOf(p));
}

std::complex<double> PistonRadiator::geometricFactor(double omega, const PointGeometry &geometry) const
{
    return field(omega, sourceTerm(omega, *environment()), geometry);
}

PistonRadiator::FrequencyTerm PistonRadiator::sourceTerm(double omega, const RadiatorEnvironment &env) const
{
    return {omega / env.speedOfSound(), env.dampingRate(omega), m_radius * m_radius * (-omega / 2.0) * 0.05, false};
}

PistonRadiator::FrequencyTerm PistonRadiator::frequencyTerm(double omega, const RadiatorEnvironment &env) const
{
    FrequencyTerm term = sourceTerm(omega, env);
    if (m_correction.empty())
        return term;
    const double u = omega / m_responseStep;
    // Checked as a double first: a negative or NaN omega has no bin and must not be converted.
    if (!(u >= 0.0 && u < static_cast<double>(m_correction.size()))) {
        term.scale = 0.0;
        term.outOfRange = true;
        return term;
    }
    const std::size_t i = static_cast<std::size_t>(u);
    const std::size_t j = i + 1 < m_correction.size() ? i + 1 : i;
    const float f = static_cast<float>(u - static_cast<double>(i));
    if (i == 0) {
        // The entry at 0 rad/s is the cap, not a ratio: blending it into the first interval would raise
        // the field there by up to 120 dB. Take the measured magnitude interpolated to omega over the
        // piston's own on-axis magnitude instead.
        const double measured = (1.0 - f) * m_magnitudeAtZero + f * m_magnitudeAtFirstBin;
        const double ratio = measured / std::abs(field(omega, sourceTerm(omega, env), geometryOf({1.0, 0.0, 0.0})));
        term.scale *= ratio < MaxCorrection ? ratio : MaxCorrection;
        return term;
    }
    const float factor = (1.0f - f) * m_correction[i] + f * m_correction[j];
    term.scale *= static_cast<double>(factor);
    return term;
}

std::complex<double> PistonRadiator::field(double omega, const FrequencyTerm &term, const PointGeometry &geometry) const
{
    if (term.outOfRange) {
        std::ostringstream line;
        line << "WARNING: Value out of recorded frequency range (w=" << omega << ") requested! Returning 0.\n";
        std::cerr << line.str();
        return 0.0;
    }
    const double r = geometry.r;
    const double g = term.dampingRate == 0.0 ? 1.0 : expNegative(term.dampingRate * r);
    const double d = directivity(term.k, geometry.sinTheta);
    return wave(HalfPi - term.k * r, 1.0 / r) * (term.scale * g * d);
}

std::complex<double> PistonRadiator::fieldInMyCoords(double omega, const Point &p) const
{
    return field(omega, frequencyTerm(omega, *environment()), geometryOf(p));
}

struct PistonRadiator::FrequencyTerms
{
    // The key: everything the terms were computed from besides the radiator itself, which resets them
    // when it changes.
    // The speed of sound follows from the temperature.
    std::vector<double> omegas;
    double temperature;
    double humidity;
    bool airAbsorption;

    // The terms as arrays, for the vectorized passes.
    std::vector<double> k, dampingRate, scale;
    std::vector<unsigned char> outOfRange;
    bool anyOutOfRange;
    // k times the radius, the directivity's argument but for the angle (directivity() multiplies the same way).
    std::vector<double> kRadius;

    bool matches(const std::vector<double> &list, const RadiatorEnvironment &env) const
    {
        return temperature == env.temperature() && humidity == env.humidity() &&
               airAbsorption == env.airAbsorption() && omegas == list;
    }
};

std::shared_ptr<const PistonRadiator::FrequencyTerms>
PistonRadiator::frequencyTerms(const std::vector<double> &omegas) const
{
    const RadiatorEnvironment &env = *environment();
    std::shared_ptr<const FrequencyTerms> cached = std::atomic_load(&m_frequencyTerms);
    if (cached && cached->matches(omegas, env))
        return cached;
    auto fresh = std::make_shared<FrequencyTerms>(
        FrequencyTerms{omegas, env.temperature(), env.humidity(), env.airAbsorption(), {}, {}, {}, {}, false, {}});
    for (double omega : omegas) {
        const FrequencyTerm term = frequencyTerm(omega, env);
        fresh->k.push_back(term.k);
        fresh->dampingRate.push_back(term.dampingRate);
        fresh->scale.push_back(term.scale);
        fresh->outOfRange.push_back(term.outOfRange);
        fresh->anyOutOfRange = fresh->anyOutOfRange || term.outOfRange;
        fresh->kRadius.push_back(term.k * m_radius);
    }
    std::atomic_store(&m_frequencyTerms, std::shared_ptr<const FrequencyTerms>(fresh));
    return fresh;
}

void PistonRadiator::fieldsInto(const FrequencyTerms &t, const Point *points, std::size_t nPoints,
                                std::complex<double> *out) const
{
    const std::size_t n = t.omegas.size();
    if (n == 0)
        return;
    // field() in passes over the values of as many points as fit (then a point's frequencies fit a pass),
    // or over a point's frequencies a block at a time. Each value of a pass has its own geometry and
    // terms, so that the passes vectorize over frequencies and points alike and give every value the
    // same numbers. The arguments the kernels do not take get field()'s own evaluation afterwards.
    const std::size_t passPoints = std::max<std::size_t>(1, BlockValues / n);
    double r[BlockValues], sinTheta[BlockValues], magnitude[BlockValues], amplitude[BlockValues];
    double kPass[BlockValues], ratePass[BlockValues], scalePass[BlockValues], kRadiusPass[BlockValues];
    double pointR[BlockValues], pointSinTheta[BlockValues], pointInverse[BlockValues];
    for (std::size_t firstPoint = 0; firstPoint < nPoints; firstPoint += passPoints) {
        const std::size_t count = std::min(passPoints, nPoints - firstPoint);
        pointGeometries(points + firstPoint, count, pointR, pointSinTheta, pointInverse);
        // One point reads the terms where they are.
        const bool one = count == 1;
        for (std::size_t first = 0; first < n; first += BlockValues) {
            const std::size_t perPoint = std::min(BlockValues, n - first);
            const std::size_t m = count * perPoint;
            fillPass({r, sinTheta, magnitude, kPass, ratePass, scalePass, kRadiusPass}, pointR, pointSinTheta,
                     pointInverse, t.k.data() + first, t.dampingRate.data() + first, t.scale.data() + first,
                     t.kRadius.data() + first, count, perPoint, !one);
            const double *k = one ? t.k.data() + first : kPass;
            const double *rate = one ? t.dampingRate.data() + first : ratePass;
            const double *scale = one ? t.scale.data() + first : scalePass;
            const double *kRadius = one ? t.kRadius.data() + first : kRadiusPass;
            std::complex<double> *result = out + firstPoint * n + first;
            if (dampedScales(scale, rate, r, amplitude, m)) {
                for (std::size_t j = 0; j < m; ++j) {
                    const double x = rate[j] * r[j];
                    if (rate[j] != 0.0 && !expNegativeKernelTakes(x))
                        amplitude[j] = scale[j] * expNegative(x);
                }
            }
            scaleByPistonDirectivity(kRadius, sinTheta, amplitude, m);
            // std::complex<double> is laid out as two doubles, real part first.
            if (waves(k, amplitude, r, magnitude, reinterpret_cast<double *>(result), m) || t.anyOutOfRange) {
                for (std::size_t j = 0; j < m; ++j) {
                    const double phase = HalfPi - k[j] * r[j];
                    const std::size_t term = first + j % perPoint;
                    if (t.outOfRange[term])
                        result[j] = field(t.omegas[term], {k[j], rate[j], scale[j], true}, {r[j], sinTheta[j]});
                    else if (!std::isfinite(magnitude[j]) || !unitPhasorKernelTakes(phase))
                        result[j] = wave(phase, magnitude[j]) * amplitude[j];
                }
            }
        }
    }
}

std::vector<std::complex<double>> PistonRadiator::fieldVectorInMyCoords(const std::vector<double> &omegas,
                                                                        const Point &p) const
{
    const std::shared_ptr<const FrequencyTerms> cached = frequencyTerms(omegas);
    std::vector<std::complex<double>> result(omegas.size());
    fieldsInto(*cached, &p, 1, result.data());
    return result;
}

// Holds its terms by itself: a point reads them through a plain reference, while the radiator's one
// cached set is read and replaced atomically by every thread that evaluates it.
class PistonRadiator::FieldKernel : public RadiatorFieldKernel
{
public:
    FieldKernel(const PistonRadiator &piston, std::shared_ptr<const FrequencyTerms> terms)
        : m_piston(piston)
        , m_terms(std::move(terms))
    {
    }

    void fieldInMyCoords(const Point &p, std::complex<double> *out) const override
    {
        m_piston.fieldsInto(*m_terms, &p, 1, out);
    }

    void fieldsInMyCoords(const Point *p, std::size_t nPoints, std::size_t nOmegas,
                          std::complex<double> *out) const override
    {
        Q_ASSERT(nOmegas == m_terms->omegas.size());
        Q_UNUSED(nOmegas)
        m_piston.fieldsInto(*m_terms, p, nPoints, out);
    }

private:
    const PistonRadiator &m_piston;
    const std::shared_ptr<const FrequencyTerms> m_terms;
};

std::unique_ptr<const RadiatorFieldKernel> PistonRadiator::fieldKernel(const std::vector<double> &omegas) const
{
    return std::make_unique<const FieldKernel>(*this, frequencyTerms(omegas));
}

std::unique_ptr<const RadiatorFieldKernel> PistonRadiator::fieldKernelLFS(const LogFrequencySet &set) const
{
    // The piston's log-set field is its field at the set's frequencies.
    return fieldKernel(set.omegas);
}

} // namespace Zan
