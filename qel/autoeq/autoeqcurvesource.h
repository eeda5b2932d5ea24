#pragma once

#include "qel/autoeq/autoeqcurves.h"

#include <QFuture>

namespace Qel {

class AutoEqObject;

// Where an auto-EQ subsystem's curves come from: the simulation, which stands above the subsystems.
class AutoEqCurveSource
{
public:
    virtual ~AutoEqCurveSource() = default;
    // The subsystem's curves from the predicted response at its listener object; a future that ends
    // cancelled (or with an error) changes nothing for the subsystem.
    virtual QFuture<Kep::AutoEqCurves> computeAutoEqCurves(const AutoEqObject *subsystem) = 0;
};

} // namespace Qel
