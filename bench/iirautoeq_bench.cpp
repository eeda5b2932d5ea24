// The two passes of the IIR auto-EQ search for 6 and 12 filters. The yardstick, measured in the same
// run, is a plain loop of the same maths: one rating of a bank of that many biquads (the chained
// response at the 481 grid frequencies from the section coefficients, in dB, weighted squared
// error). The counters give each pass in ms and as a number of such plain ratings.
#include "zan/autoeq/iirautoeq.h"
#include "zan/response/samplingmetadata.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>

namespace {

const Zan::SamplingMetaData grid48k = Zan::StandardGrid;

std::vector<double> modelCurve()
{
    const double binHz = grid48k.omegaStep() / (2.0 * M_PI);
    std::vector<double> curve(grid48k.nSamples());
    for (std::size_t i = 0; i < curve.size(); ++i) {
        const double f = std::max(double(i) * binHz, 1.0);
        const double db = 6.0 * std::exp(-std::pow(std::log2(f / 1000.0) / 0.7, 2))
            - 4.0 * std::exp(-std::pow(std::log2(f / 8000.0) / 0.5, 2)) + 3.0 * std::sin(std::log2(f / 20.0));
        curve[i] = std::pow(10.0, db / 20.0);
    }
    return curve;
}

// ns per rating of a bank of n bells, computed by hand.
double plainRatingNs(int n)
{
    const arma::Col<double> freqs = Zan::iirAutoEqGridHz();
    const arma::Col<double> weights = Zan::iirAutoEqWeights(freqs);
    const arma::Col<double> target = Zan::iirAutoEqTargetDb(modelCurve(), grid48k, freqs);
    std::vector<Zan::BiquadCoeffs> sections;
    for (int i = 0; i < n; ++i)
        sections.push_back(Zan::BiquadFilter::calculateCoeffs(Zan::EqBell, 100.0 * (i + 1), 2.0, 1.5, 48000.0));

    constexpr int reps = 2000;
    double sink = 0.0;
    QElapsedTimer clock;
    clock.start();
    for (int r = 0; r < reps; ++r) {
        double sum = 0.0;
        for (arma::uword m = 0; m < freqs.n_elem; ++m) {
            const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * freqs(m) / 48000.0);
            std::complex<double> h = 1.0;
            for (const Zan::BiquadCoeffs &c : sections)
                h *= (c.b0 + z1 * (c.b1 + z1 * c.b2)) / (1.0 + z1 * (c.a1 + z1 * c.a2));
            const double db = 20.0 * std::log10(std::max(std::abs(h), 1e-4));
            sum += weights(m) * (db - target(m)) * (db - target(m));
        }
        sink += sum / double(freqs.n_elem);
    }
    benchmark::DoNotOptimize(sink);
    return double(clock.nsecsElapsed()) / reps;
}

// The search reports its pass times through the message log.
double passMs[2];

void capturePassTimes(QtMsgType, const QMessageLogContext &, const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '));
    if (words.size() > 3 && words[1] == QLatin1String("pass") && words[2] == QLatin1String("took"))
        passMs[words[0] == QLatin1String("1st") ? 0 : 1] = words[3].toDouble();
}

void BM_IirAutoEqPasses(benchmark::State &state)
{
    const int n = int(state.range(0));
    const std::vector<double> curve = modelCurve();
    const double ratingNs = plainRatingNs(n);
    // The pass times are debug output of the auto-EQ's category, which is off unless asked for.
    QLoggingCategory::setFilterRules(QStringLiteral("corvana.autoeq.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(capturePassTimes);
    double pass1 = 0.0, pass2 = 0.0;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        auto future = Zan::computeIirAutoEq(curve, grid48k, n, seed++);
        future.waitForFinished();
        pass1 += passMs[0];
        pass2 += passMs[1];
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    const double runs = double(state.iterations());
    state.counters["pass1_ms"] = pass1 / runs;
    state.counters["pass2_ms"] = pass2 / runs;
    state.counters["ref_rating_ns"] = ratingNs;
    state.counters["pass1_in_ratings"] = pass1 / runs * 1e6 / ratingNs;
    state.counters["pass2_in_ratings"] = pass2 / runs * 1e6 / ratingNs;
}

} // namespace

BENCHMARK(BM_IirAutoEqPasses)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
