#include "zan/fft/pffft.h"

#include "zan/fft/fftengine.h"
#include "zan/fft/pffftkernels.h"
#include "zan/fft/pffftsetup.h"
#include "zan/fft/scalarvec4.h"

#if !defined(ZAN_FFT_SCALAR) && defined(__SSE2__)
#include "zan/fft/ssevec4.h"
#endif

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>
#include <algorithm>
#include <iterator>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <utility>

namespace {

template <class Engine>
constexpr Zan::PffftKernels kernelsOf()
{
    return {&Engine::transform, &Engine::zreorder, &Engine::zconvolveAccumulate};
}

constexpr Zan::PffftKernels ScalarKernels = kernelsOf<Zan::FftEngine<Zan::ScalarVec4>>();
#if !defined(ZAN_FFT_SCALAR) && defined(__SSE2__)
constexpr Zan::PffftKernels SseKernels = kernelsOf<Zan::FftEngine<Zan::SseVec4>>();
constexpr const Zan::PffftKernels *SseKernelsIfBuilt = &SseKernels;
#else
constexpr const Zan::PffftKernels *SseKernelsIfBuilt = nullptr;
#endif

constexpr std::pair<Zan::FftPath, const char *> PathNames[] = {
    {Zan::FftPath::Scalar, "scalar"}, {Zan::FftPath::Sse, "sse"}, {Zan::FftPath::Avx2, "avx2"}};

const Zan::PffftKernels *avx2KernelsIfUsable()
{
#if !defined(ZAN_FFT_SCALAR) && (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return Zan::avx2FftEngine();
#endif
    return nullptr;
}

const Zan::PffftKernels *kernelsFor(Zan::FftPath path)
{
    switch (path) {
    case Zan::FftPath::Scalar: return &ScalarKernels;
    case Zan::FftPath::Sse: return SseKernelsIfBuilt;
    case Zan::FftPath::Avx2: {
        static const Zan::PffftKernels *const avx2 = avx2KernelsIfUsable();
        return avx2;
    }
    }
    return nullptr;
}

Zan::FftPath widestPath()
{
    for (const Zan::FftPath path : {Zan::FftPath::Avx2, Zan::FftPath::Sse})
        if (kernelsFor(path))
            return path;
    return Zan::FftPath::Scalar;
}

// The path setFftPath forced, or NoForcedPath.
constexpr int NoForcedPath = -1;
std::atomic<int> forcedPath{NoForcedPath};

// The timed choice's classes (Zan::fftTimedComplexCount): octaves of complex values from 2^8 to 2^18.
constexpr int SmallestTimedLog2 = 8, LargestTimedLog2 = 18;
constexpr int SizeClasses = LargestTimedLog2 - SmallestTimedLog2 + 1;

int sizeClassOf(int complexCount)
{
    int log2 = SmallestTimedLog2;
    while (log2 < LargestTimedLog2 && complexCount > (1 << log2))
        ++log2;
    return log2 - SmallestTimedLog2;
}

struct TimedChoice
{
    std::once_flag once;
    std::atomic<Zan::FftPath> path{Zan::FftPath::Scalar};
    std::atomic<bool> blocked{true};
};

// The choice of s's kind and class, made at the first request.
Zan::FftChoice timedChoiceFor(const PFFFT_Setup &s)
{
    // Never destroyed: a transform run from another static object's destructor still finds its choice.
    static TimedChoice *const choices = new TimedChoice[2 * SizeClasses];
    const int sizeClass = sizeClassOf(s.complexCount);
    TimedChoice &choice = choices[(s.kind == PFFFT_REAL ? 0 : SizeClasses) + sizeClass];
    std::call_once(choice.once, [&] {
        const int c = 1 << (SmallestTimedLog2 + sizeClass);
        PFFFT_Setup *timed = pffft_new_setup(s.kind == PFFFT_REAL ? 2 * c : c, s.kind);
        const Zan::FftChoice made = timed ? Zan::timeFftChoice(*timed) : Zan::FftChoice{widestPath(), true};
        pffft_destroy_setup(timed);
        choice.blocked.store(made.blocked);
        choice.path.store(made.path);
    });
    return {choice.path.load(), choice.blocked.load()};
}

// The forced path with the plan as made, else the timed choice.
Zan::FftChoice choiceFor(const PFFFT_Setup &s)
{
    const int forced = forcedPath.load(std::memory_order_relaxed);
    return forced != NoForcedPath ? Zan::FftChoice{Zan::FftPath(forced), true} : timedChoiceFor(s);
}

const Zan::PffftKernels &kernels(const PFFFT_Setup &s)
{
    return *kernelsFor(choiceFor(s).path);
}

constexpr std::size_t Alignment = 64;

bool hasJoinedLaneTwiddles(const PFFFT_Setup &s)
{
    return s.kind == PFFFT_COMPLEX && s.laneLength <= PFFFT_Setup::MaxInterleavedLaneLength &&
           s.joinedFactorCount >= 2 && s.joinedFactors[s.joinedFactorCount - 1] == 8;
}

// Scratch of transforms called without a work array; larger sizes take it from the heap, so that
// worker threads with small stacks stay safe.
constexpr int StackScratchFloats = 16384;

double angleOf(long long numerator, long long denominator)
{
    // Reduce first so that large products keep their precision.
    constexpr double pi = 3.14159265358979323846264338327950288;
    return 2.0 * pi * static_cast<double>(numerator % denominator) / static_cast<double>(denominator);
}

// Sub-problems of up to this many blocks (16 KiB): with 1024, their buffers outgrew the first-level
// cache and the blocked plan ran no faster than the passes over the whole arrays.
constexpr int MaxBlockedBlocks = 512;
// At most this many passes ahead of the sub-problems: with three (256k complex) their windows narrow
// to 8 blocks and the blocked plan ran 1.2 times slower.
constexpr int MaxBlockedFirst = 2;

// The first pass of the blocked plan (see PFFFT_Setup::blockedFirst): where the arrays outgrow the
// second-level cache (beyond 8192 blocks each; at 8192 the blocked plan ran 1.1 times slower), the
// first pass after which the sub-problems fit MaxBlockedBlocks and still take two passes or more; 0
// where none does.
int blockedFirstPass(const std::vector<int> &plan)
{
    const int count = static_cast<int>(plan.size());
    int q = 1;
    for (const int p : plan)
        q *= p;
    if (q <= 8192)
        return 0;
    int l1 = 1;
    for (int f = 0; f + 2 <= count && f <= MaxBlockedFirst; ++f) {
        if (f > 0 && q / l1 <= MaxBlockedBlocks)
            return f;
        l1 *= plan[f];
    }
    return 0;
}

// Radix plan of the length-q lane transforms: eights, then a four or a two, then threes and fives; false
// when another prime remains. A lone two after eights becomes two fours (8 * 2 = 4 * 4).
bool factorize(int q, PFFFT_Setup &s)
{
    int rest = q, twos = 0;
    while (rest % 2 == 0) {
        rest /= 2;
        ++twos;
    }
    std::vector<int> plan(twos / 3, 8);
    if (twos % 3 == 2)
        plan.push_back(4);
    else if (twos % 3 == 1 && !plan.empty()) {
        plan.back() = 4;
        plan.push_back(4);
    } else if (twos % 3 == 1) {
        plan.push_back(2);
    }
    for (const int p : {3, 5}) {
        while (rest % p == 0) {
            plan.push_back(p);
            rest /= p;
        }
    }
    if (rest != 1 || plan.size() > std::size_t(PFFFT_Setup::MaxFactors))
        return false;
    s.factorCount = static_cast<int>(plan.size());
    std::copy(plan.begin(), plan.end(), s.factors);
    // Only up to 4096 (512 columns of radix 8), as far as the AVX2 engine joins its last pass.
    std::vector<int> joined = plan;
    const auto lastEight = std::find(joined.rbegin(), joined.rend(), 8);
    if (q <= 4096 && !joined.empty() && joined.back() == 4 && lastEight != joined.rend()) {
        joined.erase(std::next(lastEight).base());
        joined.push_back(8);
    }
    // A first radix-8 pass more than 64 columns apart runs on two blocks a step and spills registers
    // there; a radix-4 pass does not. Measured faster with two fours in the plan, slower with one.
    if (q <= 4096 && !joined.empty() && joined.front() == 8 && q / 8 > 64 && std::count(joined.begin(), joined.end(), 4) == 2) {
        const auto four = std::find(joined.begin(), joined.end(), 4);
        if (four != joined.end()) {
            joined.erase(four);
            joined.insert(joined.begin(), 4);
        }
    }
    s.joinedFactorCount = static_cast<int>(joined.size());
    std::copy(joined.begin(), joined.end(), s.joinedFactors);
    s.blockedFirst = blockedFirstPass(plan);
    return true;
}

// For k < l1 and q = 1..p-1 of each pass of a plan: cos and sin of -2 pi q k / (l1 p).
void fillStageTwiddles(const int *factors, int count, float *tw)
{
    int l1 = 1;
    for (int f = 0; f < count; ++f) {
        const int p = factors[f];
        for (int k = 0; k < l1; ++k) {
            for (int j = 1; j < p; ++j) {
                const double a = -angleOf(static_cast<long long>(j) * k, static_cast<long long>(l1) * p);
                tw[2 * (k * (p - 1) + j - 1)] = static_cast<float>(std::cos(a));
                tw[2 * (k * (p - 1) + j - 1) + 1] = static_cast<float>(std::sin(a));
            }
        }
        tw += 2 * l1 * (p - 1);
        l1 *= p;
    }
}

// Where each table of a setup starts in its one block, in floats (each a multiple of 8, as Q is a
// multiple of 4), and how many floats the block holds. A joined plan equal to the plan shares its stage
// twiddles.
struct TwiddleLayout
{
    std::size_t stage, split, joinedStage, joinedLane, blockedStage, total;
};

// The floats of the blocked stage twiddles: those of the passes from blockedFirst on.
std::size_t blockedStageFloats(const PFFFT_Setup &s)
{
    if (s.blockedFirst == 0)
        return 0;
    std::size_t floats = 0, l1 = 1;
    for (int f = 0; f < s.factorCount; l1 *= s.factors[f], ++f) {
        if (f >= s.blockedFirst)
            floats += 2 * l1 * (s.factors[f] - 1);
    }
    return floats;
}

TwiddleLayout twiddleLayout(const PFFFT_Setup &s)
{
    const std::size_t q = static_cast<std::size_t>(s.laneLength);
    TwiddleLayout t{};
    std::size_t at = 6 * q; // lane twiddles
    t.stage = at;
    at += 2 * q;
    t.split = at;
    if (s.kind == PFFFT_REAL)
        at += 4 * q;
    t.joinedStage = t.stage;
    if (!std::equal(s.factors, s.factors + s.factorCount, s.joinedFactors, s.joinedFactors + s.joinedFactorCount)) {
        t.joinedStage = at;
        at += 2 * q;
    }
    t.joinedLane = at;
    if (hasJoinedLaneTwiddles(s))
        at += 8 * q + 64;
    t.blockedStage = at;
    at += blockedStageFloats(s);
    t.total = at;
    return t;
}

// Copies of the stage twiddles in the order the sub-problems read them (PFFFT_Setup::blockedStageTwiddles).
const float *fillBlockedStageTwiddles(const PFFFT_Setup &s, const float *stage, float *blocked)
{
    int l1f = 1;
    const float *firstStage = stage;
    for (int f = 0; f < s.blockedFirst; l1f *= s.factors[f], ++f)
        firstStage += 2 * l1f * (s.factors[f] - 1);
    float *to = blocked;
    for (int k = 0; k < l1f; ++k) {
        const float *from = firstStage;
        for (int f = s.blockedFirst, l1 = l1f; f < s.factorCount; l1 *= s.factors[f], ++f) {
            const int p = s.factors[f];
            for (int t = 0; t < l1 / l1f; ++t) {
                const float *column = from + 2 * (p - 1) * (k + l1f * t);
                to = std::copy(column, column + 2 * (p - 1), to);
            }
            from += 2 * l1 * (p - 1);
        }
    }
    return blocked;
}

void fillTwiddles(PFFFT_Setup &s, float *data)
{
    const int q = s.laneLength, c = s.complexCount;
    const TwiddleLayout layout = twiddleLayout(s);

    float *lane = data;
    for (int k = 0; k < q; ++k) {
        float *block = lane + 24 * (k / 4) + k % 4;
        for (int m = 1; m <= 3; ++m) {
            const double a = -angleOf(static_cast<long long>(m) * k, c);
            block[8 * (m - 1)] = static_cast<float>(std::cos(a));
            block[8 * (m - 1) + 4] = static_cast<float>(std::sin(a));
        }
    }

    float *stage = data + layout.stage;
    fillStageTwiddles(s.factors, s.factorCount, stage);
    float *joinedStage = data + layout.joinedStage;
    if (joinedStage != stage)
        fillStageTwiddles(s.joinedFactors, s.joinedFactorCount, joinedStage);

    s.laneTwiddles = lane;
    if (hasJoinedLaneTwiddles(s)) {
        float *joined = data + layout.joinedLane;
        const int l1 = q / 8;
        for (int k = 0; k < l1; ++k) {
            for (int input = 0; input < 8; ++input) {
                float *w = joined + 8 * (8 * k + input);
                for (int j = 0; j < 4; ++j) {
                    const double a = -angleOf(static_cast<long long>(k) * (4 * input + j), c);
                    // [c0 c1 s0 s1 | c2 c3 s2 s3]: lanes 0, 1 in the low half, 2, 3 in the high one.
                    float *half = w + 4 * (j / 2);
                    half[j % 2] = static_cast<float>(std::cos(a));
                    half[2 + j % 2] = static_cast<float>(std::sin(a));
                }
            }
        }
        float *roots = joined + 8 * 8 * l1;
        for (int p = 0; p < 32; ++p) {
            const double a = -angleOf(p, 32);
            roots[2 * p] = static_cast<float>(std::cos(a));
            roots[2 * p + 1] = static_cast<float>(std::sin(a));
        }
        s.joinedLaneTwiddles = joined;
    }
    s.stageTwiddles = stage;
    s.joinedStageTwiddles = joinedStage;
    if (s.blockedFirst > 0)
        s.blockedStageTwiddles = fillBlockedStageTwiddles(s, stage, data + layout.blockedStage);
    if (s.kind == PFFFT_REAL) {
        float *split = data + layout.split;
        for (int k = 0; k < c / 2; ++k) {
            const double a = -angleOf(k, s.n);
            split[8 * (k / 4) + k % 4] = static_cast<float>(std::cos(a));
            split[8 * (k / 4) + 4 + k % 4] = static_cast<float>(std::sin(a));
        }
        s.splitTwiddles = split;
    }
}

// Above MaxSize the float offsets of a complex transform (2 N) would overflow int.
constexpr int MaxSize = 1 << 29;

bool allowedSize(int n, int kind)
{
    if (n <= 0 || n > MaxSize)
        return false;
    if (kind == PFFFT_REAL)
        return n % 32 == 0;
    if (kind == PFFFT_COMPLEX)
        return n % 16 == 0;
    return false;
}

void runWithScratch(const Zan::PffftKernels &engine, const PFFFT_Setup &s, const float *input, float *output,
                    bool backward, bool ordered)
{
    const int floats = 2 * s.complexCount;
    if (floats <= StackScratchFloats) {
        alignas(Alignment) float scratch[StackScratchFloats];
        engine.transform(s, input, output, scratch, backward, ordered);
        return;
    }
    float *scratch = static_cast<float *>(pffft_aligned_malloc(sizeof(float) * static_cast<std::size_t>(floats)));
    if (!scratch)
        throw std::bad_alloc();
    engine.transform(s, input, output, scratch, backward, ordered);
    pffft_aligned_free(scratch);
}

void runPlan(const Zan::PffftKernels &engine, const PFFFT_Setup &s, const float *input, float *output, float *work,
             bool backward, bool ordered)
{
    if (work)
        engine.transform(s, input, output, work, backward, ordered);
    else
        runWithScratch(engine, s, input, output, backward, ordered);
}

void run(const PFFFT_Setup *setup, const float *input, float *output, float *work, int direction, bool ordered)
{
    const bool backward = direction == PFFFT_BACKWARD;
    const Zan::FftChoice choice = choiceFor(*setup);
    const Zan::PffftKernels &engine = *kernelsFor(choice.path);
    if (setup->blockedFirst > 0 && !choice.blocked) {
        // The same passes over the whole arrays: a copy of a few hundred bytes, against a transform of
        // more than 32768 complex values.
        PFFFT_Setup whole = *setup;
        whole.blockedFirst = 0;
        runPlan(engine, whole, input, output, work, backward, ordered);
        return;
    }
    runPlan(engine, *setup, input, output, work, backward, ordered);
}

} // namespace

