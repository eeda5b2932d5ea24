#pragma once
// What the auto-EQ pictures share: a response with a bass hump and a presence dip with the model curve
// that evens it out, and a short run of the event loop.

#include "qel/autoeq/autoeqcurves.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

inline Qel::Kep::AutoEqCurves exampleAutoEqCurves()
{
    Qel::Kep::AutoEqCurves curves(Zan::StandardGrid);
    const double stepHz = Zan::StandardGridSampleRateHz / 2.0 / double(Zan::StandardGridBins - 1);
    for (int i = 0; i < curves.srcCurve.size(); ++i) {
        const double octaves = std::log2(std::max(i * stepHz, 10.0) / 1000.0);
        const double db = 6.0 * std::exp(-std::pow((octaves + 3.0) / 0.8, 2)) - 4.0 * std::exp(-std::pow((octaves - 2.0) / 0.6, 2))
                          - (octaves < -3.5 ? 12.0 * (-3.5 - octaves) : 0.0);
        curves.srcCurve[i] = std::pow(10.0, db / 20.0);
        curves.modelCurve[i] = std::pow(10.0, std::clamp(-db, -12.0, 9.0) * 0.8 / 20.0);
    }
    return curves;
}

inline void runEventsFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
