/*
 * Lookups read public containers that a test fills directly. An id without an entry gets a fixed
 * default, so a test sets up only the curves whose values matter to it. Existence (`known`) and
 * completion (`completed`) are separate sets, and neither is checked against the other.
 * recompute() only records the id, so nothing becomes complete until the test calls complete() or
 * completeEverything().
 */
#pragma once

// A curve source whose answers the test sets: which curves exist and are complete, the routing, the
// flags, the curves themselves; it records every recomputation asked for. Completion is announced by
// complete(), as the simulation's resultCompleted would.

#include "app/designer/document/curvesource.h"
#include "zan/filters/firfilter.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <ostream>

namespace Qel {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// FullCurveId; elsewhere, failure messages would not use it.
inline void PrintTo(const FullCurveId &id, std::ostream *os) { *os << id.toString().toStdString(); }
} // namespace Qel

class ScriptedCurveSource : public CurveSource
{
public:
    explicit ScriptedCurveSource(Zan::DPreset *preset) : m_preset(preset) {}

    Zan::DPreset *preset() const override { return m_preset; }
    double samplerate() const override { return samplerateHz; }
    QList<int> outputsForInput(int input) const override { return routing.value(input); }
    bool hasCurve(const Qel::FullCurveId &id) const override { return known.contains(id); }
    bool isComplete(const Qel::FullCurveId &id) const override { return completed.contains(id); }
    void recompute(const Qel::FullCurveId &id) override { recomputed.append(id); }
    // The formats follow from the id's kind alone, not from which of the maps holds an entry for
    // it. An id outside `known` offers none, even if a test gave it a spectrum.
    QList<Qel::CurveCalculator::ResultFormat> resultFormats(const Qel::FullCurveId &id) const override
    {
        if (!known.contains(id))
            return {};
        if (id.kind == Qel::Fir)
            return {Qel::CurveCalculator::FirResult, Qel::CurveCalculator::IrregularSpectrum};
        if (Qel::isRelativeAmplitude(id) || id.kind == Qel::Crossover)
            return {Qel::CurveCalculator::IrregularSpectrum};
        return {Qel::CurveCalculator::ComplexSpectrum};
    }
    // Magnitude 1.0 taken as 1 Pa is 20·log10(1 / 0.00002) ≈ 94 dB re 20 µPa. The fallback grid
    // keeps its 48000 whatever samplerateHz is set to.
    QPair<QVector<std::complex<float>>, Zan::SamplingMetaData> getCurve(const Qel::FullCurveId &id) const override
    {
        if (spectra.contains(id))
            return spectra.value(id);
        // A flat 94 dB on a small grid.
        return {QVector<std::complex<float>>(65, std::complex<float>(1.0f, 0.0f)), Zan::SamplingMetaData(48000, 65)};
    }
    QPair<QVector<std::complex<double>>, QVector<double>> getIrregularCurve(const Qel::FullCurveId &id) const override
    {
        if (irregular.contains(id))
            return irregular.value(id);
        // Unity gain at ten frequencies.
        QVector<double> freqsHz;
        // Doubling from 20 gives 20, 40, ... 10240; the next value, 20480, passes the limit, which
        // leaves ten points.
        for (double f = 20; f <= 20000; f *= 2)
            freqsHz.append(f);
        return {QVector<std::complex<double>>(freqsHz.size(), 1.0), freqsHz};
    }
    std::shared_ptr<const Zan::FirFilter> getFirFilter(const Qel::FullCurveId &id) const override
    {
        return firs.value(id);
    }
    Zan::DelayTime getPreFirDelay(int output) const override { return preFirDelays.value(output); }
    double targetLatency(int output) const override { return latenciesMs.value(output); }
    bool hasEqs() const override { return eqs; }
    bool isSpeakerDataValid() const override { return speakerDataValid; }
    bool isMute(int output) const override { return muted.contains(output); }
    QString nameForOutput(int output) const override { return QStringLiteral("Out %1").arg(output + 1); }

    // Every curve of the plot group's inputs 0..7 and outputs 0..5, and the crossover and IIR curves.
    void knowAll()
    {
        for (int channel = 0; channel < 8; ++channel) {
            // Walks the kinds by their enum values, so a kind added between Measurement and
            // Crossover becomes known too. Both sides get channels 0 to 7.
            for (int kind = Qel::Measurement; kind <= Qel::Crossover; ++kind) {
                if (kind == Qel::Overlay)
                    continue;
                known.insert({kind, Qel::InputSide, channel});
                known.insert({kind, Qel::OutputSide, channel});
            }
        }
    }
    void complete(const Qel::FullCurveId &id)
    {
        // The set changes before the signal goes out, so a directly connected slot that asks
        // isComplete() already sees the new state. invalidate() keeps the same order.
        completed.insert(id);
        emit resultCompleted(id);
    }
    void invalidate(const Qel::FullCurveId &id)
    {
        completed.remove(id);
        emit resultInvalidated(id);
    }
    // Emits no signal, so it suits setup before anything listens. It covers only what `known`
    // holds at the call, so knowAll() or the test's own inserts come first.
    void completeEverything()
    {
        for (const Qel::FullCurveId &id : qAsConst(known))
            completed.insert(id);
    }

    double samplerateHz = 48000;
    QMap<int, QList<int>> routing;
    QSet<Qel::FullCurveId> known;
    QSet<Qel::FullCurveId> completed;
    // In order of request and with repeats, so a test can count requests; nothing here clears it.
    QList<Qel::FullCurveId> recomputed;
    QHash<Qel::FullCurveId, QPair<QVector<std::complex<float>>, Zan::SamplingMetaData>> spectra;
    QHash<Qel::FullCurveId, QPair<QVector<std::complex<double>>, QVector<double>>> irregular;
    QHash<Qel::FullCurveId, std::shared_ptr<const Zan::FirFilter>> firs;
    QHash<int, Zan::DelayTime> preFirDelays;
    QHash<int, double> latenciesMs;
    QSet<int> muted;
    bool eqs = true;
    bool speakerDataValid = true;

private:
    // Not owned: the preset has to outlive its use through preset().
    Zan::DPreset *m_preset;
};
