#pragma once

// Folder-internal: the edge of every pool task and continuation body of the simulation. Only
// Zan::Exceptions may cross a QFuture; the acoustic model throws standard errors
// (Zan::AudioSystemInconsistency) and Armadillo its own, so they are carried over with their text.

#include "qel/simulation/simulationerror.h"

#include <QString>

#include <exception>
#include <utility>

namespace Qel {

template <typename Body>
auto guarded(Body &&body) -> decltype(body())
{
    try {
        return body();
    } catch (const Zan::Exception &) {
        throw;
    } catch (const std::exception &e) {
        throw SimulationError(QString::fromUtf8(e.what()));
    }
}

} // namespace Qel
