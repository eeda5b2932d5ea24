/*
 * Pins down the container format of AesCrypt: a 16-byte header with plain length, check value and
 * zeros, then AES-128-CBC data under the MD5 of the key. encrypt() is compared with fixed bytes,
 * and decrypt() is tried on good, damaged and relabelled containers. decrypt() answers a failure
 * with an empty array, so the tests also look at the warnings, with a LogCapture created before
 * the call it watches.
 */
#include "zan/common/aescrypt.h"

#include "support/logcapture.h"

#include <QtConcurrent>
#include <gtest/gtest.h>

namespace {

const QByteArray Key("Corvana");
const QString CrcWarning = QStringLiteral("CRC mismatch. Preset is corrupted.");

// Builds the expected header by hand: length in bytes 0 to 3, check value in 4 and 5, zeros after
// that. Shifting makes the result independent of the host's byte order.
QByteArray header(quint32 length, quint16 check)
{
    QByteArray h(16, '\0');
    for (int i = 0; i < 4; ++i)
        h[i] = char(length >> (8 * i));
    h[4] = char(check & 0xFF);
    h[5] = char(check >> 8);
    return h;
}

TEST(AesCryptTest, EmptyDataGivesHeaderAndZeroBlock)
{
    EXPECT_EQ(Zan::AesCrypt::encrypt(QByteArray(), Key), QByteArray(32, '\0'));
    LogCapture log;
    EXPECT_TRUE(Zan::AesCrypt::decrypt(QByteArray(32, '\0'), Key).isEmpty());
    EXPECT_TRUE(log.messages({QtWarningMsg}).isEmpty());
}

TEST(AesCryptTest, ContainerSizeAndRoundTrip)
{
    // Padding adds 1 to 16 bytes, so the size is 16 + (n / 16 + 1) * 16: 15 gives 32, while 16
    // needs a whole block of padding and gives 48.
    const struct { int plain, container; } cases[] = {
        {1, 32}, {15, 32}, {16, 48}, {17, 48}, {31, 48}, {32, 64}, {1000, 1024},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.plain);
        QByteArray plain(c.plain, '\0');
        for (int i = 0; i < c.plain; ++i)
            plain[i] = char(i * 31 + 1);
        const QByteArray container = Zan::AesCrypt::encrypt(plain, Key);
        EXPECT_EQ(container.size(), c.container);
        EXPECT_EQ(container.mid(6, 10), QByteArray(10, '\0'));
        EXPECT_EQ(Zan::AesCrypt::decrypt(container, Key), plain);
    }
}

// Bytes 4 and 5 carry the CRC-16/T10-DIF of the plain bytes, little-endian.
TEST(AesCryptTest, HeaderHoldsLengthAndCheckValue)
{
    const struct { QByteArray plain; quint16 check; } cases[] = {
        {"123456789", 0xD0DB},
        {"abc", 0x443B},
        {"Sixteen bytes!!!", 0xBB35},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.plain.constData());
        EXPECT_EQ(Zan::AesCrypt::encrypt(c.plain, Key).left(16), header(quint32(c.plain.size()), c.check));
    }
    const QByteArray abc = Zan::AesCrypt::encrypt("abc", Key);
    EXPECT_EQ(quint8(abc[4]), 0x3B);
    EXPECT_EQ(quint8(abc[5]), 0x44);
}

// Cipher text made by an outside tool, so that stored files stay readable:
//   K=$(printf Corvana | md5sum | cut -d' ' -f1)
//   printf abc | openssl enc -aes-128-cbc -K $K -iv 00000000000000000000000000000000 | xxd -p
TEST(AesCryptTest, MatchesIndependentAes128CbcUnderMd5Key)
{
    const struct { QByteArray plain; quint16 check; const char *cipher; } cases[] = {
        {"abc", 0x443B, "36d7a37123754ff574b24e15a07d55b5"},
        {"Sixteen bytes!!!", 0xBB35,
         "8569aae656ef2f8c18e993a9edfdedeceece870d45f6def817bbfec41b19bc03"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.plain.constData());
        // Assembled without encrypt(), so an error that encrypt() and decrypt() share cannot
        // cancel out.
        const QByteArray container = header(quint32(c.plain.size()), c.check) + QByteArray::fromHex(c.cipher);
        EXPECT_EQ(Zan::AesCrypt::encrypt(c.plain, Key), container);
        EXPECT_EQ(Zan::AesCrypt::decrypt(container, Key), c.plain);
    }
}

