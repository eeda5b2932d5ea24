#pragma once

#include <armadillo>
#include <cstdint>
#include <random>

namespace optim {

// The random source of one minimiser run. Every run draws from its own explicitly seeded source,
// so a seed reproduces a run on any thread whatever else runs at the same time. The raw draws
// cover 0 ... 2147483647 like the C library generator the draw formulas were made for.
class random_source
{
public:
    static constexpr std::uint32_t max_draw = 2147483647u;

    explicit random_source(std::uint32_t seed) : m_engine(seed) {}

    std::uint32_t draw() { return static_cast<std::uint32_t>(m_engine() >> 1); }

    // In [0, 1], both ends included.
    double uniform();
    // One uniform per element, in index order.
    arma::Col<double> uniforms(arma::uword n);
    arma::Row<double> uniform_row(arma::uword n);
    // In [a, b]; a <= b is the caller's to ensure.
    arma::uword integer(arma::uword a, arma::uword b);

private:
    std::mt19937 m_engine; // its output sequence is fixed by the standard for every platform
};

} // namespace optim
