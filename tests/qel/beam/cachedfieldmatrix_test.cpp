/*
 * Checks the matrix product behind the cached field rating: squared magnitudes of a complex matrix
 * (points by channels) times a vector of channel values. A matrix is assigned once and can then be
 * multiplied by many vectors, writing into a vector the caller keeps. Results are held against two
 * yardsticks, a plain loop that must be met exactly and Armadillo's own product, which may round
 * differently. Infinities, NaN, signed zeros and subnormals are part of the contract, not just
 * ordinary numbers.
 */
#include "qel/beam/cachedfieldmatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

using Qel::Mom::CachedFieldMatrix;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Tiny = std::numeric_limits<double>::denorm_min();
constexpr double Huge = 1e300;

// NaN's payload is not part of the numbers.
bool sameNumber(double a, double b)
{
    // Comparing bytes first keeps 0.0 and -0.0 apart; the second half lets any NaN match any
    // other.
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// The rating's former path: arma's product (the system's zgemv), then the squared magnitudes.
arma::vec armaNorms(const arma::cx_mat &m, const arma::cx_vec &x)
{
    const arma::cx_vec p = m * x;
    arma::vec out(p.n_elem);
    for (arma::uword j = 0; j < p.n_elem; ++j) {
        const double re = p(j).real(), im = p(j).imag();
        // An infinite part decides the result even if the other part is NaN. Without this case,
        // Inf * Inf + NaN * NaN would give NaN.
        out(j) = (std::isinf(re) || std::isinf(im)) ? Inf : re * re + im * im;
    }
    return out;
}

// The reference BLAS's sums written out: y = 0; per channel t = (1, 0) x(k) and y += t m(j, k), each
// complex product by the plain formula.
arma::vec referenceNorms(const arma::cx_mat &m, const arma::cx_vec &x)
{
    arma::vec out(m.n_rows);
    for (arma::uword j = 0; j < m.n_rows; ++j) {
        double re = 0.0, im = 0.0;
        // Channels are added in ascending order. Floating-point sums depend on the order, so exact
        // agreement requires the fast version to add them in this order too.
        for (arma::uword k = 0; k < m.n_cols; ++k) {
            // The multiplications by 1 and 0 look redundant but matter for infinities. For a
            // channel value (1, -Inf), tr is 1 - 0 * -Inf, which is NaN, and this makes the result
            // NaN at all points.
            const double tr = 1.0 * x(k).real() - 0.0 * x(k).imag();
            const double ti = 1.0 * x(k).imag() + 0.0 * x(k).real();
            const double ar = m(j, k).real(), ai = m(j, k).imag();
            re = re + (tr * ar - ti * ai);
            im = im + (tr * ai + ti * ar);
        }
        out(j) = (std::isinf(re) || std::isinf(im)) ? Inf : re * re + im * im;
    }
    return out;
}

// One product to check: a random matrix and vector of the given size, with chosen entries
// overwritten afterwards.
struct Case
{
    const char *name;
    arma::uword points;
    arma::uword channels;
    // Entries set after the random fill: matrix (point, channel) and channel values.
    std::vector<std::tuple<arma::uword, arma::uword, std::complex<double>>> matrixEntries;
    std::vector<std::pair<arma::uword, std::complex<double>>> channelEntries;
};

// The sizes 7, 8 and 9 lie around one block of eight points; 169 is 21 blocks and one point left
// over. A zero channel must not be skipped, as 0 * Inf makes point 3 NaN. In the overflow case,
// 1e300 * 1e300 is already infinite in the sum at point 4, while a finite sum near 1e300 becomes
// infinite when squared.
const Case Cases[] = {
    {"one point", 1, 3, {}, {}},
    {"one channel", 9, 1, {}, {}},
    {"a block less one", 7, 5, {}, {}},
    {"one block", 8, 16, {}, {}},
    {"a block and one", 9, 16, {}, {}},
    {"the optimiser's size", 169, 16, {}, {}},
    {"no channels", 5, 0, {}, {}},
    {"a channel at zero before an infinite response", 12, 4, {{3, 1, {Inf, 0.0}}}, {{1, {0.0, 0.0}}}},
    {"NaN in the matrix", 12, 4, {{10, 2, {NaN, 1.0}}}, {}},
    {"an infinite channel value", 12, 4, {}, {{2, {Inf, 0.0}}}},
    {"an infinite imaginary channel value", 12, 4, {}, {{0, {1.0, -Inf}}}},
    {"sums overflowing", 10, 3, {{4, 0, {Huge, Huge}}, {4, 1, {Huge, -Huge}}}, {{0, {Huge, 0.0}}}},
    {"negative zeros and subnormals", 10, 3,
     {{0, 0, {-0.0, -0.0}}, {0, 1, {Tiny, -Tiny}}, {1, 2, {-0.0, Tiny}}}, {{0, {-0.0, 0.0}}, {2, {Tiny, -0.0}}}},
};

} // namespace

