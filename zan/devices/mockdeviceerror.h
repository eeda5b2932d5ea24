#pragma once

#include "zan/protocol/deviceerror.h"

#include <QByteArray>

#include <exception>

namespace Zan {

// Thrown by a simulated device to refuse a command; its communicator answers with the error.
class MockDeviceError : public std::exception
{
public:
    explicit MockDeviceError(DeviceError::ErrCode code);

    const DeviceError &error() const { return m_error; }
    // The code's name ("BAD_REQUEST", ...).
    const char *what() const noexcept override { return m_message.constData(); }

private:
    DeviceError m_error;
    QByteArray m_message;
};

} // namespace Zan
