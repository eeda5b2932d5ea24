#pragma once

#include "zan/acoustics/audiosystem.h"

#include <complex>
#include <map>
#include <vector>

namespace Zan {

using ChainResponses = std::map<AudioSystem::Input, std::vector<std::complex<double>>>;

// The response of every speaker input's chain, excitation included, at each of omegas.
ChainResponses computeChainResponses(const AudioSystem &system, const std::vector<double> &omegas);

// The squared field at a point from cached chain responses; fieldOf(speaker, i) gives radiator i's field.
template <typename FieldOf>
std::vector<double> cachedNormField(const AudioSystem &system, const ChainResponses &cache,
                                    const std::vector<double> &omegas, FieldOf fieldOf)
{
    std::vector<std::vector<std::complex<double>>> fields;
    fields.reserve(system.speakers().size());
    for (const AudioSystem::Speaker &speaker : system.speakers()) {
        std::vector<std::complex<double>> sum(omegas.size());
        for (std::size_t i = 0; i < speaker.radiators.size(); ++i) {
            const std::vector<std::complex<double>> &chain = cache.at(speaker.input(i));
            const std::vector<std::complex<double>> f = fieldOf(speaker, i);
            for (std::size_t k = 0; k < sum.size(); ++k)
                sum[k] += chain.at(k) * f[k];
        }
        fields.push_back(std::move(sum));
    }
    return system.sumFieldsForOmgs(fields, omegas);
}

} // namespace Zan
