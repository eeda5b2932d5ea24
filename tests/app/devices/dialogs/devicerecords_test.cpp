// The records the device dialogs send, byte for byte.

#include "app/devices/dialogs/lockflags.h"
#include "qel/devices/extensionrecords.h"
#include "support/app/apptest.h"
#include "support/deviceids.h"

#include <QSettings>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

class DeviceRecordsTest : public AppTest
{
};

TEST_F(DeviceRecordsTest, RecordsHaveTheirLayouts)
{
    const struct {
        const char *what;
        QByteArray record;
        QByteArray expected;
    } cases[] = {
        {"vendor data", Qel::buildIdentityBlock(0x105, 154_dti, 300, 4),
         hex("02 12 05 01 00 00 9A 00 2C 01 04") + QByteArray(7, '\0')},
        {"model identity, 30-character name, id 171",
         Qel::buildModelIdentBlock(QString(30, QLatin1Char('n')), 171, std::nullopt, QString()),
         hex("04 32") + QByteArray(24, 'n') + hex("AB 00") + QByteArray(22, '\0')},
        {"lock flags, PIN and lock", LockFlags::record(LockFlags::SetPinAndLock, hex("0102030405060708")),
         hex("0A 0E 0F 00 00 00 01 02 03 04 05 06 07 08")},
        {"lock flags, PIN only", LockFlags::record(LockFlags::SetPin, hex("0102030405060708")),
         hex("0A 0E 05 00 00 00 01 02 03 04 05 06 07 08")},
        {"lock flags, remove PIN", LockFlags::record(LockFlags::RemovePin), hex("0A 0E 03") + QByteArray(11, '\0')},
        {"lock flags, lock", LockFlags::record(LockFlags::LockScreen), hex("0A 0E 0A") + QByteArray(11, '\0')},
        {"lock flags, unlock", LockFlags::record(LockFlags::UnlockScreen), hex("0A 0E 02") + QByteArray(11, '\0')},
        // A longer digest is cut, never let past the record's end.
        {"lock flags, long digest", LockFlags::record(LockFlags::SetPin, QByteArray(32, '\x77')),
         hex("0A 0E 05 00 00 00") + QByteArray(8, '\x77')},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.record.toHex(' ').toStdString(), c.expected.toHex(' ').toStdString()) << c.what;
}

TEST_F(DeviceRecordsTest, PinDigestIsTheSaltedShaCut)
{
    // Expected values from python: hashlib.sha256((pin + salt).encode()).hexdigest()[:16]
    const struct {
        const char *pin;
        const char *salt;
        const char *digest;
    } cases[] = {{"1234", "mervol", "bb8b07660794f280"},
                 {"0000", "mervol", "8beff39554542491"},
                 {"9876", "other1", "50dd65391552ec93"}};
    for (const auto &c : cases)
        EXPECT_EQ(LockFlags::pinDigest(QLatin1String(c.pin), c.salt).toHex().toStdString(), c.digest) << c.pin;
}

TEST_F(DeviceRecordsTest, SaltComesFromTheSettings)
{
    EXPECT_EQ(LockFlags::pinSalt(), QByteArrayLiteral("mervol"));
    QSettings().setValue(LockFlags::PinSaltSettingsKey, QStringLiteral("other1"));
    EXPECT_EQ(LockFlags::pinSalt(), QByteArrayLiteral("other1"));
}

} // namespace
