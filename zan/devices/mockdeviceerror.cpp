/*
 * Builds the error and its text; m_error must stay declared before m_message, which is made from
 * it.
 */
#include "zan/devices/mockdeviceerror.h"

namespace Zan {

MockDeviceError::MockDeviceError(DeviceError::ErrCode code)
    : m_error(code)
    , m_message(m_error.toString().toLatin1())
{
}

} // namespace Zan
