#pragma once

#include <QCoreApplication>
#include <QHostAddress>

// Tests bind to loopback only. CTest runs test programs in parallel and people run them side by side, so a
// fixed port (a device's 5001, TFTP's 69) is bound on an address of this process's own in 127.2.0.0/16.
inline QHostAddress loopbackAddressOfThisProcess()
{
    const quint32 pid = quint32(QCoreApplication::applicationPid());
    return QHostAddress((127u << 24) | (2u << 16) | (((pid / 250) % 250) << 8) | (pid % 250 + 2));
}
