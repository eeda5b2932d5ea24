#pragma once

// The auto-EQ curves of a response predicted by the acoustic system: at one point, or as the weighted
// mean level over samples. Both run on the global thread pool and end with exactly one record or with a
// Zan::Exception.

#include "qel/autoeq/autoeqcurves.h"

#include "zan/acoustics/audiosystem.h"
#include "zan/filters/autoeqconfig.h"

#include <QFuture>
#include <QPair>
#include <QVector>

#include <vector>

namespace Qel {

// Levels in dB re 20 uPa as pressures in Pa, in single precision as the model curve takes them.
std::vector<float> levelsToPressures(const std::vector<double> &levelsDb);

// The curves of a response given as pressures on the grid: the model curve of the configuration and the
// response referred to its 750-1500 Hz level.
Kep::AutoEqCurves curvesFromPressures(const std::vector<float> &pressures, const Zan::SamplingMetaData &sampling,
                                      const Zan::AutoEqConfig &config);

// The curves of the level at the point on every bin of the grid. A system that does not hold together
// there is logged at critical level and ends the future with SimulationError.
QFuture<Kep::AutoEqCurves> threadedComputeModelCurveFromPosition(Zan::Point point, Zan::AudioSystem system,
                                                                 Zan::SamplingMetaData sampling, Zan::AutoEqConfig config);

// The curves of the weighted sum of the samples' levels (callers pass weights summing to 1, which makes
// it their mean in dB). A sample the system cannot evaluate is logged at critical level and left out;
// the others' sum is then scaled by all weights over theirs, so that it stays a mean. When no sample
// could be evaluated the future ends with SimulationError. No samples give the default record.
QFuture<Kep::AutoEqCurves> threadedComputeModelCurveFromWeightedSamples(const QVector<QPair<Zan::Point, double>> &samples,
                                                                        Zan::AudioSystem system,
                                                                        Zan::SamplingMetaData sampling,
                                                                        Zan::AutoEqConfig config);

} // namespace Qel
