// Fuzzes the computations of listener areas over stored values a scenario file may hold: any numbers
// (NaN, infinities, zero, negative, huge) for the placement, the sizes, the resolution and a dragged
// handle must give results without crashing or hanging, and never more sample points than the limit.
#include "qel/listeners/annularsectorshape.h"
#include "qel/listeners/areageometry.h"
#include "qel/listeners/rectshape.h"
#include "qel/listeners/sectorshape.h"
#include "qel/listeners/trapeziumshape.h"
#include "qel/listeners/weightedsamples.h"

#include <QPainterPath>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Turns one input into a shape and runs the same set of computations on it, whichever shape it is.
// The first byte picks the shape; the doubles after it fill the placement, then the sizes, then
// the arguments of exercise(), all drawn from one Values cursor. The sequence of next() calls is
// therefore the input format, and adding or moving one changes what existing inputs mean. Results
// are dropped except for the sample count, which aborts when it exceeds the limit.
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// Reads the input as one kind byte and then little-endian doubles; missing bytes read 0.
class Values
{
public:
    Values(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
    // Leaves the cursor alone, so it can be asked again after the switch. An empty input gives 0,
    // the rectangle; a first byte of 7 gives 2.
    int kind() { return m_size > 0 ? m_data[0] % 5 : 0; }
    // Value n, counted from 0, starts at byte 1 + 8n, so the third covers bytes 17 to 24. The
    // cursor moves on even past the end, where every further value is 0.0.
    double next()
    {
        std::uint8_t bytes[8] = {};
        for (std::size_t i = 0; i < 8; ++i) {
            const std::size_t at = 1 + m_read * 8 + i;
            if (at < m_size)
                bytes[i] = m_data[at];
        }
        ++m_read;
        std::uint64_t bits = 0;
        // Goes from the highest byte down, so the result does not depend on the host's byte order:
        // 00 00 00 00 00 00 F0 3F gives 1.0.
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | bytes[i];
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_read = 0;
};

Qel::AreaPlacement placement(Values &v)
{
    Qel::AreaPlacement p;
    p.pos = QPointF(v.next(), v.next());
    p.posZM = v.next();
    p.dirPhiDeg = v.next();
    return p;
}

int handleIndex(double value)
{
    // Converting NaN or a value beyond int's range to int is undefined, so those and anything from
    // 100 up in magnitude become 1. The rest truncates toward zero: 2.9 gives 2, and -3.5 gives
    // -3, so negative indices do get through.
    return std::isfinite(value) && std::abs(value) < 100.0 ? int(value) : 1;
}

template <class Shape>
void exercise(const Shape &shape, Values &v)
{
    const double resolution = v.next();
    const QPointF point(v.next(), v.next());
    const int handle = handleIndex(v.next());
    const double value = v.next();

    shape.xyPolygon();
    shape.zAtPoint(point);
    shape.centrePoint();
    shape.area();
    shape.handles();
    shape.withHandleAt(handle, point).handles();
    shape.withCalculated(QStringLiteral("l_total"), value);
    shape.cleaned(QStringLiteral("geom.pos_x"), value);
    shape.cleaned(QStringLiteral("geom2.pos_x"), value);
    const QVector<QVector3D> samples = shape.positionSamples(resolution);
    if (samples.size() > Qel::MaxAreaSamples)
        std::abort();
    const Qel::WeightedSamples weighted = Qel::equallyWeighted(samples);
    // The same samples go in twice with two unrelated doubles as their second members, so repeated
    // positions and values such as NaN reach the grouping.
    Qel::groupSamples({{weighted, value}, {weighted, resolution}});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(silenced);
    Values v(data, size);
    switch (v.kind()) {
    case 0: {
        Qel::RectShape r;
        r.placement = placement(v);
        r.lengthM = v.next();
        r.widthM = v.next();
        r.riseM = v.next();
        exercise(r, v);
        // This is the thirteenth double, after four for the placement, three sizes and five in
        // exercise(), so an input that fills every value has 105 bytes.
        r.withCalculated(QStringLiteral("fl_x"), v.next());
        break;
    }
    case 1:
    case 2: {
        Qel::TrapeziumShape t;
        t.form = v.kind() == 1 ? Qel::TrapeziumShape::Form::Symmetric : Qel::TrapeziumShape::Form::RightAngled;
        t.placement = placement(v);
        t.lengthM = v.next();
        t.frontWidthM = v.next();
        t.backWidthM = v.next();
        t.riseM = v.next();
        exercise(t, v);
        break;
    }
    case 3: {
        Qel::SectorShape s;
        s.placement = placement(v);
        s.radiusM = v.next();
        s.thetaDeg = v.next();
        s.riseM = v.next();
        exercise(s, v);
        break;
    }
    default: {
        Qel::AnnularSectorShape a;
        a.placement = placement(v);
        // Nothing orders the two radii, so an inner radius larger than the outer one gets through
        // as well.
        a.innerRadiusM = v.next();
        a.outerRadiusM = v.next();
        a.thetaDeg = v.next();
        a.riseM = v.next();
        exercise(a, v);
        break;
    }
    }
    return 0;
}
