// The beam views' field maps. The side view asks for the level of a beam-steering array over a band at
// up to 300 x 300 = 90,000 points, relative to the unsteered array 1 m in front of its centre; its
// yardstick is a plain loop over the same points on one thread (dBResponseAtFreqBand minus the
// reference), measured in the same run. The map runs on 1 ... 8 pool threads; "vs_plain" gives its time
// as a multiple of the plain loop's, "speedup" against its own one-thread case. The directivity plot
// evaluates 300 frequencies at 181 points of a semicircle on the GUI thread (54,300 calls of
// normResponseAt): its refresh time is the last case.
#include "qel/beam/beamsteeringarray.h"
#include "qel/simulation/beamresponsetasks.h"
#include "support/beampistonarray.h"
#include "zan/measurement/din.h"

#include <QElapsedTimer>
#include <QThreadPool>
#include <QVector3D>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace {

constexpr int Channels = 16;
constexpr int Side = 300;

std::unique_ptr<Qel::BeamsteeringArray> buildArray()
{
    return BeamPistons::steeredArray(Channels);
}

// The side view's plane at its largest: 60 m by 60 m, cell centres.
QVector<QVector3D> planePoints()
{
    QVector<QVector3D> points;
    points.reserve(Side * Side);
    for (int r = 0; r < Side; ++r)
        for (int c = 0; c < Side; ++c)
            points.append(QVector3D((c + 0.5f) * 60.0f / Side - 1.0f, 0.0f, (r + 0.5f) * 60.0f / Side));
    return points;
}

QVector<double> defaultBand()
{
    const std::vector<double> f = Zan::Din::frequencyBandVector(Zan::Din::Octave1_12, 77);
    return QVector<double>(f.begin(), f.end());
}

double plainLoopSeconds(const Qel::BeamsteeringArray &array, const QVector<QVector3D> &points)
{
    std::vector<double> omegas;
    for (double f : defaultBand())
        omegas.push_back(2.0 * M_PI * f);
    QElapsedTimer t;
    t.start();
    const std::unique_ptr<Qel::BeamsteeringArray> plain = array.clone();
    plain->replaceFilters(Qel::Mom::toCfsConstVector(plain->baseStacks()));
    const double ref = plain->dBResponseAtFreqBand(omegas, plain->fromCentreBSA({1.0, 0.0, 0.0}));
    double sum = 0.0;
    for (const QVector3D &p : points)
        sum += array.dBResponseAtFreqBand(omegas, Zan::Point{p.x(), p.y(), p.z()}) - ref;
    benchmark::DoNotOptimize(sum);
    return t.nsecsElapsed() * 1e-9;
}

std::map<int, double> mapSecondsByThreads;

void BM_RelativeMap(benchmark::State &state)
{
    const int threads = int(state.range(0));
    const auto array = buildArray();
    const QVector<QVector3D> points = planePoints();
    const QVector<double> band = defaultBand();
    const double plain = plainLoopSeconds(*array, points);
    const int previous = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    double seconds = 0.0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QFuture<double> future = Qel::computeBSAResponseForBand(array.get(), points, band);
        future.waitForFinished();
        seconds = t.nsecsElapsed() * 1e-9;
        benchmark::DoNotOptimize(future.resultAt(0));
        state.SetIterationTime(seconds);
    }
    QThreadPool::globalInstance()->setMaxThreadCount(previous);
    mapSecondsByThreads[threads] = seconds;
    state.counters["points"] = points.size();
    state.counters["plain_s"] = plain;
    state.counters["vs_plain"] = seconds / plain;
    if (mapSecondsByThreads.count(1))
        state.counters["speedup"] = mapSecondsByThreads[1] / seconds;
}

void BM_DirectivityRefresh(benchmark::State &state)
{
    const auto array = buildArray();
    const Zan::Point w = array->fromSpeakerTiltedCoordinates(array->centreInSpeakerTiltedCoords());
    std::vector<Zan::Point> points;
    for (int j = 0; j < 181; ++j) {
        const double a = ((j + 0.5) * 180.0 / 181 - 90.0) * M_PI / 180.0;
        points.push_back({w.x + 1000.0 * std::cos(a), w.y, w.z + 1000.0 * std::sin(a)});
    }
    for (auto _ : state) {
        double sum = 0.0;
        for (const Zan::Point &p : points)
            for (int i = 0; i < 300; ++i)
                sum += array->normResponseAt(2.0 * M_PI * (100.0 + (i + 0.5) * 19900.0 / 300), p);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["calls"] = 181 * 300;
}

} // namespace

BENCHMARK(BM_RelativeMap)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_DirectivityRefresh)->Iterations(2)->Unit(benchmark::kMillisecond);
