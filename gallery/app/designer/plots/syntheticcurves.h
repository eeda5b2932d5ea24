/*
 * Computes complex frequency responses from closed formulas and stores them in a
 * ScriptedCurveSource as if they had been measured and calculated. The second-order sections are
 * multiplied into drivers, crossover and equalizers, and fill() samples these products on a linear
 * grid for spectra and on a logarithmic one for filter curves. The formulas take hertz and keep no
 * state, so each call of fill() gives the same numbers. TwoInputDocument supplies the preset and
 * database that go with them. A page creates the document first, builds the source over its
 * preset, and then calls fill().
 */
#pragma once

// Curves of a made-up two-way loudspeaker on a scripted curve source, for the plot and signal-flow
// pages: a woofer and a tweeter crossed over at 1.6 kHz, with a master EQ dip and a room EQ shelf.

#include "support/app/scriptedcurvesource.h"

#include "app/designer/document/presetmanager.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/filters/firfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <complex>

namespace SyntheticCurves {

using C = std::complex<double>;

// s is the frequency normalised to the corner, on the imaginary axis. At the corner s * s is -1
// and cancels the 1.0, which leaves a magnitude of q. At 0 Hz the result is 0 / 1, so the first
// grid point needs no special case.
inline C highPass2(double f, double fcHz, double q)
{
    const C s(0, f / fcHz);
    return s * s / (s * s + s / q + 1.0);
}
// Same denominator as highPass2(), so both halves of a crossover turn the phase alike. The value
// is 1 at 0 Hz and has magnitude q at the corner.
inline C lowPass2(double f, double fcHz, double q)
{
    const C s(0, f / fcHz);
    return 1.0 / (s * s + s / q + 1.0);
}
// At the centre the quotient reduces to a * a, which is why the exponent uses 40 and not 20: for
// -3 dB, a is about 0.841 and a * a about 0.708. Far from the centre the result tends to 1. A
// smaller q widens the bell.
inline C peak(double f, double fcHz, double gainDb, double q)
{
    const C s(0, f / fcHz);
    const double a = std::pow(10, gainDb / 40);
    return (s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0);
}
// A pure phase turn with magnitude 1. For example, 0.5 ms at 1000 Hz gives -pi, half a turn.
inline C delay(double f, double ms) { return std::polar(1.0, -2 * M_PI * f * ms / 1000); }

// The crossover of output 0 (low) or 1 (high): Linkwitz-Riley 4th order at 1.6 kHz.
inline C crossover(int output, double f)
{
    // Each section has magnitude q at 1600 Hz, so the squared one has 0.5, or -6 dB. Both paths
    // equal -0.5 there, in phase, and therefore add up to magnitude 1.
    const double q = std::sqrt(0.5);
    return output == 0 ? lowPass2(f, 1600, q) * lowPass2(f, 1600, q) : highPass2(f, 1600, q) * highPass2(f, 1600, q);
}
// The measured driver in pascals at 1 m.
inline C driver(int output, double f)
{
    // Any output other than 0 takes the second branch. The delays differ by 0.2 ms, so the sum of
    // both drivers depends on phase as well as on level.
    return output == 0 ? 1.1 * highPass2(f, 55, 0.8) * lowPass2(f, 4000, 0.7) * delay(f, 1.2)
                       : 0.8 * highPass2(f, 900, 0.6) * lowPass2(f, 19000, 0.7) * delay(f, 1.0);
}
inline C masterEq(double f) { return peak(f, 250, -3, 1.4); }
inline C roomEq(double f) { return peak(f, 8000, 2.5, 0.7); }

// Fills the source with every curve of input 0 and outputs 0 and 1, complete.
inline void fill(ScriptedCurveSource &source)
{
    source.knowAll();
    // Input 0 feeds outputs 0 and 1, while input 1 is listed with no outputs.
    source.routing = {{0, {0, 1}}, {1, {}}};
    const Zan::SamplingMetaData grid(48000, 8193);
    QVector<double> freqsHz;
    // Steps of 1/24 octave: multiplying, not adding, spaces the points evenly on a logarithmic
    // axis. From 20 Hz this gives 246 points, the last near 23.7 kHz, below half the sampling
    // rate.
    for (double f = 20; f <= 24000; f *= std::pow(2.0, 1.0 / 24))
        freqsHz.append(f);
    // Samples a response given in hertz at every bin of the grid. omegaStep() is an angular step,
    // so it is divided by 2 pi first. The grid travels with the values, as the bins alone do not
    // tell their frequencies.
    auto spectrum = [&](const std::function<C(double)> &h) {
        QVector<std::complex<float>> values(int(grid.nSamples()));
        for (int k = 0; k < values.size(); ++k)
            values[k] = std::complex<float>(h(k * grid.omegaStep() / (2 * M_PI)));
        return qMakePair(values, grid);
    };
    // The counterpart for filter curves, in double precision. Values and frequencies have the same
    // length and order, so index i of one belongs to index i of the other.
    auto irregular = [&](const std::function<C(double)> &h) {
        QVector<C> values;
        for (double f : freqsHz)
            values.append(h(f));
        return qMakePair(values, freqsHz);
    };
    using Id = Qel::FullCurveId;
    for (int w : {0, 1}) {
        source.spectra.insert(Id(Qel::Measurement, Qel::OutputSide, w), spectrum([w](double f) { return driver(w, f); }));
        // The net curve is driver, crossover and both equalizers in one product. NetFilter below
        // is the same product without the driver, so the two must be changed together.
        source.spectra.insert(Id(Qel::Net, Qel::OutputSide, w),
                              spectrum([w](double f) { return driver(w, f) * crossover(w, f) * masterEq(f) * roomEq(f); }));
        source.irregular.insert(Id(Qel::Iir, Qel::OutputSide, w), irregular([w](double f) { return crossover(w, f); }));
        // The FIR curve is a plain delay of 0.5 ms, flat in level and the same for both outputs.
        source.irregular.insert(Id(Qel::Fir, Qel::OutputSide, w), irregular([](double f) { return delay(f, 0.5); }));
        source.irregular.insert(Id(Qel::NetFilter, Qel::OutputSide, w),
                                irregular([w](double f) { return crossover(w, f) * masterEq(f) * roomEq(f); }));
        source.irregular.insert(Id(Qel::Crossover, Qel::OutputSide, w), irregular([w](double f) { return crossover(w, f); }));
        source.latenciesMs.insert(w, w == 0 ? 1.4 : 1.1);
        Zan::DelayTime preFir;
        // In seconds, unlike the latencies just above: 0.0005 is 0.5 ms.
        preFir.seconds = 0.0005;
        source.preFirDelays.insert(w, preFir);

        // A windowed sinc band limit with its window.
        const int n = 255;
        std::vector<float> taps(n), window(n);
        for (int i = 0; i < n; ++i) {
            // n / 2 is 127, so t is exactly 0 at the middle tap. That tap takes the limit value
            // cut, since the quotient would be 0 / 0.
            const double t = i - n / 2;
            const double cut = w == 0 ? 0.09 : 0.35;
            window[i] = float(0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1)));
            // The last factor brings both sets to a similar height although their band limits
            // differ: the middle taps are 0.09 * 8 = 0.72 and 0.35 * 2.5 = 0.875.
            taps[i] = float(window[i] * (t == 0 ? cut : std::sin(M_PI * cut * t) / (M_PI * t)) * (w == 0 ? 8 : 2.5));
        }
        auto fir = Zan::FirFilter::fromFirCoeffs(taps, grid, Zan::FirFilter::LinearPhase);
        // The window must be set before the next statement, which moves the filter into a pointer
        // to const and leaves fir empty.
        fir->setWindowCoeffs(window);
        source.firs.insert(Id(Qel::Fir, Qel::OutputSide, w), std::shared_ptr<const Zan::FirFilter>(std::move(fir)));
    }
    // The two paths are added as complex values before the equalizers, which act on both alike, so
    // delays and phase shape the total around the crossover.
    const auto total = [](double f) {
        return (driver(0, f) * crossover(0, f) + driver(1, f) * crossover(1, f)) * masterEq(f) * roomEq(f);
    };
    source.spectra.insert(Id(Qel::Net, Qel::InputSide, 0), spectrum(total));
    // The sum ahead of the master EQ is obtained by dividing that filter out again. This works at
    // each bin because masterEq() is never 0.
    source.spectra.insert(Id(Qel::Sum, Qel::InputSide, 0),
                          spectrum([&](double f) { return total(f) / masterEq(f); }));
    source.irregular.insert(Id(Qel::MasterEq, Qel::InputSide, 0), irregular(masterEq));
    source.irregular.insert(Id(Qel::RoomEq, Qel::InputSide, 0), irregular(roomEq));
    source.irregular.insert(Id(Qel::Iir, Qel::InputSide, 0), irregular([](double f) { return masterEq(f) * roomEq(f); }));
    // Input 1 has no master EQ curve, so its filter curve is the room EQ alone, while that of
    // input 0 is the product of both.
    source.irregular.insert(Id(Qel::Iir, Qel::InputSide, 1), irregular(roomEq));
    // Comes after all inserts. A page that wants an unfinished curve takes its mark away
    // afterwards.
    source.completeEverything();
}

// A designer document over a temporary project whose working preset has two inputs ("Analog 1" and
// "AES 1").
struct TwoInputDocument
{
    TwoInputDocument()
        : repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams())
        , db(Qel::DbManager::makeProjectDbManager(&repository, QDir(folder.path()).filePath(QStringLiteral("working.db"))))
        , manager(&repository, db.get(), 16)
    {
        // The second input has to exist before its type can be written in the next statement.
        // Input 0 keeps the type it already has.
        preset()->setNChildren(Zan::TIAddr::fromString(QStringLiteral("/device")), QStringLiteral("input"), 2);
        preset()->writeValue(Zan::inputItemAddress(1).child(Zan::InputTypeTag), Zan::InputAes1, false);
    }
    Zan::DPreset *preset() const { return manager.workingPreset(); }

    // The order of the members matters, as they are built from top to bottom: the database needs
    // the folder's path and the repository, and the manager needs the database. Destruction runs
    // the other way, so the folder goes last.
    QTemporaryDir folder;
    Qel::DCRUniversal repository;
    std::unique_ptr<Qel::DbManager> db;
    PresetManager manager;
};

} // namespace SyntheticCurves
