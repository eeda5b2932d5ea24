#include "qel/firmware/fwcipher.h"

#include "support/hexbytes.h"
#include "support/logcapture.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

// NIST SP 800-38A, F.2.5 and F.2.6: CBC-AES256.
const QByteArray NistKey = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const QByteArray NistIv = hex("000102030405060708090a0b0c0d0e0f");
const QByteArray NistPlain = hex("6bc1bee22e409f96e93d7e117393172a"
                                 "ae2d8a571e03ac9c9eb76fac45af8e51"
                                 "30c81c46a35ce411e5fbc1191a0a52ef"
                                 "f69f2445df4f9b17ad2b417be66c3710");
const QByteArray NistCipher = hex("f58c4c04d6e5f1ba779eabfb5f7bfbd6"
                                  "9cfc4e967edb808d679f777bc6702c7d"
                                  "39f23369a9d9bacfa530e26304231461"
                                  "b2eb05e2c39be9fcda6c19078c6a9d1b");

const QByteArray BuildKey = QByteArray::fromBase64(CORVANA_TEST_FW_KEY_BASE64);
const QByteArray HeaderConstant = hex(CORVANA_TEST_FW_HEADER_HEX);
const QByteArray OtherKey(32, 'k');

QByteArray body(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 7 + 3);
    return b;
}

// An encrypted image as the vendor tools make them, from the cipher under test.
QByteArray encryptedImage(const QByteArray &plainBody, const QByteArray &key = BuildKey)
{
    QByteArray image(")JOV)FWE");
    image += QByteArray(2, '\0');       // flags
    image += QByteArray("free..");      // not examined
    image += HeaderConstant;
    image += Qel::encryptFw(plainBody, key, HeaderConstant.left(16));
    return image;
}

QByteArray decrypt(const QByteArray &image)
{
    return Qel::decryptFirmwareImage(image, BuildKey.toBase64());
}

} // namespace

TEST(FwCipher, MatchesTheSp80038aCbcAes256Vectors)
{
    const QByteArray encrypted = Qel::encryptFw(NistPlain, NistKey, NistIv);
    ASSERT_EQ(encrypted.size(), NistPlain.size() + 16); // a whole block of padding
    EXPECT_EQ(encrypted.left(NistCipher.size()).toHex(), NistCipher.toHex());
    EXPECT_EQ(Qel::decryptFw(encrypted, NistKey, NistIv).toHex(), NistPlain.toHex());
}

TEST(FwCipher, PadsToTheNextWholeBlockAndRoundTrips)
{
    const struct
    {
        int plainBytes;
        int encryptedBytes;
    } cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {1000, 1008}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.plainBytes);
        const QByteArray plain = body(c.plainBytes);
        const QByteArray encrypted = Qel::encryptFw(plain, NistKey, NistIv);
        EXPECT_EQ(encrypted.size(), c.encryptedBytes);
        EXPECT_EQ(Qel::decryptFw(encrypted, NistKey, NistIv), plain);
    }
}

