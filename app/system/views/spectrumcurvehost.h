#pragma once

#include "zan/measurement/din.h"

#include <optional>

class CurveSchedule;

namespace Qel {
class ScenarioDbManager;
class Simulation;
} // namespace Qel

// What a spectrum curve reads of the plot that owns it; the plot outlives its curves.
class SpectrumCurveHost
{
public:
    virtual ~SpectrumCurveHost() = default;
    virtual Qel::ScenarioDbManager *dbManager() const = 0;
    virtual Qel::Simulation *simulation() const = 0;
    // None: full-resolution curves.
    virtual std::optional<Zan::Din::BandType> bandType() const = 0;
    // A curve's state changed.
    virtual void notifyCurveStateChanged() = 0;
    // Where the curves wait for their computation; it knows whether the plot is shown.
    virtual CurveSchedule *curveSchedule() const = 0;
};
