#include "zan/fft/pffft.h"
#include "zan/fft/fftengine.h"
#include "zan/fft/pffftkernels.h"
#include "zan/fft/pffftsetup.h"
#include "zan/fft/scalarvec4.h"
#if defined(__SSE2__)
#include "zan/fft/ssevec4.h"
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using cd = std::complex<double>;
constexpr int Real = PFFFT_REAL;
constexpr int Complex = PFFFT_COMPLEX;

struct SetupDeleter
{
    void operator()(PFFFT_Setup *s) const { pffft_destroy_setup(s); }
};
using SetupPtr = std::unique_ptr<PFFFT_Setup, SetupDeleter>;

struct AlignedDeleter
{
    void operator()(float *p) const { pffft_aligned_free(p); }
};

// An aligned float array that keeps its size.
class Floats
{
public:
    explicit Floats(int n) : m_n(n), m_p(static_cast<float *>(pffft_aligned_malloc(sizeof(float) * n)))
    {
        std::fill(m_p.get(), m_p.get() + n, 0.0f);
    }
    Floats(const Floats &o) : Floats(o.m_n) { std::copy(o.data(), o.data() + m_n, data()); }
    // Both sides have the same size in these tests.
    Floats &operator=(const Floats &o)
    {
        std::copy(o.data(), o.data() + std::min(m_n, o.m_n), data());
        return *this;
    }
    float *data() const { return m_p.get(); }
    float &operator[](int i) { return m_p.get()[i]; }
    float operator[](int i) const { return m_p.get()[i]; }
    int size() const { return m_n; }

private:
    int m_n;
    std::unique_ptr<float, AlignedDeleter> m_p;
};

int floatCount(int n, int kind)
{
    return kind == Real ? n : 2 * n;
}

Floats randomFloats(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    Floats f(count);
    for (int i = 0; i < count; ++i)
        f[i] = dist(rng);
    return f;
}

// Values as complex numbers: time samples, or the bins 0 .. N/2 of an ordered real spectrum, or the
// N bins of an ordered complex array.
std::vector<cd> asComplex(const Floats &f, int n, int kind, bool spectrum)
{
    std::vector<cd> v;
    if (kind == Complex) {
        for (int i = 0; i < n; ++i)
            v.emplace_back(f[2 * i], f[2 * i + 1]);
    } else if (!spectrum) {
        for (int i = 0; i < n; ++i)
            v.emplace_back(f[i], 0.0);
    } else {
        v.emplace_back(f[0], 0.0);
        for (int k = 1; k < n / 2; ++k)
            v.emplace_back(f[2 * k], f[2 * k + 1]);
        v.emplace_back(f[1], 0.0);
    }
    return v;
}

// Direct DFT in double precision. Forward: X(k) = sum x(t) e^(-2 pi i k t / n) for k < count. Backward of a
// real spectrum (n/2 + 1 bins) extends it by conjugate symmetry.
std::vector<cd> directDft(const std::vector<cd> &in, int n, bool backward, int count)
{
    std::vector<cd> full = in;
    if (static_cast<int>(full.size()) < n) {
        full.resize(n);
        for (int k = n / 2 + 1; k < n; ++k)
            full[k] = std::conj(full[n - k]);
    }
    std::vector<cd> roots(n);
    for (int i = 0; i < n; ++i)
        roots[i] = std::polar(1.0, (backward ? 2.0 : -2.0) * M_PI * i / n);
    std::vector<cd> out(count);
    for (int k = 0; k < count; ++k) {
        cd sum = 0.0;
        long long index = 0;
        for (int t = 0; t < n; ++t) {
            sum += full[t] * roots[index];
            index += k;
            if (index >= n)
                index -= n;
        }
        out[k] = sum;
    }
    return out;
}

double tolerance(int n)
{
    return 1e-6 * std::sqrt(double(n)) * std::log2(double(n)) * 2.0;
}

double maxError(const std::vector<cd> &a, const std::vector<cd> &b)
{
    double e = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        e = std::max(e, std::abs(a[i] - b[i]));
    return e;
}

// The DFT in long double by an iterative radix-2 FFT, for sizes beyond a direct DFT's reach: each
// twiddle taken from its own angle, so the error stays near long double's epsilon times log2 n.
// Forward: X(k) = sum x(t) e^(-2 pi i k t / n); n a power of two.
std::vector<std::complex<long double>> referenceFft(const std::vector<cd> &in, bool backward)
{
    using cl = std::complex<long double>;
    const std::size_t n = in.size();
    std::vector<cl> a(n);
    for (std::size_t i = 0, j = 0; i < n; ++i) {
        a[j] = cl(in[i].real(), in[i].imag());
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
    }
    const long double pi = 3.141592653589793238462643383279502884L;
    for (std::size_t len = 2; len <= n; len <<= 1) {
        std::vector<cl> w(len / 2);
        for (std::size_t k = 0; k < len / 2; ++k)
            w[k] = std::polar(1.0L, (backward ? 2.0L : -2.0L) * pi * static_cast<long double>(k) / static_cast<long double>(len));
        for (std::size_t start = 0; start < n; start += len) {
            for (std::size_t k = 0; k < len / 2; ++k) {
                const cl u = a[start + k], v = a[start + k + len / 2] * w[k];
                a[start + k] = u + v;
                a[start + k + len / 2] = u - v;
            }
        }
    }
    return a;
}

// The RMS of the difference over the RMS of the reference.
double relativeRms(const std::vector<cd> &values, const std::vector<std::complex<long double>> &reference)
{
    long double diff = 0.0L, norm = 0.0L;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::complex<long double> v(values[i].real(), values[i].imag());
        diff += std::norm(v - reference[i]);
        norm += std::norm(reference[i]);
    }
    return static_cast<double>(std::sqrt(diff / norm));
}

// Runs the transforms on one engine while it lives, then goes back to the timed choice.
class PathScope
{
public:
    explicit PathScope(Zan::FftPath path) : m_active(Zan::setFftPath(path)) {}
    ~PathScope() { Zan::useTimedFftPaths(); }
    PathScope(const PathScope &) = delete;
    PathScope &operator=(const PathScope &) = delete;
    // False when this machine or build lacks the path.
    bool active() const { return m_active; }

private:
    bool m_active;
};

constexpr Zan::FftPath AllPaths[] = {Zan::FftPath::Scalar, Zan::FftPath::Sse, Zan::FftPath::Avx2};

} // namespace

