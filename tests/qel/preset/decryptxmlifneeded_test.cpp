/*
 * Checks that stored preset data is returned as XML whether it was saved as plain text or
 * encrypted. The password comes from a setting with a built-in default, so the fixture clears that
 * setting around each test, and the tests change it to show that decryption uses the current
 * value.
 */
#include "qel/preset/decryptxmlifneeded.h"
#include "qel/preset/fileencryptionpw.h"
#include "zan/common/aescrypt.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

const QByteArray PresetXml = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<preset/>\n");

class StoredPresetXml : public ::testing::Test
{
protected:
    // Settings outlive a test, so the key is removed before as well as after it; a value left from
    // an earlier run would otherwise hide the default.
    void SetUp() override { QSettings().remove(Qel::FileEncryptionPw::SettingsKey); }
    void TearDown() override { QSettings().remove(Qel::FileEncryptionPw::SettingsKey); }
};

TEST_F(StoredPresetXml, ThePasswordIsASettingWithTheBuildsDefault)
{
    EXPECT_EQ(Qel::FileEncryptionPw::value(), QByteArray(CORVANA_TEST_FILE_ENCRYPTION_PW));
    QSettings().setValue(Qel::FileEncryptionPw::SettingsKey, QByteArray("site password"));
    EXPECT_EQ(Qel::FileEncryptionPw::value(), QByteArray("site password"));
}

TEST_F(StoredPresetXml, PlainXmlPassesAndEverythingElseIsDecrypted)
{
    const QByteArray underDefault = Zan::AesCrypt::encrypt(PresetXml, CORVANA_TEST_FILE_ENCRYPTION_PW);
    const struct
    {
        const char *what;
        QByteArray stored;
        // Failure is reported as an empty array, so a wrong password, a cut container and empty
        // input look the same to the caller.
        QByteArray expected;
    } cases[] = {
        {"plain XML", PresetXml, PresetXml},
        {"encrypted under the password", underDefault, PresetXml},
        {"encrypted under another password", Zan::AesCrypt::encrypt(PresetXml, "other"), QByteArray()},
        // Only the declaration with its version marks plain text; bare tags are decrypted (and fail).
        {"XML without declaration", QByteArrayLiteral("<preset/>"), QByteArray()},
        {"cut container", underDefault.left(underDefault.size() - 1), QByteArray()},
        {"nothing", QByteArray(), QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Qel::decryptXmlIfNeeded(c.stored), c.expected);
    }
}

TEST_F(StoredPresetXml, DecryptionFollowsTheSetting)
{
    QSettings().setValue(Qel::FileEncryptionPw::SettingsKey, QByteArray("site password"));
    EXPECT_EQ(Qel::decryptXmlIfNeeded(Zan::AesCrypt::encrypt(PresetXml, "site password")), PresetXml);
    // Once the setting is changed, data under the default password no longer opens; there is no
    // fallback to the default.
    EXPECT_TRUE(Qel::decryptXmlIfNeeded(Zan::AesCrypt::encrypt(PresetXml, CORVANA_TEST_FILE_ENCRYPTION_PW)).isEmpty());
}

} // namespace
