#include "zan/optim/optimsettingserror.h"

namespace Zan {

OptimSettingsError::OptimSettingsError(const QString &message)
    : Exception(message)
{
}

} // namespace Zan
