#pragma once

#include <QColor>
#include <QVector>

#include <qwt_interval.h>

#include <cstddef>
#include <memory>
#include <vector>

class QwtColorMap;

// The colours of an SPL map's levels over one range, each the very colour the colour map gives it, looked
// up instead of asked for pixel by pixel: a linear map of many stops searches them for every value. The
// range is cut into bins; a bin keeps a colour where both its edges have it within one segment between
// stops, where every channel only grows or only falls, so that every value inside has it too. Values in
// the other bins, outside the range or not finite, are asked of the map.
class MapColours
{
public:
    static constexpr int Bins = 16384;

    // A map that is not a QwtLinearColorMap keeps no bin.
    MapColours(const QwtColorMap &map, const QwtInterval &range);

    // The colour of a map equal to the one this was made from (a thread's own copy may be given).
    QRgb rgb(const QwtColorMap &map, double value) const
    {
        const double bin = (value - m_min) * m_binsPerUnit;
        if (bin >= 0.0 && bin < double(Bins)) {
            const std::size_t k = std::size_t(bin);
            if (m_known[k])
                return m_colours[k];
        }
        return ask(map, value);
    }

    // The share of the bins whose colour is kept.
    double knownShare() const;

    // The colours of maps equal to this one over that range, made once and kept while pictures ask for
    // them (the last few ranges); threads may ask at the same time.
    static std::shared_ptr<const MapColours> shared(const QwtColorMap &map, const QwtInterval &range);

private:
    QRgb ask(const QwtColorMap &map, double value) const;

    QwtInterval m_range;
    double m_min = 0.0;
    double m_binsPerUnit = 0.0;
    std::vector<QRgb> m_colours;
    std::vector<unsigned char> m_known;
};
