#pragma once

#include <complex>
#include <cstddef>

// The complex products of the field passes, each bit for bit what std::complex<double>'s operator*
// gives (its NaN and infinity recovery included), so that a pass gives the numbers of the value by
// value evaluation. Compiled without fused multiply-adds: a product rounds its four terms on their own.
namespace Zan::FieldProducts {

// a * b by the operator; out of line, so that a caller compiled with fused multiply-adds does not fuse it.
std::complex<double> byOperator(std::complex<double> a, std::complex<double> b);

// out[i n + k] = a[k] * b[i n + k] for i < nPoints, k < n; a null: out = b.
void multiply(const std::complex<double> *a, const std::complex<double> *b, std::complex<double> *out,
              std::size_t nPoints, std::size_t n);

// sum[i n + k] += a[k] * b[i n + k] for i < nPoints, k < n; a null: sum += b.
void multiplyAdd(const std::complex<double> *a, const std::complex<double> *b, std::complex<double> *sum,
                 std::size_t nPoints, std::size_t n);

// sum[i n + k] += a[k] * (b[i n + k] * scale), b's scaling as std::complex's *= with a double; a null:
// sum += b * scale.
void multiplyAddScaled(const std::complex<double> *a, const std::complex<double> *b, double scale,
                       std::complex<double> *sum, std::size_t nPoints, std::size_t n);

// out[i n + k] = a[k] * (b[i n + k] * scale), as multiplyAddScaled adds it; a null: out = b * scale.
void multiplyScaled(const std::complex<double> *a, const std::complex<double> *b, double scale,
                    std::complex<double> *out, std::size_t nPoints, std::size_t n);

// sum[i n + k] += a[k] * (c[k] * b[i n + k]) (Add), else out = that: a multiply by c into a product, then
// a multiplyAdd by a, in one pass with the same products.
void multiplyAddTwice(const std::complex<double> *a, const std::complex<double> *c, const std::complex<double> *b,
                      std::complex<double> *sum, std::size_t nPoints, std::size_t n);
void multiplyTwice(const std::complex<double> *a, const std::complex<double> *c, const std::complex<double> *b,
                   std::complex<double> *out, std::size_t nPoints, std::size_t n);

} // namespace Zan::FieldProducts
