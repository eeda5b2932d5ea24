/*
 * Turns a sorted table of nodes into a continuous frequency response. A node is one index across
 * four parallel vectors (log angular frequency, gain, delay, phase), which insertNode and
 * setTightenUlf keep in step. A query takes the log of the angular frequency and interpolates the
 * three quantities separately with the chosen strategy; valueAt then joins them into one complex
 * number. At least one node must exist before a query, otherwise interpolate throws.
 */
#include "zan/filters/beamsteeringpatchedmodulationfilter.h"

#include "zan/filters/filterprecondition.h"

#include <armadillo>
#include <boost/math/interpolators/barycentric_rational.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace Zan {

namespace {

constexpr double TwoPi = 6.283185307179586;
constexpr std::size_t BarycentricOrder = 3;

double logOmegaOf(double freqHz)
{
    return std::log(TwoPi * freqHz);
}

double signOf(double v)
{
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

// Steffen's derivative at a node from the slopes and widths of the intervals on either side: never
// larger than needed to keep the cubic monotone between nodes.
double steffenDerivative(double sLeft, double hLeft, double sRight, double hRight)
{
    const double p = (sLeft * hRight + sRight * hLeft) / (hLeft + hRight);
    // The signs add to 0 where the slopes disagree, so a local peak or dip gets a flat tangent,
    // and to 2 or -2 where they agree. With slopes 1 and 3 over equal widths, p is 2 and the
    // smallest term is 1, so the derivative is 2.
    const double d = (signOf(sLeft) + signOf(sRight))
                     * std::min({std::abs(sLeft), std::abs(sRight), std::abs(p) / 2.0});
    // Two nodes at one frequency make a side of zero width; that side then imposes nothing.
    return std::isfinite(d) ? d : 0.0;
}

// Monotone piecewise cubic. Beyond each end a virtual node at distance 1 repeats the end value, so the
// curve arrives flat at the ends.
double monotoneCubic(const std::vector<double> &xs, const std::vector<double> &ys, double x)
{
    const std::size_t n = xs.size();
    if (x < xs.front())
        return ys.front();
    // The negated test also catches a NaN x, which the search below could not place.
    if (!(x < xs.back()))
        return ys.back();
    // Last node at or below x. Since x lies strictly under the next node, this interval has a
    // width above zero even when nodes share a frequency.
    const std::size_t i = static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin()) - 1;
    auto width = [&](std::ptrdiff_t k) {
        return (k < 0 || k + 1 >= static_cast<std::ptrdiff_t>(n)) ? 1.0 : xs[k + 1] - xs[k];
    };
    auto slope = [&](std::ptrdiff_t k) {
        if (k < 0 || k + 1 >= static_cast<std::ptrdiff_t>(n))
            return 0.0;
        return (ys[k + 1] - ys[k]) / (xs[k + 1] - xs[k]);
    };
    const auto k = static_cast<std::ptrdiff_t>(i);
    const double h = width(k);
    const double s = slope(k);
    const double d0 = steffenDerivative(slope(k - 1), width(k - 1), s, h);
    const double d1 = steffenDerivative(s, h, slope(k + 1), width(k + 1));
    // Cubic in t that starts at ys[i] with slope d0 and reaches the next node with slope d1. For
    // just two nodes, width 1 and rise 2, both derivatives are 0, so a = -4 and b = 6, and t = 0.5
    // gives half the rise, 1.
    const double a = (d0 + d1 - 2.0 * s) / (h * h);
    const double b = (3.0 * s - 2.0 * d0 - d1) / h;
    const double t = x - xs[i];
    return ((a * t + b) * t + d0) * t + ys[i];
}

// Piecewise linear; NaN outside the nodes, as Armadillo answers there.
double linear(const std::vector<double> &xs, const std::vector<double> &ys, double x)
{
    // arma::interp1 needs at least two different abscissae, so a table with one distinct frequency
    // is answered with NaN and left to the fallback in interpolate.
    const bool distinct = std::adjacent_find(xs.begin(), xs.end(), std::not_equal_to<double>()) != xs.end();
    if (!distinct)
        return std::numeric_limits<double>::quiet_NaN();
    const arma::vec ax(const_cast<double *>(xs.data()), xs.size(), false, true);
    const arma::vec ay(const_cast<double *>(ys.data()), ys.size(), false, true);
    const arma::vec ax0{x};
    arma::vec out;
    arma::interp1(ax, ay, ax0, out, "linear");
    return out(0);
}

double barycentric(const std::vector<double> &xs, const std::vector<double> &ys, double x)
{
    if (xs.size() <= BarycentricOrder)
        return linear(xs, ys, x);
    try {
        const boost::math::barycentric_rational<double> itp(xs.begin(), xs.end(), ys.begin(), BarycentricOrder);
        return itp(x);
    } catch (const std::exception &) {
        // Nodes that share a frequency or carry NaN have no rational interpolant.
        return linear(xs, ys, x);
    }
}

} // namespace

