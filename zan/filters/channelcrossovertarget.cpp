/*
 * Multiplies a channel's filters at the requested frequency and then adds, for each registered
 * neighbour, a weighted share of the correction that brings their sum to magnitude one.
 */
#include "zan/filters/channelcrossovertarget.h"

#include <cmath>

namespace Zan {

ChannelCrossoverTarget::ChannelCrossoverTarget(Chain chain)
    : m_chain(std::move(chain))
{
}

ChannelCrossoverTarget::~ChannelCrossoverTarget() = default;

void ChannelCrossoverTarget::addOverlapCompensation(Chain neighbour, double weight)
{
    m_compensations.push_back({std::move(neighbour), weight});
}

std::complex<double> ChannelCrossoverTarget::productAt(const Chain &chain, double omega)
{
    std::complex<double> product(1.0, 0.0);
    for (const std::shared_ptr<const Filter> &filter : chain)
        product *= filter->valueAt(omega);
    return product;
}

std::complex<double> ChannelCrossoverTarget::valueAt(double omega) const
{
    const std::complex<double> own = productAt(m_chain, omega);
    std::complex<double> value = own;
    for (const Compensation &compensation : m_compensations) {
        // Corrections start from own, not from the running value, so one neighbour's correction
        // does not alter another's. With own and neighbour both 1 and weight 0.5, the sum is 2 and
        // this way becomes 1 + 0.5 * (1 - 2) = 0.5.
        const std::complex<double> sum = own + productAt(compensation.neighbour, omega);
        const double magnitude = std::abs(sum);
        // A sum that cancels has no direction to flatten towards.
        if (magnitude > 0.0)
            value += compensation.weight * (sum / magnitude - sum);
    }
    return value;
}

} // namespace Zan
