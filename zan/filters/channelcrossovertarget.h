#pragma once

#include "zan/filters/crossovertarget.h"
#include "zan/response/filter.h"

#include <memory>
#include <vector>

namespace Zan {

// The target of one crossover way: the product of its channel's crossover filters, with the overlap
// towards a neighbouring way compensated where the crossover asks for it.
class ChannelCrossoverTarget : public CrossoverTarget
{
public:
    using Chain = std::vector<std::shared_ptr<const Filter>>;

    // The product of chain's responses; unity for an empty chain.
    explicit ChannelCrossoverTarget(Chain chain = {});
    ~ChannelCrossoverTarget() override;

    // Where this way and the neighbour's chain overlap, their sum S is not flat. weight times
    // (S / |S| - S) is added to this way; the neighbour, given 1 - weight, adds the rest, so that the
    // two compensated ways sum to the flat S / |S|.
    void addOverlapCompensation(Chain neighbour, double weight);

    std::complex<double> valueAt(double omega) const override;

private:
    struct Compensation
    {
        Chain neighbour;
        double weight;
    };

    static std::complex<double> productAt(const Chain &chain, double omega);

    Chain m_chain;
    std::vector<Compensation> m_compensations;
};

} // namespace Zan
