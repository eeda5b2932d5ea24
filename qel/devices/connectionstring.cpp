/*
 * Turns a device's contact data into display text; the online state is tested first, so a known
 * port or address does not show while offline.
 */
#include "qel/devices/connectionstring.h"

#include "zan/devices/device.h"
#include "zan/protocol/connectioninfo.h"

#include <QSerialPortInfo>

namespace Qel {

QString connectionString(const Zan::Device *device)
{
    if (!device->isOnline())
        return QStringLiteral("Offline");
    const Zan::ConnectionInfo contact = device->contactData();
    if (contact.serialPort().portName().isEmpty() && contact.hostAddress().isNull())
        return QStringLiteral("Virtual");
    return contact.toString();
}

} // namespace Qel
