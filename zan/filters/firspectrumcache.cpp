#include "zan/filters/firspectrumcache_p.h"

#include <QByteArray>
#include <QCache>
#include <QMutex>
#include <QMutexLocker>

#include <cstring>

namespace Zan {
namespace FirSpectrumCache {

namespace {

// Enough for the outputs of a few presets; each entry holds one spectrum (64 KiB on the standard grid).
constexpr int MaxEntries = 64;

struct Store
{
    QMutex mutex;
    QCache<QByteArray, Spectrum> spectra{MaxEntries};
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

Spectrum spectrum(const float *taps, std::size_t nTaps, std::size_t bins,
                  const std::function<void(std::complex<float> *out)> &compute)
{
    const QByteArray key = keyOf(taps, nTaps, bins);
    Store &cache = store();
    {
        const QMutexLocker lock(&cache.mutex);
        if (const Spectrum *found = cache.spectra.object(key))
            return *found;
    }
    // Computed outside the lock; two threads missing one key compute the same numbers and one entry stays.
    auto computed = std::make_shared<std::vector<std::complex<float>>>(bins);
    compute(computed->data());
    Spectrum result = std::move(computed);
    const QMutexLocker lock(&cache.mutex);
    cache.spectra.insert(key, new Spectrum(result));
    return result;
}

} // namespace FirSpectrumCache
} // namespace Zan