PFFFT_Setup *pffft_new_setup(int n, int kind)
{
    if (!allowedSize(n, kind))
        return nullptr;
    auto *s = new (std::nothrow) PFFFT_Setup;
    if (!s)
        return nullptr;
    s->n = n;
    s->kind = kind;
    s->complexCount = kind == PFFFT_REAL ? n / 2 : n;
    s->laneLength = s->complexCount / 4;
    s->twoSweeps = kind == PFFFT_COMPLEX && std::find(std::begin(PFFFT_Setup::TwoSweepSizes),
                                                      std::end(PFFFT_Setup::TwoSweepSizes),
                                                      n) != std::end(PFFFT_Setup::TwoSweepSizes);
    if (!factorize(s->laneLength, *s)) {
        delete s;
        return nullptr;
    }
    s->data = static_cast<float *>(pffft_aligned_malloc(twiddleLayout(*s).total * sizeof(float)));
    if (!s->data) {
        delete s;
        return nullptr;
    }
    fillTwiddles(*s, s->data);
    return s;
}

bool pffft_size_supported(int n, int kind)
{
    if (!allowedSize(n, kind))
        return false;
    PFFFT_Setup s;
    return factorize((kind == PFFFT_REAL ? n / 2 : n) / 4, s);
}

void pffft_destroy_setup(PFFFT_Setup *setup)
{
    if (!setup)
        return;
    pffft_aligned_free(setup->data);
    delete setup;
}

