#pragma once

#include "zan/common/exception.h"

namespace Qel {

// A simulation computation that has no answer: an acoustic system that does not hold together, a
// speaker that is silent where its arrival is asked for, samples none of which could be evaluated.
class SimulationError : public Zan::Exception
{
public:
    explicit SimulationError(const QString &message);
};

} // namespace Qel
