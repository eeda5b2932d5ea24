/*
 * Passes the message on unchanged; the separate type lets callers catch design failures by
 * themselves.
 */
#include "zan/filters/filterdesignerror.h"

namespace Zan {

FilterDesignError::FilterDesignError(const QString &message)
    : Exception(message)
{
}

} // namespace Zan
