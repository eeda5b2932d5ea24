#include "app/devices/dialogs/lockflags.h"

#include "qel/devices/extensionrecords.h"

#include <QCryptographicHash>
#include <QSettings>

namespace LockFlags {

namespace {
constexpr int DigestBytes = 8;
}

QByteArray pinSalt()
{
    return QSettings().value(PinSaltSettingsKey, DefaultPinSalt).toByteArray();
}

QByteArray pinDigest(const QString &pin, const QByteArray &salt)
{
    return QCryptographicHash::hash(pin.toLatin1() + salt, QCryptographicHash::Sha256).left(DigestBytes);
}

QByteArray record(Sender sender, const QByteArray &digest)
{
    return Qel::buildLockFlagsBlock(quint8(sender), digest);
}

} // namespace LockFlags
