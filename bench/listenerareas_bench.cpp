// Sampling listener areas. A 100 m × 50 m rectangle at 2 samples per metre (about 21k points) against a
// plain loop computing the same grid (target time_ratio ≤ 1.5); a 50 m, 180° circular sector and an
// annular sector at 2 per metre against a loop that places the same numbers of points on exact arcs
// (target time_ratio ≤ 5: the areas walk painter paths); and the weighted samples of a group of ten
// areas in points per second. The yardsticks are measured in the same run; all of it runs on one thread,
// as on the GUI thread.
#include "qel/listeners/annularsectorshape.h"
#include "qel/listeners/rectshape.h"
#include "qel/listeners/sectorshape.h"
#include "qel/listeners/trapeziumshape.h"
#include "qel/listeners/weightedsamples.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>

namespace {

constexpr double Resolution = 2.0;

double nsPerCall(const std::function<void()> &work)
{
    constexpr int Reps = 40;
    work(); // warm
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Reps; ++i)
        work();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / Reps;
}

Qel::RectShape bigRectangle()
{
    Qel::RectShape r;
    r.lengthM = 100;
    r.widthM = 50;
    r.riseM = 4;
    r.placement.dirPhiDeg = 20;
    return r;
}

// The same grid by hand: cell centres, a linear rise over the distance from the front edge.
QVector<QVector3D> plainGrid(const Qel::RectShape &r)
{
    const double phi = r.placement.dirPhiDeg * 0.017453292519943295;
    const double dx = std::cos(phi), dy = std::sin(phi);
    const double nx = std::sin(phi), ny = -std::cos(phi);
    const long columns = std::lround(r.widthM * Resolution) + 3;
    const long rows = std::lround(std::hypot(r.lengthM, r.riseM) * Resolution) + 3;
    const double frX = r.placement.pos.x() - r.widthM / 2 * nx, frY = r.placement.pos.y() - r.widthM / 2 * ny;
    const double slope = r.riseM / r.lengthM;
    QVector<QVector3D> points;
    points.reserve(int(columns * rows));
    for (long i = 0; i < columns; ++i) {
        const double across = (i + 0.5) / columns * r.widthM;
        for (long j = 0; j < rows; ++j) {
            const double along = (j + 0.5) / rows * r.lengthM;
            const double x = frX + across * nx + along * dx;
            const double y = frY + across * ny + along * dy;
            points.append(QVector3D(float(x), float(y), float(r.placement.posZM + along * slope)));
        }
    }
    return points;
}

// Points on exact arcs, the counts of the painter-path rings: N rings, ceil(arc length · resolution)
// points each, evenly in angle.
QVector<QVector3D> plainArcs(double innerM, double widthM, double slopeM, double thetaDeg, double riseM)
{
    const double theta = thetaDeg * 0.017453292519943295;
    const long rings = std::lround(slopeM * Resolution) + 3;
    QVector<QVector3D> points;
    for (long i = 0; i < rings; ++i) {
        const double rho = (i + 0.5) * widthM / rings + innerM;
        const int m = int(std::ceil(theta * rho * Resolution));
        const float z = float((rho - innerM) * riseM / widthM);
        for (int j = 0; j < m; ++j) {
            const double a = theta / 2 - (j + 0.5) / m * theta;
            points.append(QVector3D(float(rho * std::cos(a)), float(rho * std::sin(a)), z));
        }
    }
    return points;
}

void report(benchmark::State &state, double ns, double referenceNs, int points)
{
    state.counters["points"] = points;
    state.counters["ref_ns_per_op"] = referenceNs;
    state.counters["time_ratio"] = ns / referenceNs;
}

template <class Work>
void timed(benchmark::State &state, Work work, double referenceNs)
{
    int points = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const QVector<QVector3D> samples = work();
        points = samples.size();
        benchmark::DoNotOptimize(samples.constData());
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    report(state, ns / double(state.iterations()), referenceNs, points);
}

void BM_RectangleSamples(benchmark::State &state)
{
    const Qel::RectShape r = bigRectangle();
    const double reference = nsPerCall([&] { benchmark::DoNotOptimize(plainGrid(r).constData()); });
    timed(state, [&] { return r.positionSamples(Resolution); }, reference);
}
BENCHMARK(BM_RectangleSamples)->Unit(benchmark::kMillisecond);

void BM_CircularSectorSamples(benchmark::State &state)
{
    Qel::SectorShape s;
    s.radiusM = 50;
    s.thetaDeg = 180;
    s.riseM = 3;
    const double reference = nsPerCall([&] {
        benchmark::DoNotOptimize(plainArcs(0, s.radiusM, s.totalLengthM(), s.thetaDeg, s.riseM).constData());
    });
    timed(state, [&] { return s.positionSamples(Resolution); }, reference);
}
BENCHMARK(BM_CircularSectorSamples)->Unit(benchmark::kMillisecond);

void BM_AnnularSectorSamples(benchmark::State &state)
{
    Qel::AnnularSectorShape a;
    a.innerRadiusM = 10;
    a.outerRadiusM = 50;
    a.thetaDeg = 180;
    a.riseM = 3;
    const double reference = nsPerCall([&] {
        benchmark::DoNotOptimize(
            plainArcs(a.innerRadiusM, a.widthM(), a.totalLengthM(), a.thetaDeg, a.riseM).constData());
    });
    timed(state, [&] { return a.positionSamples(Resolution); }, reference);
}
BENCHMARK(BM_AnnularSectorSamples)->Unit(benchmark::kMillisecond);

// Ten areas of every kind, each member weighted, as a group hands them to the simulation.
void BM_GroupWeightedSamples(benchmark::State &state)
{
    const Qel::RectShape rect = bigRectangle();
    Qel::TrapeziumShape trapezium;
    trapezium.lengthM = 40;
    trapezium.frontWidthM = 20;
    trapezium.backWidthM = 45;
    Qel::TrapeziumShape right = trapezium;
    right.form = Qel::TrapeziumShape::Form::RightAngled;
    Qel::SectorShape sector;
    sector.radiusM = 50;
    sector.thetaDeg = 180;
    Qel::AnnularSectorShape annular;
    annular.innerRadiusM = 10;
    annular.outerRadiusM = 50;
    annular.thetaDeg = 180;
    const std::function<QVector<QVector3D>()> members[] = {
        [&] { return rect.positionSamples(Resolution); },      [&] { return trapezium.positionSamples(Resolution); },
        [&] { return right.positionSamples(Resolution); },     [&] { return sector.positionSamples(Resolution); },
        [&] { return annular.positionSamples(Resolution); },   [&] { return rect.positionSamples(Resolution); },
        [&] { return trapezium.positionSamples(Resolution); }, [&] { return right.positionSamples(Resolution); },
        [&] { return sector.positionSamples(Resolution); },    [&] { return annular.positionSamples(Resolution); },
    };
    long long points = 0;
    for (auto _ : state) {
        QVector<Qel::GroupMemberSamples> group;
        double weight = 1.0;
        for (const auto &member : members)
            group.append({Qel::equallyWeighted(member()), weight++});
        const Qel::WeightedSamples samples = Qel::groupSamples(group);
        points += samples.size();
        benchmark::DoNotOptimize(samples.constData());
    }
    state.counters["points_per_s"] = benchmark::Counter(double(points), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GroupWeightedSamples)->Unit(benchmark::kMillisecond);

} // namespace
