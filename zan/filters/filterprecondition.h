#pragma once

#include "zan/filters/filterdesignerror.h"

#include <QString>

namespace Zan {

// The size and order conditions the FIR, curve and beam code relies on are its callers' duty. Designs run
// on pool threads, where an abort would take the program down and going on would spread garbage, so a
// broken condition is thrown as a FilterDesignError that names it; the task's edge reports it.
inline void requireFilterCondition(bool holds, const char *condition)
{
    if (!holds)
        throw FilterDesignError(QStringLiteral("Filter condition violated: %1").arg(QLatin1String(condition)));
}

} // namespace Zan
