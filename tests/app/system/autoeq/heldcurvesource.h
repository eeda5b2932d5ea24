#pragma once
// A subsystem curve source whose requests stay open until the test finishes them.

#include "qel/autoeq/autoeqcurvesource.h"

#include <QFutureInterface>
#include <QVector>

class HeldCurveSource : public Qel::AutoEqCurveSource
{
public:
    QFuture<Qel::Kep::AutoEqCurves> computeAutoEqCurves(const Qel::AutoEqObject *) override
    {
        pending.append(QFutureInterface<Qel::Kep::AutoEqCurves>());
        pending.last().reportStarted();
        return pending.last().future();
    }
    void finishLast(const Qel::Kep::AutoEqCurves &curves)
    {
        pending.last().reportResult(curves);
        pending.last().reportFinished();
    }
    // Answers every request still open, as a real source would: a later trigger may ask again.
    void finishOpen(const Qel::Kep::AutoEqCurves &curves)
    {
        for (auto &request : pending)
            if (!request.isFinished() && !request.isCanceled()) {
                request.reportResult(curves);
                request.reportFinished();
            }
    }
    QVector<QFutureInterface<Qel::Kep::AutoEqCurves>> pending;
};