TEST(CachedFieldMatrixTest, GivesTheReferenceBlasNumbers)
{
    // A fixed seed gives the same matrices on each run, so a failure can be repeated.
    arma::arma_rng::set_seed(7);
    for (const Case &c : Cases) {
        arma::cx_mat m(c.points, c.channels, arma::fill::randn);
        arma::cx_vec x(c.channels, arma::fill::randn);
        for (const auto &[j, k, v] : c.matrixEntries)
            m(j, k) = v;
        for (const auto &[k, v] : c.channelEntries)
            x(k) = v;
        CachedFieldMatrix matrix;
        matrix.assign(m);
        arma::vec fast;
        matrix.normOfProduct(x, fast);
        const arma::vec written = referenceNorms(m, x);
        const arma::vec library = armaNorms(m, x);
        ASSERT_EQ(fast.n_elem, c.points) << c.name;
        for (arma::uword j = 0; j < c.points; ++j) {
            EXPECT_TRUE(sameNumber(fast(j), written(j))) << c.name << ", point " << j << ": " << fast(j) << " " << written(j);
            // Whatever BLAS the system has: the same class of value, and finite values close.
            EXPECT_EQ(std::isnan(fast(j)), std::isnan(library(j))) << c.name << ", point " << j;
            // NaN needs no branch, as the check above covers it. Infinite values are compared with
            // ==, because their difference would be NaN and no tolerance could accept it.
            if (std::isfinite(library(j))) {
                EXPECT_NEAR(fast(j), library(j), 1e-12 * library(j)) << c.name << ", point " << j;
            } else if (!std::isnan(library(j))) {
                EXPECT_EQ(fast(j), library(j)) << c.name << ", point " << j;
            }
        }
    }
}

TEST(CachedFieldMatrixTest, ReusesItsBuffersAndChecksTheChannelCount)
{
    const arma::cx_mat m(20, 6, arma::fill::randn);
    CachedFieldMatrix matrix;
    matrix.assign(m);
    arma::vec out;
    matrix.normOfProduct(arma::cx_vec(6, arma::fill::randn), out);
    // The output already has 20 elements, so a second product of the same size must write into the
    // same memory instead of allocating.
    const double *memory = out.memptr();
    const arma::cx_vec x(6, arma::fill::randn);
    matrix.normOfProduct(x, out);
    EXPECT_EQ(out.memptr(), memory);
    EXPECT_TRUE(arma::approx_equal(out, referenceNorms(m, x), "absdiff", 0.0));

    // A vector of five values does not fit six channels. A matrix that was never assigned refuses
    // six values as well.
    EXPECT_THROW(matrix.normOfProduct(arma::cx_vec(5, arma::fill::ones), out), std::logic_error);
    EXPECT_THROW(CachedFieldMatrix().normOfProduct(x, out), std::logic_error);

    // Zero points are valid: the output shrinks from 20 elements to none, and the channel count
    // still has to match.
    matrix.assign(arma::cx_mat(0, 6));
    matrix.normOfProduct(x, out);
    EXPECT_EQ(out.n_elem, 0u);
}
