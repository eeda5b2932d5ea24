#pragma once

#include "qel/signalflow/curvecalculator.h"
#include "qel/signalflow/curveid.h"
#include "zan/response/delaytime.h"
#include "zan/response/samplingmetadata.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

#include <complex>
#include <memory>

namespace Zan {
class DPreset;
class FirFilter;
} // namespace Zan

// The working preset's response curves as the designer's plots and signal-flow view read them: the
// operations and signals of the document's signal-flow simulation they use. SimulationCurveSource
// reads a Qel::SignalFlowSim; tests put a scripted source in its place.
class CurveSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The simulated preset.
    virtual Zan::DPreset *preset() const = 0;
    // Hz.
    virtual double samplerate() const = 0;
    virtual QList<int> outputsForInput(int input) const = 0;

    virtual bool hasCurve(const Qel::FullCurveId &id) const = 0;
    virtual bool isComplete(const Qel::FullCurveId &id) const = 0;
    virtual void recompute(const Qel::FullCurveId &id) = 0;
    virtual QList<Qel::CurveCalculator::ResultFormat> resultFormats(const Qel::FullCurveId &id) const = 0;

    virtual QPair<QVector<std::complex<float>>, Zan::SamplingMetaData> getCurve(const Qel::FullCurveId &id) const = 0;
    virtual QPair<QVector<std::complex<double>>, QVector<double>> getIrregularCurve(const Qel::FullCurveId &id) const = 0;
    virtual std::shared_ptr<const Zan::FirFilter> getFirFilter(const Qel::FullCurveId &id) const = 0;
    virtual Zan::DelayTime getPreFirDelay(int output) const = 0;
    // ms.
    virtual double targetLatency(int output) const = 0;

    virtual bool hasEqs() const = 0;
    virtual bool isSpeakerDataValid() const = 0;
    virtual bool isMute(int output) const = 0;
    virtual QString nameForOutput(int output) const = 0;

signals:
    void resultInvalidated(const Qel::FullCurveId &id);
    void resultCompleted(const Qel::FullCurveId &id);
    void routingChanged();
    // isSpeakerDataValid's answer changed without a change of the routing.
    void speakerDataValidityChanged();
    void latencyChanged(int output, double latencyMs);
    void samplerateChanged();
};
