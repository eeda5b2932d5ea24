/*
 * Hands the message of a failed model curve to Exception.
 */
#include "zan/filters/autoeqmodelerror.h"

namespace Zan {

AutoEqModelError::AutoEqModelError(const QString &message)
    : Exception(message)
{
}

} // namespace Zan
