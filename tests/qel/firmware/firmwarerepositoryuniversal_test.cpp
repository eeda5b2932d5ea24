#include "qel/firmware/firmwarerepositoryuniversal.h"

#include "qel/firmware/fwcipher.h"
#include "support/logcapture.h"
#include "support/testdata.h"
#include "zan/device/devicedata.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Qel::FirmwareRepositoryUniversal;
using Zan::FirmwareVersionNumber;

namespace {

Zan::DeviceData device(int vendorId, quint16 typeId, quint8 variant = 0)
{
    Zan::tDeviceData record;
    record.vendorId = Zan::VendorId(vendorId);
    record.typeId = Zan::DeviceTypeId(typeId);
    record.firmwareVariant = variant;
    return Zan::DeviceData(record);
}

FirmwareVersionNumber v(const char *text)
{
    return FirmwareVersionNumber(QString::fromLatin1(text));
}

QString fixture(const QString &name)
{
    return TestData::path(QStringLiteral("firmware/repository/") + name);
}

// The fixture folder: two images of one firmware key, four bootloader builds of type 273 listed
// so that neither the first nor the last is the highest, libraries whose highest version is not
// listed last, a backup, a speaker archive named like a library and files of no kind.
class FixtureRepository : public ::testing::Test
{
protected:
    LogCapture log;
    FirmwareRepositoryUniversal repo{fixture("firmware"), fixture("presetlib")};
};

} // namespace

TEST_F(FixtureRepository, FindsTheHighestFirmwareOfTheDevice)
{
    const Zan::DeviceData amp = device(0x31, 176);
    EXPECT_EQ(repo.versionNumber(amp), v("0.104.4.9"));
    EXPECT_EQ(repo.filename(amp), fixture("firmware/amp-0x31-200-v0.104.4.9.sfwu"));
    // Vendor 12 uses the firmware of vendor 1.
    EXPECT_EQ(repo.filename(device(12, 100, 1)), fixture("firmware/ctl-0x1-2-v1.0.0.0.sfwu"));
    EXPECT_TRUE(repo.filename(device(0x32, 176)).isEmpty());
    EXPECT_EQ(repo.versionNumber(device(0x32, 176)), FirmwareVersionNumber());
    EXPECT_LT(repo.versionNumber(device(0x32, 176)), v("0.0.0.0"));
    EXPECT_FALSE(repo.empty());
    EXPECT_TRUE(log.has(QtWarningMsg, {"Found surplus firmware file for vendorId="}));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Firmware file", "amp-ff-200-v9.9.9.9.sfwu", "doesn't obey naming scheme"}));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Firmware file", "readme.txt", "misses at least one part"}));
}

TEST_F(FixtureRepository, TakesTheHighestBuildOfABootloaderLine)
{
    const Zan::DeviceData amp = device(0x31, 176);
    EXPECT_EQ(repo.blFilename(amp, v("0.2.1.0")), fixture("firmware/boot-bl-273-v0.2.1.10.sfwu"));
    EXPECT_EQ(repo.blFilename(amp, v("0.2.0.7")), fixture("firmware/boot-bl-273-v0.2.0.0.sfwu"));
    EXPECT_TRUE(repo.blFilename(amp, v("0.0.0.0")).isEmpty());
    EXPECT_EQ(repo.blFilename(device(0x31, 140), v("1.0.0.0")), fixture("firmware/boot-bl-135-v1.0.0.0.sfwu"));

    const struct
    {
        const char *required;
        const char *current;
        bool update;
    } cases[] = {
        {"0.2.1.1", "0.2.0.0", true},   // another line
        {"0.2.1.1", "0.2.1.1", true},   // a newer build of the line is indexed
        {"0.2.1.1", "0.2.1.10", false}, // the highest build runs already
        {"0.2.1.1", "0.2.1.11", false},
        {"0.2.2.0", "0.2.2.0", false}, // no image of that line
    };
    for (const auto &c : cases)
        EXPECT_EQ(repo.blUpdateRequired(amp, v(c.required), v(c.current)), c.update) << c.required << " " << c.current;
}