BeamsteeringPatchedModulationFilter::BeamsteeringPatchedModulationFilter(Interpolation itp, SamplingMetaData meta)
    : Filter(meta)
    , m_itp(itp)
{
}

BeamsteeringPatchedModulationFilter::~BeamsteeringPatchedModulationFilter() = default;

void BeamsteeringPatchedModulationFilter::insertNode(double logOmega, double gain, double delay, double phi0)
{
    // One position serves all four vectors; inserting at different places would pair a frequency
    // with another node's values.
    const auto pos = std::upper_bound(m_logOmgs.begin(), m_logOmgs.end(), logOmega) - m_logOmgs.begin();
    m_logOmgs.insert(m_logOmgs.begin() + pos, logOmega);
    m_gains.insert(m_gains.begin() + pos, gain);
    m_delays.insert(m_delays.begin() + pos, delay);
    m_phases.insert(m_phases.begin() + pos, phi0);
}

void BeamsteeringPatchedModulationFilter::addGainDelayPhaseForFreq(double freq, double gain, double delay, double phi0)
{
    insertNode(logOmegaOf(freq), gain, delay, phi0);
}

void BeamsteeringPatchedModulationFilter::setTightenUlf(bool on)
{
    if (on == m_tightenUlf)
        return;
    // Both directions compute this the same way, so the exact comparison in std::find meets the
    // stored value.
    const double anchor = logOmegaOf(FreqUltraLow);
    if (on) {
        // This also rules out an existing node at exactly 10 Hz, so the first match found at
        // removal is the anchor.
        requireFilterCondition(m_logOmgs.empty() || m_logOmgs.front() > anchor,
                               "the lowest node must lie above the ultra-low anchor frequency");
        insertNode(anchor, 1.0, 0.0, 0.0);
    } else {
        requireFilterCondition(!m_logOmgs.empty(), "!_logOmgs.empty()");
        // The anchor is the first node at its frequency; a node added below it later stays.
        auto it = std::find(m_logOmgs.begin(), m_logOmgs.end(), anchor);
        const auto pos = it == m_logOmgs.end() ? 0 : it - m_logOmgs.begin();
        m_logOmgs.erase(m_logOmgs.begin() + pos);
        m_gains.erase(m_gains.begin() + pos);
        m_delays.erase(m_delays.begin() + pos);
        m_phases.erase(m_phases.begin() + pos);
    }
    // Set last, so a failed condition leaves nodes and state as they were.
    m_tightenUlf = on;
}

double BeamsteeringPatchedModulationFilter::interpolate(double logOmega, const std::vector<double> &values) const
{
    requireFilterCondition(!m_logOmgs.empty(), "the filter has no nodes");
    requireFilterCondition(m_logOmgs.size() == values.size(), "_xs.size() == _ys.size()");
    double result = 0.0;
    switch (m_itp) {
    case Interpolation::MonotoneCubic:
        result = monotoneCubic(m_logOmgs, values, logOmega);
        break;
    case Interpolation::BarycentricRational:
        result = barycentric(m_logOmgs, values, logOmega);
        break;
    case Interpolation::Linear:
        result = linear(m_logOmgs, values, logOmega);
        break;
    default:
        requireFilterCondition(false, "a known interpolation strategy");
    }
    // Linear interpolation yields NaN outside the nodes; the end value on that side is held
    // instead. With nodes at 100 and 1000 Hz, 20 Hz gets the 100 Hz value. The barycentric formula
    // is evaluated beyond the ends too, so its values are not held there.
    if (std::isnan(result))
        return logOmega < m_logOmgs.front() ? values.front() : values.back();
    return result;
}

double BeamsteeringPatchedModulationFilter::interpolateVectorForLogOmg(double logOmega,
                                                                       const arma::Col<double> &values) const
{
    return interpolate(logOmega, arma::conv_to<std::vector<double>>::from(values));
}

double BeamsteeringPatchedModulationFilter::delayForFreq(double freq) const
{
    return delayForLogOmg(logOmegaOf(freq));
}

double BeamsteeringPatchedModulationFilter::delayForLogOmg(double logOmega) const
{
    return interpolate(logOmega, m_delays);
}

double BeamsteeringPatchedModulationFilter::gainForLogOmg(double logOmega) const
{
    // A rational curve can dip below zero between positive nodes, and std::polar in valueAt needs
    // a magnitude that is not negative.
    return std::max(0.0, interpolate(logOmega, m_gains));
}

double BeamsteeringPatchedModulationFilter::phi0ForLogOmg(double logOmega) const
{
    return interpolate(logOmega, m_phases);
}

std::complex<double> BeamsteeringPatchedModulationFilter::valueAt(double omega) const
{
    const double logOmega = std::log(omega);
    const double gain = gainForLogOmg(logOmega);
    const double delay = delayForLogOmg(logOmega);
    const double phi0 = phi0ForLogOmg(logOmega);
    return std::polar(gain, phi0 - omega * delay);
}

} // namespace Zan
