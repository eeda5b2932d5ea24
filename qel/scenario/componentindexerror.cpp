/*
 * Builds the exception's message from the offending index and the system's component count.
 */
#include "qel/scenario/componentindexerror.h"

namespace Qel {

ComponentIndexError::ComponentIndexError(int index, int nComponents)
    : Zan::Exception(QStringLiteral("Component %1 out of range: the system has %2").arg(index).arg(nComponents))
{
}

} // namespace Qel