namespace {

// Never destroyed: a transform run from another static object's destructor still finds its setup.
struct SharedSetups
{
    std::mutex mutex;
    std::map<std::pair<int, int>, const PFFFT_Setup *> setups;
};

SharedSetups &sharedSetups()
{
    static SharedSetups *const shared = new SharedSetups;
    return *shared;
}

} // namespace

const PFFFT_Setup *pffft_shared_setup_if_made(int n, int kind)
{
    SharedSetups &shared = sharedSetups();
    const std::unique_lock<std::mutex> lock(shared.mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return nullptr; // a setup is being made
    const auto found = shared.setups.find({n, kind});
    return found != shared.setups.end() ? found->second : nullptr;
}

const PFFFT_Setup *pffft_shared_setup(int n, int kind)
{
    SharedSetups &shared = sharedSetups();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    const auto found = shared.setups.find({n, kind});
    if (found != shared.setups.end())
        return found->second;
    // A refused size is not kept: asking again costs nothing.
    const PFFFT_Setup *made = pffft_new_setup(n, kind);
    if (made)
        shared.setups.emplace(std::make_pair(n, kind), made);
    return made;
}

void pffft_transform(const PFFFT_Setup *setup, const float *input, float *output, float *work, int direction)
{
    run(setup, input, output, work, direction, false);
}

void pffft_transform_ordered(const PFFFT_Setup *setup, const float *input, float *output, float *work,
                             int direction)
{
    run(setup, input, output, work, direction, true);
}

void pffft_zreorder(const PFFFT_Setup *setup, const float *input, float *output, int direction)
{
    kernels(*setup).zreorder(*setup, input, output, direction == PFFFT_BACKWARD);
}

void pffft_zconvolve_accumulate(const PFFFT_Setup *setup, const float *a, const float *b, float *ab, float scaling)
{
    kernels(*setup).zconvolveAccumulate(*setup, a, b, ab, scaling);
}

void *pffft_aligned_malloc(std::size_t bytes)
{
    if (bytes > SIZE_MAX - Alignment)
        return nullptr;
    void *raw = std::malloc(bytes + Alignment);
    if (!raw)
        return nullptr;
    // At least 8 bytes lie between raw and the aligned address; the raw address is kept just below it.
    const std::uintptr_t aligned =
        (reinterpret_cast<std::uintptr_t>(raw) + Alignment) & ~static_cast<std::uintptr_t>(Alignment - 1);
    void *result = reinterpret_cast<void *>(aligned);
    std::memcpy(static_cast<char *>(result) - sizeof(void *), &raw, sizeof(void *));
    return result;
}

void pffft_aligned_free(void *pointer)
{
    if (!pointer)
        return;
    void *raw;
    std::memcpy(&raw, static_cast<char *>(pointer) - sizeof(void *), sizeof(void *));
    std::free(raw);
}

int pffft_simd_size()
{
    return 4;
}

const char *Zan::fftPathName(FftPath path)
{
    for (const auto &[named, name] : PathNames)
        if (named == path)
            return name;
    return "?";
}

std::optional<Zan::FftPath> Zan::fftPathNamed(std::string_view name)
{
    for (const auto &[path, pathName] : PathNames)
        if (name == pathName)
            return path;
    return std::nullopt;
}

Zan::FftPath Zan::widestFftPath()
{
    static const FftPath widest = widestPath();
    return widest;
}

int Zan::fftTimedComplexCount(int complexCount)
{
    return 1 << (SmallestTimedLog2 + sizeClassOf(complexCount));
}

Zan::FftPath Zan::fftPathFor(const PFFFT_Setup &s)
{
    return choiceFor(s).path;
}

bool Zan::fftRunsBlocked(const PFFFT_Setup &s)
{
    return s.blockedFirst > 0 && choiceFor(s).blocked;
}

bool Zan::setFftPath(FftPath path)
{
    if (!kernelsFor(path))
        return false;
    forcedPath.store(int(path));
    return true;
}

void Zan::useTimedFftPaths()
{
    forcedPath.store(NoForcedPath);
}

Zan::FftChoice Zan::timeFftChoice(const PFFFT_Setup &s)
{
    // The plain path runs the same operations four times over and is never the faster.
    std::vector<FftPath> paths;
    for (const FftPath path : {FftPath::Sse, FftPath::Avx2})
        if (kernelsFor(path))
            paths.push_back(path);
    if (paths.empty())
        paths.push_back(widestPath());
    PFFFT_Setup whole = s;
    whole.blockedFirst = 0;
    struct Candidate
    {
        FftChoice choice;
        const PFFFT_Setup *setup;
    };
    std::vector<Candidate> candidates;
    for (const FftPath path : paths) {
        candidates.push_back({{path, true}, &s});
        if (s.blockedFirst > 0)
            candidates.push_back({{path, false}, &whole});
    }
    if (candidates.size() < 2)
        return candidates.front().choice;
    using Clock = std::chrono::steady_clock;
    const std::size_t floats = 2 * static_cast<std::size_t>(s.complexCount);
    std::vector<float *> arrays;
    for (int k = 0; k < 3; ++k) {
        arrays.push_back(static_cast<float *>(pffft_aligned_malloc(sizeof(float) * floats)));
        if (!arrays.back())
            break;
    }
    FftChoice fastest = candidates.front().choice;
    if (arrays.size() == 3 && arrays.back()) {
        float *input = arrays[0];
        for (std::size_t i = 0; i < floats; ++i)
            input[i] = static_cast<float>((i * 7919) % 1024) / 512.0f - 1.0f;
        // Batches of some 32768 values keep the clock's own cost out; the best of the batches per
        // candidate, taken in turn, passes over a burst of other load.
        const int batch = std::max(1, 32768 / s.complexCount);
        const int rounds = s.complexCount >= 65536 ? 4 : 3;
        std::vector<Clock::duration> best(candidates.size(), Clock::duration::max());
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t c = 0; c < candidates.size(); ++c) {
                const PffftKernels &engine = *kernelsFor(candidates[c].choice.path);
                const Clock::time_point start = Clock::now();
                for (int i = 0; i < batch; ++i)
                    engine.transform(*candidates[c].setup, input, arrays[1], arrays[2], false, true);
                // The first round warms the caches and the tables.
                if (round > 0)
                    best[c] = std::min(best[c], Clock::now() - start);
            }
        }
        fastest = candidates[std::size_t(std::min_element(best.begin(), best.end()) - best.begin())].choice;
    }
    for (float *array : arrays)
        pffft_aligned_free(array);
    return fastest;
}
