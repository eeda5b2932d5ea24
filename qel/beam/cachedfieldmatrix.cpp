#include "qel/beam/cachedfieldmatrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Qel {
namespace Mom {

namespace {

constexpr std::size_t Block = CachedFieldMatrix::BlockPoints;
// Four doubles; the compiler splits them into pairs where the machine has no wider registers. Read
// through a type that may sit anywhere a double may.
typedef double Lane __attribute__((vector_size(4 * sizeof(double))));
typedef double LaneInMemory __attribute__((vector_size(4 * sizeof(double)), aligned(alignof(double)), may_alias));
constexpr std::size_t LaneWidth = 4;
static_assert(Block == 2 * LaneWidth, "a block is two lanes of each part");

double norm(double re, double im)
{
    return (std::isinf(re) || std::isinf(im)) ? std::numeric_limits<double>::infinity() : re * re + im * im;
}

// Compiled for AVX2 as well, but without fused multiply-adds: the sums must round as the library's.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define CORVANA_PRODUCT_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define CORVANA_PRODUCT_CLONES
#endif

// factors holds every channel's real and imaginary part side by side.
CORVANA_PRODUCT_CLONES void blockNorms(const double *blocks, const double *factors, std::size_t nPoints,
                                       std::size_t nChannels, double *out)
{
    for (std::size_t first = 0; first < nPoints; first += Block) {
        Lane re0{}, re1{}, im0{}, im1{};
        const double *channel = blocks + (first / Block) * nChannels * 2 * Block;
        for (std::size_t k = 0; k < nChannels; ++k, channel += 2 * Block) {
            const double fr = factors[2 * k], fi = factors[2 * k + 1];
            const auto *lanes = reinterpret_cast<const LaneInMemory *>(channel);
            const Lane ar0 = lanes[0], ar1 = lanes[1], ai0 = lanes[2], ai1 = lanes[3];
            re0 += fr * ar0 - fi * ai0;
            re1 += fr * ar1 - fi * ai1;
            im0 += fr * ai0 + fi * ar0;
            im1 += fr * ai1 + fi * ar1;
        }
        double re[Block], im[Block];
        std::memcpy(re, &re0, sizeof re0);
        std::memcpy(re + LaneWidth, &re1, sizeof re1);
        std::memcpy(im, &im0, sizeof im0);
        std::memcpy(im + LaneWidth, &im1, sizeof im1);
        const std::size_t n = std::min(Block, nPoints - first);
        for (std::size_t l = 0; l < n; ++l)
            out[first + l] = norm(re[l], im[l]);
    }
}

} // namespace

void CachedFieldMatrix::assign(const arma::cx_mat &responses)
{
    m_nPoints = responses.n_rows;
    m_nChannels = responses.n_cols;
    const arma::uword nBlocks = (m_nPoints + Block - 1) / Block;
    // Padding points respond with zero; their sums are never read.
    m_blocks.assign(nBlocks * m_nChannels * 2 * Block, 0.0);
    for (arma::uword j = 0; j < m_nPoints; ++j)
        for (arma::uword k = 0; k < m_nChannels; ++k) {
            double *channel = m_blocks.data() + ((j / Block) * m_nChannels + k) * 2 * Block;
            channel[j % Block] = responses(j, k).real();
            channel[Block + j % Block] = responses(j, k).imag();
        }
    m_factors.assign(2 * m_nChannels, 0.0);
}

void CachedFieldMatrix::normOfProduct(const arma::cx_vec &channels, arma::vec &out) const
{
    if (channels.n_elem != m_nChannels)
        throw std::logic_error("channel responses do not match the cached field's channels");
    for (arma::uword k = 0; k < m_nChannels; ++k) {
        // The library multiplies each channel by its unit factor first: an infinite part gives NaN.
        const double re = channels(k).real(), im = channels(k).imag();
        m_factors[2 * k] = 1.0 * re - 0.0 * im;
        m_factors[2 * k + 1] = 1.0 * im + 0.0 * re;
    }
    out.set_size(m_nPoints);
    blockNorms(m_blocks.data(), m_factors.data(), m_nPoints, m_nChannels, out.memptr());
}

} // namespace Mom
} // namespace Qel
