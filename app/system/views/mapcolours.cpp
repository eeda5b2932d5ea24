#include "app/system/views/mapcolours.h"

#include <qwt_color_map.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

namespace {

// A bin's edges are taken this far (in bins) beyond its bounds, so that a value whose bin number rounds
// into it lies between them.
constexpr double EdgeGuardBins = 1e-6;
// The top view's and the side view's ranges, and one more while the limits change.
constexpr std::size_t KeptRanges = 3;

// What tells two colour maps apart for the colours kept: their kind, mode, stops and the colours there.
struct MapKey
{
    QwtInterval range;
    bool linear = false;
    int mode = 0;
    QVector<double> stops;
    QVector<QRgb> colours;

    bool operator==(const MapKey &o) const
    {
        return range == o.range && linear == o.linear && mode == o.mode && stops == o.stops && colours == o.colours;
    }
};

MapKey keyOf(const QwtColorMap &map, const QwtInterval &range)
{
    MapKey key;
    key.range = range;
    const auto *linear = dynamic_cast<const QwtLinearColorMap *>(&map);
    key.linear = linear != nullptr;
    if (!linear)
        return key;
    key.mode = int(linear->mode());
    key.stops = linear->colorStops();
    key.colours.reserve(key.stops.size());
    for (const double stop : std::as_const(key.stops))
        key.colours.append(map.rgb(QwtInterval(0.0, 1.0), stop));
    return key;
}

} // namespace

MapColours::MapColours(const QwtColorMap &map, const QwtInterval &range)
    : m_range(range)
    , m_colours(std::size_t(Bins))
    , m_known(std::size_t(Bins), 0)
{
    const auto *linear = dynamic_cast<const QwtLinearColorMap *>(&map);
    const double width = range.width();
    if (!linear || !range.isValid() || !(width > 0.0) || !std::isfinite(width))
        return;
    m_min = range.minValue();
    m_binsPerUnit = Bins / width;
    // The segment of a value as the map finds it: its ratio within the range, compared to the stops as
    // the map compares them; the ends (at or beyond them the map gives the end colours) count apart.
    const QVector<double> stops = linear->colorStops();
    const auto segment = [&](double value) -> int {
        const double ratio = (value - m_min) / width;
        if (!(ratio > 0.0))
            return -1;
        if (ratio >= 1.0)
            return stops.size();
        return int(std::upper_bound(stops.cbegin(), stops.cend(), ratio) - stops.cbegin());
    };
    const double binWidth = width / Bins;
    for (int k = 0; k < Bins; ++k) {
        const double low = m_min + (k - EdgeGuardBins) * binWidth;
        const double high = m_min + (k + 1 + EdgeGuardBins) * binWidth;
        if (segment(low) != segment(high))
            continue;
        const QRgb colour = map.rgb(range, low);
        if (map.rgb(range, high) != colour)
            continue;
        m_colours[std::size_t(k)] = colour;
        m_known[std::size_t(k)] = 1;
    }
}

QRgb MapColours::ask(const QwtColorMap &map, double value) const
{
    return map.rgb(m_range, value);
}

double MapColours::knownShare() const
{
    return double(std::count(m_known.cbegin(), m_known.cend(), 1)) / Bins;
}

std::shared_ptr<const MapColours> MapColours::shared(const QwtColorMap &map, const QwtInterval &range)
{
    // Never destroyed: a picture still being made on the render pool as the program ends may ask.
    struct Kept
    {
        std::mutex mutex;
        std::deque<std::pair<MapKey, std::shared_ptr<const MapColours>>> entries;
    };
    static Kept *const kept = new Kept;
    MapKey key = keyOf(map, range);
    {
        std::lock_guard<std::mutex> lock(kept->mutex);
        for (const auto &entry : kept->entries)
            if (entry.first == key)
                return entry.second;
    }
    // Made outside the lock: two pictures asking at once make it twice, neither waits for the other.
    auto colours = std::make_shared<const MapColours>(map, range);
    std::lock_guard<std::mutex> lock(kept->mutex);
    kept->entries.emplace_front(std::move(key), colours);
    if (kept->entries.size() > KeptRanges)
        kept->entries.pop_back();
    return colours;
}