TEST_F(FixtureRepository, KeepsTheHighestLibraryDatabaseOfEachType)
{
    EXPECT_EQ(repo.versionNumberPresetLib(0), std::optional<int>(12));
    EXPECT_EQ(repo.filenamePresetLib(0), fixture("presetlib/scenario-t0-v12.plib"));
    EXPECT_EQ(repo.versionNumberPresetLib(2), std::optional<int>(1)); // suffix in any case, dashes in the name
    // A speaker archive named like a library is no library.
    EXPECT_EQ(repo.versionNumberPresetLib(1), std::nullopt);
    EXPECT_TRUE(repo.filenamePresetLib(1).isEmpty());
    EXPECT_TRUE(log.has(QtWarningMsg, {"PresetLib file", "user-t1-v5.plib", "is no preset library database"}));
    EXPECT_TRUE(log.has(QtWarningMsg, {"PresetLib file", "scenario-t0-v30.plib.bak", "does not match pattern"}));
    EXPECT_TRUE(log.has(QtWarningMsg, {"PresetLib file", "nothing.txt", "does not match pattern"}));
}

TEST(FirmwareRepositoryUniversal, DeviceKeys)
{
    const FirmwareRepositoryUniversal repo{QString(), QString()};
    const struct
    {
        int vendor;
        quint16 type;
        quint8 variant;
        quint8 vendorKey;
        int firmwareId;
        int blTypeId;
    } cases[] = {
        {0x31, 176, 0, 0x31, 200, 273}, {0x31, 154, 2, 0x31, 202, 154}, {12, 273, 0, 1, 100, 273},
        {5, 128, 0, 1, 1, 135},         {9, 134, 3, 9, 4, 134},         {33, 157, 0, 1, 1, 135},
        {34, 155, 0, 34, 1, 135},       {18, 153, 0, 18, 1, 135},       {1, 64, 0, 1, 1, 64},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.vendor << " " << c.type);
        const Zan::DeviceData d = device(c.vendor, c.type, c.variant);
        EXPECT_EQ(repo.fwIdByDeviceData(d), FirmwareRepositoryUniversal::FirmwareKey(c.vendorKey, c.firmwareId));
        EXPECT_EQ(repo.blDtiByDeviceData(d), c.blTypeId);
    }
    EXPECT_TRUE(repo.empty());
}

TEST(FirmwareRepositoryUniversal, FileNameRules)
{
    const struct
    {
        const char *name;
        bool indexed;
        const char *refusal;
    } cases[] = {
        {"abc-0x31-200-v1.2.3.4.SFWU", true, nullptr},
        {"a-b-c-31-200-V1.2.3.4.sfwu", true, nullptr},
        {"x- 31 -200- v1.2.3.4.sfwu", true, nullptr},
        {"abc-0-200-v1.2.3.4.sfwu", false, "doesn't obey naming scheme"},
        {"abc-ff-200-v1.2.3.4.sfwu", false, "doesn't obey naming scheme"},
        {"abc-100-200-v1.2.3.4.sfwu", false, "doesn't obey naming scheme"},
        {"abc-BL-200-v1.2.3.4.sfwu", false, "doesn't obey naming scheme"},
        {"abc-31-2x0-v1.2.3.4.sfwu", false, "doesn't obey naming scheme"},
        {"abc-31-200-v1.2.3.sfwu", false, "doesn't obey naming scheme"},
        {"abc-31-200-1.2.3.4.sfwu", false, "doesn't obey naming scheme"},
        {"31-200-v1.2.3.4.sfwu", false, "misses at least one part"},
        {"abc-31-200-v1.2.3.4.bin", false, "misses at least one part"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QFile(dir.filePath(c.name)).open(QIODevice::WriteOnly);
        LogCapture log;
        const FirmwareRepositoryUniversal repo(dir.path(), QString());
        EXPECT_EQ(repo.empty(), !c.indexed);
        if (c.refusal) {
            EXPECT_TRUE(log.has(QtWarningMsg, {"Firmware file", c.name, c.refusal})) << log.text().toStdString();
        } else {
            EXPECT_EQ(repo.filename(device(0x31, 176)), dir.filePath(c.name));
        }
    }
}

TEST(FirmwareRepositoryUniversal, DecryptsWithTheKeySetting)
{
    const QByteArray key(32, 'q');
    const QByteArray constant = QByteArray::fromHex(CORVANA_TEST_FW_HEADER_HEX);
    const QByteArray image = QByteArray(")QOR)FWE") + QByteArray(8, '\0') + constant
                             + Qel::encryptFw("firmware body", key, constant.left(16));
    const FirmwareRepositoryUniversal repo{QString(), QString()};
    QSettings().remove(Qel::FwEncryptionPw::SettingsKey);
    EXPECT_TRUE(repo.decrypt(image).isEmpty()); // the built-in key is another one
    QSettings().setValue(Qel::FwEncryptionPw::SettingsKey, key.toBase64());
    EXPECT_EQ(repo.decrypt(image), QByteArray(")QOR)FWUfirmware body"));
    QSettings().remove(Qel::FwEncryptionPw::SettingsKey);
}
