// The colours looked up for an SPL map's levels are the colour map's own for every value: across each
// range, at and beside every bin's edge and every stop, outside the range and not finite; for the
// program's map of many stops, one with translucent stops, one of fixed colours and one that is not
// linear, and one whose stop stands inside a bin; the kept tables are told apart by range, mode and colours.

#include "app/system/views/mapcolours.h"

#include "zangui/style/globalstyleparams.h"

#include "support/app/apptest.h"

#include <qwt_color_map.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

class MapColoursTest : public AppTest
{
protected:
    static std::unique_ptr<QwtColorMap> programMap()
    {
        return std::unique_ptr<QwtColorMap>(ZanGui::GlobalStyleParams::instance()->buildMappingColorMap());
    }

    static std::unique_ptr<QwtColorMap> translucentMap()
    {
        auto map = std::make_unique<QwtLinearColorMap>(QColor(255, 0, 0, 40), QColor(0, 0, 255, 255), QwtColorMap::RGB);
        map->addColorStop(0.3, QColor(10, 200, 30, 255));
        map->addColorStop(0.31, QColor(250, 250, 0, 128));
        return map;
    }

    static std::unique_ptr<QwtColorMap> fixedMap()
    {
        auto map = std::make_unique<QwtLinearColorMap>(Qt::black, Qt::white, QwtColorMap::RGB);
        map->addColorStop(0.25, Qt::red);
        map->addColorStop(0.5, Qt::green);
        map->setMode(QwtLinearColorMap::FixedColors);
        return map;
    }

    // A stop of another colour in the middle of a bin over the range 0..1, between two of the colour
    // around it: the bin's edges have one colour, the stop another.
    static std::unique_ptr<QwtColorMap> peakInABinMap()
    {
        const double peak = (MapColours::Bins / 2 + 0.5) / MapColours::Bins;
        auto map = std::make_unique<QwtLinearColorMap>(Qt::black, Qt::black, QwtColorMap::RGB);
        map->addColorStop(peak - 0.002, Qt::black);
        map->addColorStop(peak, Qt::white);
        map->addColorStop(peak + 0.002, Qt::black);
        return map;
    }

    // Values that a wrong bin would colour wrongly: a dense sweep beyond both ends, every bin's edges and
    // the stops with their neighbouring doubles, and values that are not finite.
    static std::vector<double> probes(const QwtColorMap &map, const QwtInterval &range)
    {
        std::vector<double> values;
        const double lo = range.minValue();
        const double width = range.width();
        const auto withNeighbours = [&](double v) {
            values.push_back(std::nextafter(v, -HUGE_VAL));
            values.push_back(v);
            values.push_back(std::nextafter(v, HUGE_VAL));
        };
        constexpr int Sweep = 200000;
        for (int k = 0; k <= Sweep; ++k)
            values.push_back(lo - width / 8 + k * (width * 1.25) / Sweep);
        for (int k = 0; k <= MapColours::Bins; ++k)
            withNeighbours(lo + k * width / MapColours::Bins);
        if (const auto *linear = dynamic_cast<const QwtLinearColorMap *>(&map))
            for (const double stop : linear->colorStops())
                withNeighbours(lo + stop * width);
        for (const double v : {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL, 1e300, -1e300})
            values.push_back(v);
        return values;
    }
};

TEST_F(MapColoursTest, EveryLevelHasTheColourMapsOwnColour)
{
    struct Case
    {
        const char *name;
        std::unique_ptr<QwtColorMap> map;
    };
    Case maps[] = {{"program", programMap()}, {"translucent", translucentMap()}, {"fixed", fixedMap()},
                   {"alpha", std::make_unique<QwtAlphaColorMap>(Qt::darkCyan)}, {"peak in a bin", peakInABinMap()}};
    const QwtInterval ranges[] = {{60.0, 120.0}, {70.0, 110.0}, {-30.5, -29.5}, {0.0, 1e-3},
                                  {0.0, 1.0},    {5.0, 5.0},    {1.0, -1.0}};
    for (const Case &c : maps) {
        for (const QwtInterval &range : ranges) {
            const MapColours table(*c.map, range);
            int differing = 0;
            double first = 0.0;
            for (const double v : probes(*c.map, range)) {
                if (table.rgb(*c.map, v) != c.map->rgb(range, v) && differing++ == 0)
                    first = v;
            }
            EXPECT_EQ(differing, 0) << c.name << " over " << range.minValue() << ".." << range.maxValue()
                                    << ", first at " << first;
        }
    }
}

// Without them a picture would ask the map for most of its pixels again.
TEST_F(MapColoursTest, MostBinsOfTheProgramsMapKeepTheirColour)
{
    const auto map = programMap();
    EXPECT_GT(MapColours(*map, QwtInterval(60.0, 120.0)).knownShare(), 0.8);
    EXPECT_GT(MapColours(*fixedMap(), QwtInterval(60.0, 120.0)).knownShare(), 0.99);
    EXPECT_EQ(MapColours(QwtAlphaColorMap(Qt::darkCyan), QwtInterval(60.0, 120.0)).knownShare(), 0.0);
    EXPECT_EQ(MapColours(*map, QwtInterval(5.0, 5.0)).knownShare(), 0.0);
}

TEST_F(MapColoursTest, KeptColoursAreSharedOnlyByEqualMapsOverTheSameRange)
{
    const QwtInterval range(60.0, 120.0);
    const auto map = programMap();
    const auto kept = MapColours::shared(*map, range);
    EXPECT_EQ(MapColours::shared(*programMap(), range), kept) << "an equal map made anew";
    EXPECT_NE(MapColours::shared(*map, QwtInterval(61.0, 120.0)), kept) << "another range";

    const auto scaled = std::make_unique<QwtLinearColorMap>(Qt::black, Qt::white, QwtColorMap::RGB);
    scaled->addColorStop(0.25, Qt::red);
    scaled->addColorStop(0.5, Qt::green);
    const auto scaledKept = MapColours::shared(*scaled, range);
    EXPECT_NE(MapColours::shared(*fixedMap(), range), scaledKept) << "another mode";
    scaled->addColorStop(0.5, Qt::blue);
    const auto recoloured = MapColours::shared(*scaled, range);
    EXPECT_NE(recoloured, scaledKept) << "a stop of another colour";
    EXPECT_EQ(recoloured->rgb(*scaled, 60.0 + 0.45 * 60.0), scaled->rgb(range, 60.0 + 0.45 * 60.0));
}

} // namespace