TEST(PffftSetup, acceptsAndRefusesSizes)
{
    struct Case
    {
        int n;
        int kind;
        bool accepted;
    };
    const Case cases[] = {
        {32, Real, true},      {64, Real, true},     {96, Real, true},      {160, Real, true},
        {480, Real, true},     {16384, Real, true},  {262144, Real, true},  {48, Real, false},
        {0, Real, false},      {-32, Real, false},   {224, Real, false},    {16, Real, false},
        {32 * 7, Real, false}, {32 * 11, Real, false}, {16, Complex, true}, {48, Complex, true},
        {80, Complex, true},   {1024, Complex, true}, {8, Complex, false},  {112, Complex, false},
        {0, Complex, false},   {-16, Complex, false}, {24, Complex, false}, {16, 2, false},
    };
    for (const Case &c : cases) {
        SetupPtr s(pffft_new_setup(c.n, c.kind));
        EXPECT_EQ(s != nullptr, c.accepted) << "n " << c.n << " kind " << c.kind;
        EXPECT_EQ(pffft_size_supported(c.n, c.kind), c.accepted) << "n " << c.n << " kind " << c.kind;
    }
    EXPECT_EQ(pffft_simd_size(), 4);
}

TEST(PffftAlignedMalloc, alignsTo64BytesAndFreesNull)
{
    for (std::size_t bytes : {std::size_t(1), std::size_t(64), std::size_t(1000), std::size_t(4096)}) {
        void *p = pffft_aligned_malloc(bytes);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
        std::memset(p, 0xab, bytes);
        pffft_aligned_free(p);
    }
    pffft_aligned_free(nullptr);
    EXPECT_EQ(pffft_aligned_malloc(SIZE_MAX - 8), nullptr);
}

// Every way of calling a transform must give the direct DFT: ordered, or internal followed (forward) or
// preceded (backward) by zreorder; out of place or in place; with or without a work array.
// On every engine the machine runs; the sizes include odd block counts and passes of one column, where a
// two-block engine takes a block twice, and the AVX2 engine's own orders of passes: a radix-8 last pass
// joined to the lane combination (1024 and 2048 complex, 4096 real), one too short for that (128) and
// one that starts with a four (4096 complex).
TEST(PffftTransform, matchesDirectDft)
{
    struct Size
    {
        int n;
        int kind;
    };
    const Size sizes[] = {{32, Real},     {64, Real},     {96, Real},      {160, Real},     {480, Real},
                          {1920, Real},   {4096, Real},   {16, Complex},   {48, Complex},   {80, Complex},
                          {240, Complex}, {128, Complex}, {1024, Complex}, {2048, Complex}, {4096, Complex}};
    for (const Zan::FftPath path : AllPaths) {
    const PathScope scope(path);
    if (!scope.active())
        continue;
    SCOPED_TRACE(Zan::fftPathName(path));
    unsigned seed = 1;
    for (const Size &size : sizes) {
        SetupPtr s(pffft_new_setup(size.n, size.kind));
        ASSERT_NE(s, nullptr);
        const int count = floatCount(size.n, size.kind);
        for (const bool backward : {false, true}) {
            const Floats input = randomFloats(count, seed++);
            const std::vector<cd> expected = directDft(asComplex(input, size.n, size.kind, backward), size.n,
                                                       backward, size.kind == Real && !backward ? size.n / 2 + 1 : size.n);
            for (const bool ordered : {true, false}) {
                for (const bool inPlace : {false, true}) {
                    for (const bool withWork : {true, false}) {
                        SCOPED_TRACE(testing::Message() << "n " << size.n << " kind " << size.kind << " backward "
                                                        << backward << " ordered " << ordered << " inPlace "
                                                        << inPlace << " work " << withWork);
                        const int direction = backward ? PFFFT_BACKWARD : PFFFT_FORWARD;
                        Floats source = input;
                        if (!ordered && backward)
                            pffft_zreorder(s.get(), input.data(), source.data(), PFFFT_BACKWARD);
                        const Floats before = source;
                        Floats out(count), work(count);
                        if (inPlace)
                            out = source;
                        float *w = withWork ? work.data() : nullptr;
                        const float *in = inPlace ? out.data() : source.data();
                        if (ordered)
                            pffft_transform_ordered(s.get(), in, out.data(), w, direction);
                        else
                            pffft_transform(s.get(), in, out.data(), w, direction);
                        EXPECT_EQ(std::memcmp(source.data(), before.data(), sizeof(float) * count), 0) << "input changed";
                        Floats result = out;
                        if (!ordered && !backward)
                            pffft_zreorder(s.get(), out.data(), result.data(), PFFFT_FORWARD);
                        EXPECT_LT(maxError(asComplex(result, size.n, size.kind, !backward), expected), tolerance(size.n));
                    }
                }
            }
        }
    }
    }
}

// The complex sizes the benchmark measures against FFTW, on every path and both directions, against the
// long-double reference. The relative RMS error of a single-precision FFT grows slowly with the size
// (1.1e-7 at 1024 to 1.6e-7 at 262144 on every path here); the bound of 5e-7 is far below what a wrong
// twiddle, pass or permutation anywhere gives. The reference is checked against the direct DFT first.
TEST(PffftTransform, complexSizesMatchTheLongDoubleReference)
{
    {
        const int n = 1024;
        const Floats input = randomFloats(2 * n, 61);
        const std::vector<cd> values = asComplex(input, n, Complex, false);
        const std::vector<cd> direct = directDft(values, n, false, n);
        ASSERT_LT(relativeRms(direct, referenceFft(values, false)), 1e-13);
    }
    struct Case
    {
        int n;
        bool backward;
    };
    const Case cases[] = {{1024, false},  {1024, true},  {4096, false},   {4096, true},   {16384, false},
                          {16384, true},  {65536, false}, {65536, true},  {262144, false}, {262144, true}};
    unsigned seed = 100;
    for (const Case &c : cases) {
        SetupPtr s(pffft_new_setup(c.n, Complex));
        ASSERT_NE(s, nullptr);
        const Floats input = randomFloats(2 * c.n, seed++);
        const std::vector<std::complex<long double>> expected = referenceFft(asComplex(input, c.n, Complex, false), c.backward);
        for (const Zan::FftPath path : AllPaths) {
            const PathScope scope(path);
            if (!scope.active())
                continue;
            SCOPED_TRACE(testing::Message() << Zan::fftPathName(path) << " n " << c.n << " backward " << c.backward);
            Floats out(2 * c.n), work(2 * c.n);
            pffft_transform_ordered(s.get(), input.data(), out.data(), work.data(), c.backward ? PFFFT_BACKWARD : PFFFT_FORWARD);
            EXPECT_LT(relativeRms(asComplex(out, c.n, Complex, false), expected), 5e-7);
        }
    }
}