TEST(FwCipher, RefusesWhatDoesNotDecrypt)
{
    const QByteArray encrypted = Qel::encryptFw(body(40), NistKey, NistIv);
    const struct
    {
        const char *name;
        QByteArray data;
        QByteArray key;
        QByteArray iv;
        const char *logged;
    } cases[] = {
        {"unpadded blocks", NistCipher, NistKey, NistIv, "Decrypt failed, errorcode:"},
        {"trailing partial block", encrypted + "x", NistKey, NistIv, "Decrypt failed, errorcode:"},
        {"partial block only", encrypted.left(5), NistKey, NistIv, "Decrypt failed, errorcode:"},
        {"another key", encrypted, OtherKey, NistIv, "Decrypt failed, errorcode:"},
        {"short key", encrypted, NistKey.left(31), NistIv, "the key must hold 32 bytes"},
        {"short vector", encrypted, NistKey, NistIv.left(15), "the key must hold 32 bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_TRUE(Qel::decryptFw(c.data, c.key, c.iv).isEmpty());
        EXPECT_TRUE(log.has(QtCriticalMsg, {c.logged})) << log.text().toStdString();
    }
    LogCapture log;
    EXPECT_TRUE(Qel::encryptFw(body(3), NistKey.left(16), NistIv).isEmpty());
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Encrypt failed, errorcode:"}));
}

TEST(FwCipher, DecryptsAnImageIntoItsPlainForm)
{
    const QByteArray plainBody = body(300);
    const QByteArray plain = decrypt(encryptedImage(plainBody));
    EXPECT_EQ(plain, QByteArray(")JOV)FWU") + plainBody);

    QByteArray otherFree = encryptedImage(plainBody);
    otherFree.replace(10, 6, hex("ff0001020304"));
    EXPECT_EQ(decrypt(otherFree), plain); // bytes 10 to 15 are not examined
}

TEST(FwCipher, RefusesImagesWhoseHeaderOrLengthDoesNotCheckOut)
{
    const QByteArray good = encryptedImage(body(64));
    const auto changed = [&](int offset, char value) {
        QByteArray image = good;
        image[offset] = value;
        return image;
    };
    struct Case
    {
        QString name;
        QByteArray image;
        QtMsgType level;
        const char *logged;
    };
    QVector<Case> cases = {
        {"47 bytes", good.left(47), QtDebugMsg, "too small file"},
        {"plain type tag", changed(7, 'U'), QtDebugMsg, "not an encrypted firmware image"},
        {"no family tag", changed(0, 'J'), QtDebugMsg, "not an encrypted firmware image"},
        {"flags low byte", changed(8, 1), QtDebugMsg, "unexpected header flags"},
        {"flags high byte", changed(9, char(0x80)), QtDebugMsg, "unexpected header flags"},
        {"body not whole blocks", good + "abc", QtCriticalMsg, "Decrypt failed, errorcode:"},
        {"body cut short", good.left(good.size() - 1), QtCriticalMsg, "Decrypt failed, errorcode:"},
        {"another key", encryptedImage(body(64), OtherKey), QtCriticalMsg, "Decrypt failed, errorcode:"},
    };
    for (int offset = 16; offset < 48; ++offset)
        cases.append({QString("constant byte %1").arg(offset), changed(offset, char(good.at(offset) ^ 0x01)),
                      QtDebugMsg, "unexpected header data"});
    for (const Case &c : qAsConst(cases)) {
        SCOPED_TRACE(c.name.toStdString());
        LogCapture log;
        EXPECT_TRUE(decrypt(c.image).isEmpty());
        EXPECT_TRUE(log.has(c.level, {c.logged})) << log.text().toStdString();
    }
}

TEST(FwCipher, AnImageWithoutFirmwareIsRefused)
{
    const QByteArray headerOnly = encryptedImage(QByteArray()).left(48);
    EXPECT_TRUE(decrypt(headerOnly).isEmpty());
    // A body of padding alone decrypts to nothing: nothing to flash either.
    EXPECT_TRUE(decrypt(encryptedImage(QByteArray())).isEmpty());
}

class FwEncryptionPwTest : public ::testing::Test
{
protected:
    void SetUp() override { QSettings().remove(Qel::FwEncryptionPw::SettingsKey); }
    void TearDown() override { QSettings().remove(Qel::FwEncryptionPw::SettingsKey); }
};

TEST_F(FwEncryptionPwTest, TheSettingReplacesTheBuiltInKey)
{
    EXPECT_EQ(Qel::FwEncryptionPw::value(), QByteArray(CORVANA_TEST_FW_KEY_BASE64));
    QSettings().setValue(Qel::FwEncryptionPw::SettingsKey, OtherKey.toBase64());
    EXPECT_EQ(Qel::FwEncryptionPw::value(), OtherKey.toBase64());
}

TEST_F(FwEncryptionPwTest, AnUnusableKeyIsRefusedWithoutShowingIt)
{
    const QByteArray image = encryptedImage(body(32));
    for (const QByteArray &keyText : {QByteArray("c2hvcnQga2V5"), QByteArray("not base64 !!"), QByteArray()}) {
        SCOPED_TRACE(keyText.toStdString());
        LogCapture log;
        EXPECT_TRUE(Qel::decryptFirmwareImage(image, keyText).isEmpty());
        EXPECT_TRUE(log.has(QtCriticalMsg, {"firmware key setting", "is not the Base64 text of 32 bytes"}));
        if (!keyText.isEmpty()) {
            EXPECT_FALSE(log.text().contains(QString::fromLatin1(keyText)));
        }
    }
}
