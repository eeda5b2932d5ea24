#pragma once

#include "zan/response/samplingmetadata.h"

#include <QVector>

namespace Qel {
namespace Kep {

// The two curves of an auto-EQ subsystem on one linear grid: the predicted response referred to its
// 750-1500 Hz level, and the model curve the EQ search fits. Value i lies at i * step / (2 pi) Hz.
struct AutoEqCurves
{
    // Both curves empty, on the standard grid.
    AutoEqCurves() = default;
    // Both curves as many zeros as the grid has bins: what a request yields when there is nothing to
    // compute from.
    explicit AutoEqCurves(const Zan::SamplingMetaData &sampling);

    QVector<double> srcCurve;
    QVector<double> modelCurve;
    Zan::SamplingMetaData samplingMetaData = Zan::StandardGrid;
};

} // namespace Kep
} // namespace Qel
