/*
 * Passes the message on to Zan::Exception and adds nothing to it.
 */
#include "qel/simulation/simulationerror.h"

namespace Qel {

SimulationError::SimulationError(const QString &message)
    : Zan::Exception(message)
{
}

} // namespace Qel
