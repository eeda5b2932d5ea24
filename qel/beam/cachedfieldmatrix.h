#pragma once

#include <armadillo>

#include <vector>

namespace Qel {
namespace Mom {

// Radiator responses at cached points (a row per point, a column per channel), laid out for the
// rating's product: real and imaginary parts apart, in blocks of a few points that hold every channel,
// so that one pass streams the matrix once and keeps a block's sums in registers.
//
// Each sum is formed as the reference BLAS's zgemv forms arma's product: from zero, channel after
// channel, each channel's factor taken as (1, 0) times it and each product by the plain formula
// (ac - bd, ad + bc), no fused multiply-add. So the numbers are those arma gave with that library,
// infinities and NaN included.
class CachedFieldMatrix
{
public:
    void assign(const arma::cx_mat &responses);
    arma::uword nPoints() const { return m_nPoints; }
    arma::uword nChannels() const { return m_nChannels; }

    // out(j) = |sum over k of responses(j, k) * channels(k)|^2; infinite where either part of the sum
    // is. A channel count other than the matrix's throws std::logic_error. No allocation once out has
    // its size; one thread at a time (the channel factors go through a buffer the matrix keeps).
    void normOfProduct(const arma::cx_vec &channels, arma::vec &out) const;

    static constexpr arma::uword BlockPoints = 8;

private:
    // Per block, per channel: BlockPoints real parts, then BlockPoints imaginary parts.
    std::vector<double> m_blocks;
    mutable std::vector<double> m_factors;
    arma::uword m_nPoints = 0;
    arma::uword m_nChannels = 0;
};

} // namespace Mom
} // namespace Qel
