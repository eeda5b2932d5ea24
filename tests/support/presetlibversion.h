#pragma once

// Gives a virtual amplifier of the logical-channel family a preset library version, as a finished
// library upload would: the preset-mapping command carries the version, which the device takes before it
// looks at the map.

#include "zan/common/exception.h"
#include "zan/devices/mockdevice.h"
#include "zan/protocol/tpresetlibraryversioninfo.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include <QByteArray>
#include <QHostAddress>

inline void setPresetLibVersion(Zan::MockDevice &device, int version)
{
    const Zan::V2DeviceCommandFactory commands(Zan::ConnectionInfo(QHostAddress(QHostAddress::LocalHost)), 1, 0);
    Zan::tPresetLibraryVersionInfo info;
    info.bytes = {4, quint8(version), 0, 0};
    // One brand entry: a 10-byte id and a 32-byte name.
    const QByteArray entry = QByteArray("brand") + QByteArray(5, '\0') + QByteArray("Brand") + QByteArray(27, '\0');
    try {
        device.executeCmd(commands.submitPresetMapping(255, QByteArray::fromHex("0101") + entry, info).first());
    } catch (const Zan::Exception &) {
        // A refused map still leaves the version taken.
    }
}
