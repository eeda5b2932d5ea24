#include "zan/filters/firspectrumcache_p.h"

#include <QByteArray>
#include <QCache>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace Zan {
namespace FirSpectrumCache {

namespace {

// Enough for the outputs of a few presets; each entry holds one spectrum (64 KiB on the standard grid).
constexpr int MaxEntries = 64;

struct Store
{
    QMutex mutex;
    QCache<QByteArray, std::vector<std::complex<float>>> spectra{MaxEntries};
};

Store &store()
{
    static Store instance;
    return instance;
}

QByteArray keyOf(const float *taps, std::size_t nTaps, std::size_t bins)
{
    // The bytes themselves: taps equal but for the sign of a zero or a NaN's payload get their own entry.
    QByteArray key(static_cast<int>(sizeof(bins) + nTaps * sizeof(float)), Qt::Uninitialized);
    std::memcpy(key.data(), &bins, sizeof(bins));
    if (nTaps > 0)
        std::memcpy(key.data() + sizeof(bins), taps, nTaps * sizeof(float));
    return key;
}

} // namespace

void spectrum(const float *taps, std::size_t nTaps, std::size_t bins,
              const std::function<void(std::complex<float> *out)> &compute, std::complex<float> *out)
{
    const QByteArray key = keyOf(taps, nTaps, bins);
    Store &cache = store();
    {
        const QMutexLocker lock(&cache.mutex);
        if (const std::vector<std::complex<float>> *found = cache.spectra.object(key)) {
            std::copy(found->begin(), found->end(), out);
            return;
        }
    }
    // Computed outside the lock; two threads missing one key compute the same numbers and one entry stays.
    compute(out);
    auto entry = new std::vector<std::complex<float>>(out, out + bins);
    const QMutexLocker lock(&cache.mutex);
    cache.spectra.insert(key, entry);
}

} // namespace FirSpectrumCache
} // namespace Zan