TEST(AesCryptTest, WrongKeyIsRefusedWithWarning)
{
    const QByteArray plain("<?xml version=\"1.0\"?><preset/>");
    const QByteArray container = Zan::AesCrypt::encrypt(plain, Key);
    // The keys differ from Key in case, by being empty and by a trailing space: key bytes count as
    // given, without folding or trimming.
    for (const QByteArray &wrong : {QByteArray("corvana"), QByteArray(), QByteArray("Corvana ")}) {
        SCOPED_TRACE(wrong.constData());
        LogCapture log;
        EXPECT_TRUE(Zan::AesCrypt::decrypt(container, wrong).isEmpty());
        EXPECT_EQ(log.messages({QtWarningMsg}), QStringList{CrcWarning});
    }
}

TEST(AesCryptTest, FailedPaddingWithZeroCheckValueIsSilent)
{
    QByteArray container = Zan::AesCrypt::encrypt("abc", Key);
    // The other key breaks the padding, which leaves an empty result. The CRC of no bytes is 0 and
    // equals the zeroed check value, so no mismatch is logged.
    container[4] = 0;
    container[5] = 0;
    LogCapture log;
    EXPECT_TRUE(Zan::AesCrypt::decrypt(container, "another key").isEmpty());
    EXPECT_TRUE(log.messages({QtWarningMsg}).isEmpty());
}

TEST(AesCryptTest, DamagedContainers)
{
    const QByteArray plain(40, 'p'); // three cipher blocks
    const QByteArray good = Zan::AesCrypt::encrypt(plain, Key);
    ASSERT_EQ(good.size(), 64);

    QByteArray flippedLast = good;
    // Byte 60 lies in the third cipher block (48 to 63), which holds the padding.
    flippedLast[60] = char(flippedLast[60] ^ 0x01);
    QByteArray flippedFirst = good;
    // Byte 20 lies in the first cipher block. In CBC this garbles the first plain block and flips
    // one bit of the second, while the padding in the third stays intact, so the check value has
    // to reveal it.
    flippedFirst[20] = char(flippedFirst[20] ^ 0x80);

    // Cuts to 16 and 10 bytes leave no cipher text but still contain the check value in bytes 4
    // and 5, hence the warning.
    const struct { const char *what; QByteArray data; } cases[] = {
        {"last block damaged", flippedLast},
        {"first block damaged", flippedFirst},
        {"cut by one block", good.left(48)},
        {"cut inside a block", good.left(50)},
        {"header only", good.left(16)},
        {"cut inside the header", good.left(10)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_TRUE(Zan::AesCrypt::decrypt(c.data, Key).isEmpty());
        EXPECT_EQ(log.messages({QtWarningMsg}), QStringList{CrcWarning});
    }

    // Too short to hold a check value: nothing to warn about, and nothing read beyond the end.
    LogCapture log;
    EXPECT_TRUE(Zan::AesCrypt::decrypt(good.left(5), Key).isEmpty());
    EXPECT_TRUE(Zan::AesCrypt::decrypt(QByteArray(), Key).isEmpty());
    EXPECT_TRUE(log.messages({QtWarningMsg}).isEmpty());
}

TEST(AesCryptTest, TrailingPartialBlockAndStoredLengthAreIgnored)
{
    const QByteArray plain("the stored length is informational");
    const QByteArray container = Zan::AesCrypt::encrypt(plain, Key);
    // Up to 15 surplus bytes do not fill a block and are dropped; 16 would count as one more
    // cipher block.
    for (int extra = 1; extra < 16; ++extra)
        EXPECT_EQ(Zan::AesCrypt::decrypt(container + QByteArray(extra, 'x'), Key), plain) << extra;

    QByteArray relabelled = container;
    // The header now claims 0x7F0000FF bytes instead of 34; the real size follows from the
    // padding.
    relabelled[0] = char(0xFF);
    relabelled[3] = char(0x7F);
    EXPECT_EQ(Zan::AesCrypt::decrypt(relabelled, Key), plain);
}

// Runs on pool threads that share Key read-only. It returns a bool, so the gtest check stays in
// the test's own thread.
bool roundTrips(const int &n)
{
    const QByteArray plain(n, char('a' + n % 26));
    return Zan::AesCrypt::decrypt(Zan::AesCrypt::encrypt(plain, Key), Key) == plain;
}

TEST(AesCryptTest, ConcurrentCallsAgree)
{
    QVector<int> sizes;
    // Sizes 0 to 819 in steps of 13 cover every remainder modulo 16, and the empty input.
    for (int i = 0; i < 64; ++i)
        sizes << i * 13;
    const QVector<bool> ok = QtConcurrent::blockingMapped<QVector<bool>>(sizes, roundTrips);
    EXPECT_EQ(ok, QVector<bool>(sizes.size(), true));
}

} // namespace