TEST(PffftTransform, largeRealForwardMatchesDirectDft)
{
    const int n = 16384;
    SetupPtr s(pffft_new_setup(n, Real));
    const Floats input = randomFloats(n, 99);
    Floats out(n);
    pffft_transform_ordered(s.get(), input.data(), out.data(), nullptr, PFFFT_FORWARD);
    const std::vector<cd> expected = directDft(asComplex(input, n, Real, false), n, false, n / 2 + 1);
    EXPECT_LT(maxError(asComplex(out, n, Real, true), expected), tolerance(n));
}

// Above the stack scratch limit a transform without a work array takes its scratch from the heap; the
// numbers must not change.
TEST(PffftTransform, largeSizesWithoutWorkArrayGiveTheSameNumbers)
{
    for (const auto &[n, kind] : {std::pair{262144, Real}, std::pair{3 * 5 * 4096, Complex}}) {
        SetupPtr s(pffft_new_setup(n, kind));
        ASSERT_NE(s, nullptr);
        const int count = floatCount(n, kind);
        const Floats input = randomFloats(count, 7);
        Floats withWork(count), without(count), work(count), back(count);
        pffft_transform_ordered(s.get(), input.data(), withWork.data(), work.data(), PFFFT_FORWARD);
        pffft_transform_ordered(s.get(), input.data(), without.data(), nullptr, PFFFT_FORWARD);
        EXPECT_EQ(std::memcmp(withWork.data(), without.data(), sizeof(float) * count), 0);
        pffft_transform_ordered(s.get(), without.data(), back.data(), nullptr, PFFFT_BACKWARD);
        double err = 0.0;
        for (int i = 0; i < count; ++i)
            err = std::max(err, double(std::fabs(back[i] / n - input[i])));
        EXPECT_LT(err, 1e-5);
    }
}

TEST(PffftTransform, realImpulseOnesAndAlternating)
{
    for (const int n : {32, 96, 480, 16384}) {
        SCOPED_TRACE(n);
        SetupPtr s(pffft_new_setup(n, Real));
        Floats impulse(n), ones(n), alternating(n), out(n);
        impulse[0] = 1.0f;
        for (int i = 0; i < n; ++i) {
            ones[i] = 1.0f;
            alternating[i] = i % 2 ? -1.0f : 1.0f;
        }

        pffft_transform_ordered(s.get(), impulse.data(), out.data(), nullptr, PFFFT_FORWARD);
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(out[i], i < 2 || i % 2 == 0 ? 1.0f : 0.0f, 1e-6) << i;

        pffft_transform_ordered(s.get(), ones.data(), out.data(), nullptr, PFFFT_FORWARD);
        EXPECT_FLOAT_EQ(out[0], float(n));
        for (int i = 1; i < n; ++i)
            ASSERT_NEAR(out[i], 0.0f, 1e-6 * n) << i;

        pffft_transform_ordered(s.get(), alternating.data(), out.data(), nullptr, PFFFT_FORWARD);
        EXPECT_NEAR(out[0], 0.0f, 1e-6 * n);
        EXPECT_FLOAT_EQ(out[1], float(n));
        for (int i = 2; i < n; ++i)
            ASSERT_NEAR(out[i], 0.0f, 1e-6 * n) << i;
    }
}

TEST(PffftTransform, roundTripReturnsInputTimesN)
{
    for (const auto &[n, kind] : {std::pair{32, Real}, std::pair{480, Real}, std::pair{16384, Real},
                                  std::pair{16, Complex}, std::pair{1200, Complex}}) {
        SetupPtr s(pffft_new_setup(n, kind));
        const int count = floatCount(n, kind);
        const Floats input = randomFloats(count, 3);
        for (const bool inPlace : {false, true}) {
            for (const bool withWork : {false, true}) {
                SCOPED_TRACE(testing::Message() << n << " " << kind << " " << inPlace << " " << withWork);
                Floats spectrum(count), back(count), work(count);
                float *w = withWork ? work.data() : nullptr;
                if (inPlace) {
                    back = input;
                    pffft_transform_ordered(s.get(), back.data(), back.data(), w, PFFFT_FORWARD);
                    pffft_transform_ordered(s.get(), back.data(), back.data(), w, PFFFT_BACKWARD);
                } else {
                    pffft_transform_ordered(s.get(), input.data(), spectrum.data(), w, PFFFT_FORWARD);
                    pffft_transform_ordered(s.get(), spectrum.data(), back.data(), w, PFFFT_BACKWARD);
                }
                for (int i = 0; i < count; ++i)
                    ASSERT_NEAR(back[i], input[i] * n, 1e-5 * n) << i;
            }
        }
    }
}

TEST(PffftZreorder, internalReorderedEqualsOrderedAndBack)
{
    for (const auto &[n, kind] : {std::pair{64, Real}, std::pair{960, Real}, std::pair{48, Complex}}) {
        SetupPtr s(pffft_new_setup(n, kind));
        const int count = floatCount(n, kind);
        const Floats input = randomFloats(count, 5);
        Floats internal(count), ordered(count), reordered(count), restored(count);
        pffft_transform(s.get(), input.data(), internal.data(), nullptr, PFFFT_FORWARD);
        pffft_transform_ordered(s.get(), input.data(), ordered.data(), nullptr, PFFFT_FORWARD);
        pffft_zreorder(s.get(), internal.data(), reordered.data(), PFFFT_FORWARD);
        pffft_zreorder(s.get(), reordered.data(), restored.data(), PFFFT_BACKWARD);
        EXPECT_EQ(std::memcmp(ordered.data(), reordered.data(), sizeof(float) * count), 0) << n;
        EXPECT_EQ(std::memcmp(internal.data(), restored.data(), sizeof(float) * count), 0) << n;
        // The ordered backward transform equals zreorder (backward) followed by the internal one.
        Floats viaOrdered(count), viaInternal(count);
        pffft_transform_ordered(s.get(), ordered.data(), viaOrdered.data(), nullptr, PFFFT_BACKWARD);
        pffft_transform(s.get(), restored.data(), viaInternal.data(), nullptr, PFFFT_BACKWARD);
        EXPECT_EQ(std::memcmp(viaOrdered.data(), viaInternal.data(), sizeof(float) * count), 0) << n;
        if (kind == Real) {
            // The purely real bins sit in lane 0 of the first two vectors.
            EXPECT_EQ(internal[0], ordered[0]);
            EXPECT_EQ(internal[4], ordered[1]);
        }
    }
}

