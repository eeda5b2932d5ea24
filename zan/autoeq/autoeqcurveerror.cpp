/*
 * Passes the message on to Exception and adds no state.
 */
#include "zan/autoeq/autoeqcurveerror.h"

namespace Zan {

AutoEqCurveError::AutoEqCurveError(const QString &message)
    : Exception(message)
{
}

} // namespace Zan
