#pragma once

// The lock-flags records the device dialogs and the start window send to lock a device's touch screen
// or protect it by a PIN. The device never sees the PIN: only a salted digest of it.

#include <QByteArray>
#include <QString>

namespace LockFlags {

// The flags byte of each sender: bits 0 and 1 say whether the device applies bits 2 (PIN protection on)
// and 3 (screen locked).
enum Sender : quint8 {
    SetPinAndLock = 0x0F, // the PIN dialog, "Lock screen immediately" checked
    SetPin = 0x05,        // the PIN dialog, unchecked
    RemovePin = 0x03,
    LockScreen = 0x0A,
    UnlockScreen = 0x02,
};

// Where the salt is kept; the default is the one the devices of the field were protected with.
inline const QString PinSaltSettingsKey = QStringLiteral("devices/pinSalt");
inline const QByteArray DefaultPinSalt = QByteArrayLiteral("mervol");

// The salt from the settings (the default while none is set). Never logged.
QByteArray pinSalt();
// The first 8 bytes of the raw SHA-256 digest of the PIN's Latin-1 bytes followed by the salt.
QByteArray pinDigest(const QString &pin, const QByteArray &salt);

// The 14-byte record of that sender; the digest only with a PIN set, zeros otherwise.
QByteArray record(Sender sender, const QByteArray &digest = QByteArray());

} // namespace LockFlags