// zconvolve_accumulate with scaling 1/N on internal spectra, then the backward transform, gives the
// circular convolution, added to N times the signal whose spectrum the accumulator held.
TEST(PffftZconvolve, givesCircularConvolution)
{
    for (const auto &[n, kind] : {std::pair{32, Real}, std::pair{480, Real}, std::pair{16, Complex}, std::pair{240, Complex}}) {
        SCOPED_TRACE(testing::Message() << n << " " << kind);
        SetupPtr s(pffft_new_setup(n, kind));
        const int count = floatCount(n, kind);
        const Floats x = randomFloats(count, 11), y = randomFloats(count, 12), z = randomFloats(count, 13);
        Floats fx(count), fy(count), fz(count), out(count);
        pffft_transform(s.get(), x.data(), fx.data(), nullptr, PFFFT_FORWARD);
        pffft_transform(s.get(), y.data(), fy.data(), nullptr, PFFFT_FORWARD);
        pffft_transform(s.get(), z.data(), fz.data(), nullptr, PFFFT_FORWARD);
        pffft_zconvolve_accumulate(s.get(), fx.data(), fy.data(), fz.data(), 1.0f / n);
        pffft_transform(s.get(), fz.data(), out.data(), nullptr, PFFFT_BACKWARD);

        const std::vector<cd> cx = asComplex(x, n, kind, false), cy = asComplex(y, n, kind, false);
        const std::vector<cd> cz = asComplex(z, n, kind, false), got = asComplex(out, n, kind, false);
        for (int t = 0; t < n; ++t) {
            cd conv = 0.0;
            for (int u = 0; u < n; ++u)
                conv += cx[u] * cy[(t - u + n) % n];
            ASSERT_LT(std::abs(got[t] - (conv + double(n) * cz[t])), 1e-5 * n) << t;
        }

        // The arrays may be one and the same: a spectrum squared onto itself.
        Floats self = fx, expected = fx;
        pffft_zconvolve_accumulate(s.get(), fx.data(), fx.data(), expected.data(), 0.5f);
        pffft_zconvolve_accumulate(s.get(), self.data(), self.data(), self.data(), 0.5f);
        EXPECT_EQ(std::memcmp(self.data(), expected.data(), sizeof(float) * count), 0);
    }
}

// A setup is read-only: threads transforming with one setup at once get what one thread gets.
TEST(PffftTransform, threadsShareOneSetup)
{
    const int n = 4800;
    SetupPtr s(pffft_new_setup(n, Real));
    const Floats input = randomFloats(n, 31);
    Floats expected(n);
    pffft_transform_ordered(s.get(), input.data(), expected.data(), nullptr, PFFFT_FORWARD);
    std::vector<Floats> results(8, Floats(n));
    std::vector<std::thread> threads;
    for (Floats &result : results) {
        threads.emplace_back([&s, &input, &result] {
            Floats work(n);
            for (int i = 0; i < 50; ++i)
                pffft_transform_ordered(s.get(), input.data(), result.data(), i % 2 ? work.data() : nullptr, PFFFT_FORWARD);
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (const Floats &result : results)
        EXPECT_EQ(std::memcmp(result.data(), expected.data(), sizeof(float) * n), 0);
}

// One setup per size and kind, whoever asks first and however many ask at once; it transforms as a setup
// of its own does, bit for bit, and a refused size stays refused.
TEST(PffftSharedSetup, oneSetupPerSizeAndKindEqualToANewOne)
{
    const std::pair<int, int> sizes[] = {{16384, Real}, {4800, Real}, {16384, Complex}, {96, Complex}};
    std::vector<std::vector<const PFFFT_Setup *>> seen(8);
    std::vector<std::thread> threads;
    for (auto &mine : seen) {
        threads.emplace_back([&sizes, &mine] {
            for (const auto &[n, kind] : sizes)
                mine.push_back(pffft_shared_setup(n, kind));
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (const auto &mine : seen)
        EXPECT_EQ(mine, seen.front());
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        const auto [n, kind] = sizes[i];
        const PFFFT_Setup *shared = seen.front()[i];
        ASSERT_NE(shared, nullptr) << n;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(shared, seen.front()[j]) << n;
        EXPECT_EQ(pffft_shared_setup(n, kind), shared);
        const SetupPtr own(pffft_new_setup(n, kind));
        const int count = floatCount(n, kind);
        const Floats input = randomFloats(count, 7 + unsigned(i));
        Floats fromShared(count), fromOwn(count);
        for (const int direction : {PFFFT_FORWARD, PFFFT_BACKWARD}) {
            pffft_transform_ordered(shared, input.data(), fromShared.data(), nullptr, direction);
            pffft_transform_ordered(own.get(), input.data(), fromOwn.data(), nullptr, direction);
            EXPECT_EQ(std::memcmp(fromShared.data(), fromOwn.data(), sizeof(float) * count), 0) << n;
        }
    }
    for (const auto &[n, kind] : {std::pair(48, Real), std::pair(224, Real), std::pair(0, Complex), std::pair(16, 2)}) {
        EXPECT_EQ(pffft_shared_setup(n, kind), nullptr) << n;
        EXPECT_EQ(pffft_shared_setup(n, kind), nullptr) << n;
        EXPECT_EQ(pffft_shared_setup_if_made(n, kind), nullptr) << n;
    }
    // Asking whether a setup is made never makes it.
    EXPECT_EQ(pffft_shared_setup_if_made(2400, Real), nullptr);
    EXPECT_EQ(pffft_shared_setup_if_made(2400, Real), nullptr);
    const PFFFT_Setup *made = pffft_shared_setup(2400, Real);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(pffft_shared_setup_if_made(2400, Real), made);
    EXPECT_EQ(pffft_shared_setup_if_made(2400, Complex), nullptr);
}

// The plain-float engine runs the same operations as the vector engine and must give the same numbers.
TEST(PffftScalarPath, givesTheSameNumbersAsTheVectorPath)
{
#if defined(__SSE2__)
    using Vector = Zan::FftEngine<Zan::SseVec4>;
    using Scalar = Zan::FftEngine<Zan::ScalarVec4>;
    for (const auto &[n, kind] : {std::pair{32, Real}, std::pair{96, Real}, std::pair{960, Real}, std::pair{16384, Real},
                                  std::pair{16, Complex}, std::pair{80, Complex}, std::pair{720, Complex}}) {
        SetupPtr s(pffft_new_setup(n, kind));
        const int count = floatCount(n, kind);
        const Floats input = randomFloats(count, 21);
        for (const bool backward : {false, true}) {
            for (const bool ordered : {false, true}) {
                SCOPED_TRACE(testing::Message() << n << " " << kind << " " << backward << " " << ordered);
                Floats a(count), b(count), wa(count), wb(count);
                Vector::transform(*s, input.data(), a.data(), wa.data(), backward, ordered);
                Scalar::transform(*s, input.data(), b.data(), wb.data(), backward, ordered);
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(a[i], b[i]) << i;
                // The public entry points use the vector engine when told to take the SSE path.
                const PathScope sse(Zan::FftPath::Sse);
                ASSERT_TRUE(sse.active());
                EXPECT_EQ(Zan::fftPathFor(*s), Zan::FftPath::Sse);
                Floats c(count);
                (ordered ? pffft_transform_ordered : pffft_transform)(s.get(), input.data(), c.data(), nullptr,
                                                                      backward ? PFFFT_BACKWARD : PFFFT_FORWARD);
                EXPECT_EQ(std::memcmp(a.data(), c.data(), sizeof(float) * count), 0);
            }
        }
        Floats ra(count), rb(count);
        Vector::zreorder(*s, input.data(), ra.data(), false);
        Scalar::zreorder(*s, input.data(), rb.data(), false);
        EXPECT_EQ(std::memcmp(ra.data(), rb.data(), sizeof(float) * count), 0);
        const Floats other = randomFloats(count, 22);
        Floats ca = other, cb = other;
        Vector::zconvolveAccumulate(*s, input.data(), other.data(), ca.data(), 0.25f);
        Scalar::zconvolveAccumulate(*s, input.data(), other.data(), cb.data(), 0.25f);
        EXPECT_EQ(std::memcmp(ca.data(), cb.data(), sizeof(float) * count), 0);
    }
#else
    GTEST_SKIP() << "no SSE2 on this machine";
#endif
}

// The widest path is the one the processor offers; a forced path holds for every size, refused paths
// leave the choice alone, and the timed choice comes back after it.
TEST(PffftPaths, widestPathFollowsTheProcessorAndAForcedPathHoldsForEverySize)
{
    bool avx2 = false;
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#endif
    const Zan::FftPath widest = Zan::widestFftPath();
#if defined(__SSE2__)
    EXPECT_EQ(widest, avx2 ? Zan::FftPath::Avx2 : Zan::FftPath::Sse);
#endif
    SetupPtr small(pffft_new_setup(64, Complex)), large(pffft_new_setup(65536, Real));
    // A run that holds every transform to one engine (the test main's CORVANA_TEST_FFT_PATH) ends here.
    Zan::useTimedFftPaths();
    const Zan::FftPath timedSmall = Zan::fftPathFor(*small), timedLarge = Zan::fftPathFor(*large);
    EXPECT_TRUE(Zan::setFftPath(Zan::FftPath::Scalar));
    EXPECT_EQ(Zan::setFftPath(Zan::FftPath::Avx2), avx2);
    const Zan::FftPath forced = avx2 ? Zan::FftPath::Avx2 : Zan::FftPath::Scalar;
    EXPECT_EQ(Zan::fftPathFor(*small), forced);
    EXPECT_EQ(Zan::fftPathFor(*large), forced);
    Zan::useTimedFftPaths();
    EXPECT_EQ(Zan::fftPathFor(*small), timedSmall);
    EXPECT_EQ(Zan::fftPathFor(*large), timedLarge);
    EXPECT_EQ(pffft_simd_size(), 4);
}

// Each class of the timed choice is timed on a size of its own octave of complex values, so that a size
// is not ruled by a timing a few octaves away (a class from 2049 to 16384 once took the engine that was
// faster at 8192 for 4096 too); the smallest sizes share the class of 256, the largest that of 2^18.
TEST(PffftPaths, eachSizeClassIsTimedOnTheOctaveItSpans)
{
    const std::pair<int, int> cases[] = {
        {16, 256},       {256, 256},      {257, 512},       {1024, 1024},     {1025, 2048},       {3072, 4096},
        {4096, 4096},    {8192, 8192},    {61440, 65536},   {65536, 65536},   {131072, 131072},   {262144, 262144},
        {262145, 262144}, {1 << 22, 262144},
    };
    for (const auto &[complexCount, timed] : cases)
        EXPECT_EQ(Zan::fftTimedComplexCount(complexCount), timed) << complexCount;
}

// The timed choice: one path per kind and size class (an octave of complex values), one the processor
// runs, and one answer per class whether planned blocked passes run, made once however many threads ask
// at the same time and kept, so that a process gives the same numbers for the same input from its first
// transform to its last. Every size of a class asks at once from its own thread, each its first
// transform of the size.
TEST(PffftPaths, timedChoiceIsOnePathPerSizeClassMadeOnceAndKept)
{
    struct Class
    {
        int kind;
        std::vector<int> sizes;
    };
    const Class classes[] = {
        {Complex, {16, 240, 256}},         {Complex, {640, 768, 1024}},       {Complex, {2560, 3072, 4096}},
        {Complex, {40960, 3 * 5 * 4096, 65536}}, {Real, {32, 480, 512}},     {Real, {5120, 6144, 8192}},
        {Real, {163840, 196608, 262144}},
    };
    Zan::useTimedFftPaths();
    for (const Class &c : classes) {
        std::vector<SetupPtr> setups;
        for (const int n : c.sizes) {
            setups.emplace_back(pffft_new_setup(n, c.kind));
            ASSERT_NE(setups.back(), nullptr) << n;
        }
        // Each size twice: two threads ask for the same choice with the same input.
        const int threads = 2 * int(setups.size());
        std::vector<Zan::FftPath> chosen(std::size_t(threads), Zan::FftPath::Scalar);
        std::vector<char> blocked(std::size_t(threads), 0);
        std::vector<std::vector<float>> outputs(static_cast<std::size_t>(threads));
        std::vector<std::thread> running;
        for (int t = 0; t < threads; ++t) {
            running.emplace_back([&, t] {
                const PFFFT_Setup &s = *setups[std::size_t(t / 2)];
                const int count = floatCount(s.n, c.kind);
                const Floats input = randomFloats(count, unsigned(s.n));
                Floats out(count);
                pffft_transform_ordered(&s, input.data(), out.data(), nullptr, PFFFT_FORWARD);
                outputs[std::size_t(t)].assign(out.data(), out.data() + count);
                chosen[std::size_t(t)] = Zan::fftPathFor(s);
                blocked[std::size_t(t)] = Zan::fftRunsBlocked(s);
            });
        }
        for (std::thread &thread : running)
            thread.join();
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " from " << c.sizes.front());
        const Zan::FftPath path = chosen.front();
        EXPECT_TRUE(path == Zan::FftPath::Sse || path == Zan::FftPath::Avx2 || path == Zan::widestFftPath())
            << Zan::fftPathName(path);
        // Of the sizes planned with blocked passes, all run them or none.
        std::set<char> blockedAnswers;
        for (int t = 0; t < threads; ++t) {
            EXPECT_EQ(chosen[std::size_t(t)], path) << c.sizes[std::size_t(t / 2)];
            if (setups[std::size_t(t / 2)]->blockedFirst > 0) {
                blockedAnswers.insert(blocked[std::size_t(t)]);
            } else {
                EXPECT_FALSE(blocked[std::size_t(t)]) << c.sizes[std::size_t(t / 2)];
            }
            if (t % 2) {
                EXPECT_EQ(outputs[std::size_t(t)], outputs[std::size_t(t - 1)]) << c.sizes[std::size_t(t / 2)];
            }
        }
        EXPECT_LE(blockedAnswers.size(), 1u);
        // Kept: asked again later, the same path, and the transform gives the numbers of that path.
        for (const SetupPtr &s : setups) {
            EXPECT_EQ(Zan::fftPathFor(*s), path) << s->n;
            if (!blockedAnswers.empty()) {
                EXPECT_EQ(Zan::fftRunsBlocked(*s), s->blockedFirst > 0 && *blockedAnswers.begin()) << s->n;
            }
            const int count = floatCount(s->n, c.kind);
            const Floats input = randomFloats(count, unsigned(s->n));
            Floats timed(count), forced(count);
            pffft_transform_ordered(s.get(), input.data(), timed.data(), nullptr, PFFFT_FORWARD);
            const PathScope scope(path);
            pffft_transform_ordered(s.get(), input.data(), forced.data(), nullptr, PFFFT_FORWARD);
            EXPECT_EQ(std::memcmp(timed.data(), forced.data(), sizeof(float) * std::size_t(count)), 0) << s->n;
        }
    }
}

// One name per path, read back to the same path; what CORVANA_TEST_FFT_PATH may not spell is refused.
TEST(PffftPaths, eachNameReadsBackToItsPath)
{
    std::set<std::string> names;
    for (const Zan::FftPath path : AllPaths) {
        const std::string name = Zan::fftPathName(path);
        EXPECT_EQ(Zan::fftPathNamed(name), path) << name;
        names.insert(name);
    }
    EXPECT_EQ(names, (std::set<std::string>{"scalar", "sse", "avx2"}));
    for (const char *wrong : {"", "AVX2", "avx", "sse ", "?"})
        EXPECT_FALSE(Zan::fftPathNamed(wrong)) << '"' << wrong << '"';
}

// The timing returns a path the processor runs, never the plain one; a plan without blocked passes
// keeps its plan.
TEST(PffftPaths, timingReturnsAPathTheProcessorRuns)
{
    for (const auto &[n, kind] : {std::pair{1024, Complex}, std::pair{65536, Real}, std::pair{65536, Complex}}) {
        SetupPtr s(pffft_new_setup(n, kind));
        const Zan::FftChoice choice = Zan::timeFftChoice(*s);
        EXPECT_TRUE(PathScope(choice.path).active()) << Zan::fftPathName(choice.path);
        EXPECT_NE(choice.path, Zan::FftPath::Scalar);
        if (s->blockedFirst == 0) {
            EXPECT_TRUE(choice.blocked) << n;
        }
    }
}

// Every engine against the SSE one at the sizes the benchmarks measure and at the largest the model
// uses, including the largest complex size whose ordered output the AVX2 engine computes on interleaved
// blocks with its own lane twiddles (16384): rounding differences only, within the direct-DFT tolerance. The arrays start 16 bytes past a
// 64-byte boundary, as the interface allows, so that a wide engine cannot rely on more.
TEST(PffftPaths, everyPathAgreesWithSseOnLargeAndMisalignedArrays)
{
#if defined(__SSE2__)
    for (const auto &[n, kind] : {std::pair{1024, Real}, std::pair{4096, Real}, std::pair{65536, Real},
                                  std::pair{262144, Real}, std::pair{4096, Complex}, std::pair{16384, Complex},
                                  std::pair{3 * 5 * 4096, Complex}}) {
        SetupPtr s(pffft_new_setup(n, kind));
        ASSERT_NE(s, nullptr);
        const int count = floatCount(n, kind);
        const Floats input = randomFloats(count + 4, 41);
        for (const bool backward : {false, true}) {
            const int direction = backward ? PFFFT_BACKWARD : PFFFT_FORWARD;
            Floats reference(count), referenceInternal(count);
            {
                const PathScope sse(Zan::FftPath::Sse);
                pffft_transform_ordered(s.get(), input.data() + 4, reference.data(), nullptr, direction);
                pffft_transform(s.get(), input.data() + 4, referenceInternal.data(), nullptr, direction);
            }
            double scale = 0.0;
            for (int i = 0; i < count; ++i)
                scale = std::max(scale, double(std::fabs(reference[i])));
            for (const Zan::FftPath path : AllPaths) {
                const PathScope scope(path);
                if (!scope.active())
                    continue;
                SCOPED_TRACE(testing::Message() << Zan::fftPathName(path) << " n " << n << " kind " << kind << " backward " << backward);
                Floats out(count + 4), internal(count + 4), work(count + 4);
                pffft_transform_ordered(s.get(), input.data() + 4, out.data() + 4, work.data() + 4, direction);
                pffft_transform(s.get(), input.data() + 4, internal.data() + 4, nullptr, direction);
                double err = 0.0, errInternal = 0.0;
                for (int i = 0; i < count; ++i) {
                    err = std::max(err, double(std::fabs(out[i + 4] - reference[i])));
                    errInternal = std::max(errInternal, double(std::fabs(internal[i + 4] - referenceInternal[i])));
                }
                // The direct-DFT tolerance is for unit inputs; scale by the largest value.
                EXPECT_LT(err, tolerance(n) * scale / std::sqrt(double(n)));
                EXPECT_LT(errInternal, tolerance(n) * scale / std::sqrt(double(n)));
                // The reorder is a permutation on every engine.
                Floats reordered(count);
                pffft_zreorder(s.get(), internal.data() + 4, reordered.data(), PFFFT_FORWARD);
                Floats expected(count);
                {
                    const PathScope sse(Zan::FftPath::Sse);
                    pffft_zreorder(s.get(), internal.data() + 4, expected.data(), PFFFT_FORWARD);
                }
                EXPECT_EQ(std::memcmp(reordered.data(), expected.data(), sizeof(float) * count), 0);
            }
        }
    }
#else
    GTEST_SKIP() << "no SSE2 on this machine";
#endif
}

// Where the arrays outgrow the second-level cache a setup is planned with blocked passes: the first ones a few columns at a time, the later
// ones per sub-problem with twiddles copied into their own order, the results scattered back. Against
// the same plan over the whole arrays (blockedFirst cleared on a copy of the setup), on every path, both
// directions, ordered and internal, in place and not: the same numbers bit for bit, as every pass keeps
// its strides and so its kernels. The sizes
// include radix-4 last passes, a real split, and threes and fives (3 * 5 * 4096).
TEST(PffftPaths, blockedPassesGiveTheNumbersOfThePassesOverTheWholeArrays)
{
    for (const auto &[n, kind] : {std::pair{65536, Complex}, std::pair{131072, Real}, std::pair{262144, Real},
                                  std::pair{3 * 5 * 4096, Complex}}) {
        SetupPtr s(pffft_new_setup(n, kind));
        ASSERT_NE(s, nullptr);
        ASSERT_GT(s->blockedFirst, 0) << n;
        PFFFT_Setup whole = *s;
        whole.blockedFirst = 0;
        const int count = floatCount(n, kind);
        const Floats input = randomFloats(count, 11);
        for (const Zan::FftPath path : AllPaths) {
            const PathScope scope(path);
            if (!scope.active())
                continue;
            // A forced path runs the plan as made.
            EXPECT_TRUE(Zan::fftRunsBlocked(*s)) << Zan::fftPathName(path) << " n " << n;
            for (const bool backward : {false, true}) {
                for (const bool ordered : {false, true}) {
                    for (const bool inPlace : {false, true}) {
                        SCOPED_TRACE(testing::Message() << Zan::fftPathName(path) << " n " << n << " kind " << kind << " backward "
                                                        << backward << " ordered " << ordered << " inPlace " << inPlace);
                        const auto transform = ordered ? pffft_transform_ordered : pffft_transform;
                        const int direction = backward ? PFFFT_BACKWARD : PFFFT_FORWARD;
                        Floats blocked = input, reference(count), work(count);
                        // In place without a work array, out of place with one.
                        if (inPlace)
                            transform(s.get(), blocked.data(), blocked.data(), nullptr, direction);
                        else
                            transform(s.get(), input.data(), blocked.data(), work.data(), direction);
                        transform(&whole, input.data(), reference.data(), work.data(), direction);
                        double err = 0.0, scale = 0.0;
                        for (int i = 0; i < count; ++i) {
                            err = std::max(err, double(std::fabs(blocked[i] - reference[i])));
                            scale = std::max(scale, double(std::fabs(reference[i])));
                        }
                        EXPECT_EQ(err, 0.0) << "of " << scale;
                    }
                }
            }
        }
        // The timed choice, blocked passes or the whole arrays, gives the numbers of its path's planned
        // passes, in both directions.
        Zan::useTimedFftPaths();
        const Zan::FftPath timed = Zan::fftPathFor(*s);
        SCOPED_TRACE(testing::Message() << "timed " << Zan::fftPathName(timed) << " blocked " << Zan::fftRunsBlocked(*s)
                                        << " n " << n << " kind " << kind);
        for (const int direction : {PFFFT_FORWARD, PFFFT_BACKWARD}) {
            Floats chosen(count), planned(count);
            pffft_transform_ordered(s.get(), input.data(), chosen.data(), nullptr, direction);
            const PathScope scope(timed);
            pffft_transform_ordered(s.get(), input.data(), planned.data(), nullptr, direction);
            EXPECT_EQ(std::memcmp(chosen.data(), planned.data(), sizeof(float) * std::size_t(count)), 0) << direction;
        }
    }
}

// Where a forward plan starts with a radix 4 and a radix 8 (4096 complex, 8192 real), the AVX2 engine runs
// the two in one sweep out of place; in place it runs them apart. Both must give the same numbers bit for
// bit, on random values and on edge values (impulses at either end, ones, alternating signs, huge, tiny
// and subnormal values, an infinity).
TEST(PffftPaths, avx2JoinedFirstPassesGiveTheNumbersOfThePassesApart)
{
    if (!PathScope(Zan::FftPath::Avx2).active())
        GTEST_SKIP() << "no AVX2 on this machine";
    const PathScope avx2(Zan::FftPath::Avx2);
    for (const auto &[n, kind] : {std::pair{4096, Complex}, std::pair{8192, Real}}) {
        SetupPtr s(pffft_new_setup(n, kind));
        ASSERT_NE(s, nullptr);
        ASSERT_GE(s->joinedFactorCount, 3);
        ASSERT_EQ(s->joinedFactors[0], 4) << n;
        ASSERT_EQ(s->joinedFactors[1], 8) << n;
        const int count = floatCount(n, kind);
        const struct
        {
            const char *what;
            std::function<float(int)> value;
        } inputs[] = {
            {"random", [r = randomFloats(count, 5)](int i) { return r[i]; }},
            {"impulse first", [](int i) { return i == 0 ? 1.0f : 0.0f; }},
            {"impulse last", [count](int i) { return i == count - 1 ? 1.0f : 0.0f; }},
            {"ones", [](int) { return 1.0f; }},
            {"alternating", [](int i) { return i % 2 ? -1.0f : 1.0f; }},
            {"huge", [](int i) { return (i % 3 - 1) * 1e34f; }},
            {"tiny and subnormal", [](int i) { return (i % 5 - 2) * 1e-39f; }},
            {"an infinity", [](int i) { return i == 77 ? INFINITY : 0.5f; }},
        };
        for (const auto &input : inputs) {
            Floats source(count);
            for (int i = 0; i < count; ++i)
                source[i] = input.value(i);
            for (const bool ordered : {false, true}) {
                SCOPED_TRACE(testing::Message() << "n " << n << " kind " << kind << " " << input.what << " ordered " << ordered);
                const auto transform = ordered ? pffft_transform_ordered : pffft_transform;
                Floats joined(count), apart = source, work(count);
                transform(s.get(), source.data(), joined.data(), work.data(), PFFFT_FORWARD);
                transform(s.get(), apart.data(), apart.data(), work.data(), PFFFT_FORWARD);
                EXPECT_EQ(std::memcmp(joined.data(), apart.data(), sizeof(float) * count), 0);
            }
        }
    }
}

// The AVX2 engine picks per pass its layout (interleaved or the engine's), its kernels (one or two blocks
// per register) and whether the last pass joins the lane combination, all from the plan: every plan up to
// 16384 values (the largest on interleaved blocks), forward and backward, ordered and internal, in place
// and not, must agree with SSE.
TEST(PffftPaths, avx2AgreesWithSseAtEverySize)
{
#if defined(__SSE2__)
    if (!PathScope(Zan::FftPath::Avx2).active())
        GTEST_SKIP() << "no AVX2 on this machine";
    int sizes = 0;
    for (const int kind : {Complex, Real}) {
        for (int n = 16; n <= 16384; n += 16) {
            SetupPtr s(pffft_new_setup(n, kind));
            if (!s)
                continue;
            ++sizes;
            const int count = floatCount(n, kind);
            const Floats input = randomFloats(count, unsigned(n));
            for (const bool backward : {false, true}) {
                for (const bool ordered : {false, true}) {
                    for (const bool inPlace : {false, true}) {
                        const auto transform = ordered ? pffft_transform_ordered : pffft_transform;
                        const pffft_direction_t direction = backward ? PFFFT_BACKWARD : PFFFT_FORWARD;
                        Floats reference(count), out = input, work(count);
                        {
                            const PathScope sse(Zan::FftPath::Sse);
                            transform(s.get(), input.data(), reference.data(), work.data(), direction);
                        }
                        {
                            const PathScope avx2(Zan::FftPath::Avx2);
                            transform(s.get(), inPlace ? out.data() : input.data(), out.data(), work.data(), direction);
                        }
                        double err = 0.0, scale = 0.0;
                        for (int i = 0; i < count; ++i) {
                            err = std::max(err, double(std::fabs(out[i] - reference[i])));
                            scale = std::max(scale, double(std::fabs(reference[i])));
                        }
                        ASSERT_LT(err, tolerance(n) * scale / std::sqrt(double(n)))
                            << "n " << n << " kind " << kind << " backward " << backward << " ordered " << ordered
                            << " inPlace " << inPlace;
                    }
                }
            }
        }
    }
    EXPECT_GT(sizes, 150);
#else
    GTEST_SKIP() << "no SSE2 on this machine";
#endif
}

// The complex transforms of PFFFT_Setup::TwoSweepSizes run on AVX2 in two sweeps of their own (1024:
// 64-point transforms over 16 columns, then a radix-16 pass; 4096: 64-point transforms over 64 columns,
// then over 64 rows), backward as the conjugate of the forward transform of the conjugate, instead of
// the plan's passes. Only those complex sizes take them; against the passes (the flag cleared on a copy
// of the setup), forward and backward, ordered and internal, in place and out of place, with and without
// a work array, on arrays 16 bytes off their alignment, for values that show a misplaced column or bin or
// a wrong sign: random ones, impulses, ones.
TEST(PffftPaths, avx2TwoSweepsGiveTheNumbersOfThePassesBothWays)
{
    for (const auto &[size, kind, takes] : {std::tuple{1024, Complex, true}, std::tuple{4096, Complex, true},
                                            std::tuple{1024, Real, false}, std::tuple{4096, Real, false},
                                            std::tuple{2048, Complex, false}, std::tuple{512, Complex, false},
                                            std::tuple{16384, Complex, false}}) {
        SetupPtr s(pffft_new_setup(size, kind));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->twoSweeps, takes) << size << " " << kind;
    }
    if (!PathScope(Zan::FftPath::Avx2).active())
        GTEST_SKIP() << "no AVX2 on this machine";
    const PathScope avx2(Zan::FftPath::Avx2);
    for (const int n : PFFFT_Setup::TwoSweepSizes) {
        SetupPtr s(pffft_new_setup(n, Complex));
        PFFFT_Setup passes = *s;
        passes.twoSweeps = false;
        const int count = 2 * n;
        const struct
        {
            const char *what;
            std::function<float(int)> value;
        } inputs[] = {
            {"random", [r = randomFloats(count, 17)](int i) { return r[i]; }},
            {"impulse first", [](int i) { return i == 0 ? 1.0f : 0.0f; }},
            // Value columns * 37 + 11, imaginary: in column 11 (16 columns at 1024, 64 at 4096).
            {"impulse in a column", [columns = n / 64](int i) { return i == 2 * (columns * 37 + 11) + 1 ? 1.0f : 0.0f; }},
            {"impulse last", [count](int i) { return i == count - 1 ? 1.0f : 0.0f; }},
            {"ones", [](int) { return 1.0f; }},
        };
        for (const auto &input : inputs) {
            Floats source(count + 4);
            for (int i = 0; i < count; ++i)
                source[i + 4] = input.value(i);
            for (const auto direction : {PFFFT_FORWARD, PFFFT_BACKWARD}) {
                for (const bool ordered : {false, true}) {
                    const auto transform = ordered ? pffft_transform_ordered : pffft_transform;
                    Floats reference(count), work(count + 4);
                    transform(&passes, source.data() + 4, reference.data(), work.data() + 4, direction);
                    double scale = 0.0;
                    for (int i = 0; i < count; ++i)
                        scale = std::max(scale, double(std::fabs(reference[i])));
                    for (const int variant : {0, 1, 2}) {
                        SCOPED_TRACE(testing::Message() << "n " << n << " " << input.what << " direction " << direction
                                                        << " ordered " << ordered << " variant " << variant);
                        Floats out = source;
                        if (variant == 0)
                            transform(s.get(), source.data() + 4, out.data() + 4, work.data() + 4, direction);
                        else if (variant == 1)
                            transform(s.get(), source.data() + 4, out.data() + 4, nullptr, direction);
                        else
                            transform(s.get(), out.data() + 4, out.data() + 4, work.data() + 4, direction);
                        double err = 0.0;
                        for (int i = 0; i < count; ++i)
                            err = std::max(err, double(std::fabs(out[i + 4] - reference[i])));
                        EXPECT_LT(err, tolerance(n) * scale / std::sqrt(double(n)));
                    }
                }
            }
        }
    }
}
