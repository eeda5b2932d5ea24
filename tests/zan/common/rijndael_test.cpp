/*
 * Checks the cipher class against published test vectors, then against its own rules for padding,
 * set-up and refused calls. An object needs a successful init, which fixes mode, key and
 * direction, before it does any work. The block calls then count in bits and the padded calls in
 * bytes, and both return a length or an error code. The vector tests also decrypt what they
 * encrypted, so the two directions have to agree with each other as well as with the tables.
 */
#include "zan/common/rijndael.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

const quint8 *bytes(const QByteArray &a)
{
    return reinterpret_cast<const quint8 *>(a.constData());
}

// Chosen for non-const arrays such as the output buffers; data() detaches first, so writing
// through the pointer cannot change another QByteArray that shares the buffer.
quint8 *bytes(QByteArray &a)
{
    return reinterpret_cast<quint8 *>(a.data());
}

// Works only for keys of 16, 24 or 32 bytes, which give the enum values 0, 1 and 2; a 24-byte key
// gives (24 - 16) / 8 = 1. The tests therefore depend on the order of Rijndael::KeyLength.
Rijndael::KeyLength keyLengthFor(const QByteArray &key)
{
    return Rijndael::KeyLength((key.size() - 16) / 8);
}

// FIPS-197 appendix C: one block under 128-, 192- and 256-bit keys.
struct Fips197Case
{
    const char *key;
    const char *cipher;
};

const Fips197Case Fips197Cases[] = {
    {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "8ea2b7ca516745bfeafc49904b496089"},
};

TEST(RijndaelTest, Fips197SingleBlock)
{
    const QByteArray plain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    for (const Fips197Case &c : Fips197Cases) {
        SCOPED_TRACE(c.key);
        const QByteArray key = QByteArray::fromHex(c.key);
        Rijndael enc;
        ASSERT_EQ(enc.init(Rijndael::ECB, Rijndael::Encrypt, bytes(key), keyLengthFor(key)), 0);
        QByteArray out(16, '\0');
        // The length is in bits, 128 for one 16-byte block, and the same count comes back when the
        // whole input was used.
        ASSERT_EQ(enc.blockEncrypt(bytes(plain), 128, bytes(out)), 128);
        EXPECT_EQ(out.toHex(), QByteArray(c.cipher));

        Rijndael dec;
        ASSERT_EQ(dec.init(Rijndael::ECB, Rijndael::Decrypt, bytes(key), keyLengthFor(key)), 0);
        QByteArray back(16, '\0');
        ASSERT_EQ(dec.blockDecrypt(bytes(out), 128, bytes(back)), 128);
        EXPECT_EQ(back, plain);
    }
}

// NIST SP 800-38A, appendix F.1 (ECB) and F.2 (CBC): four blocks each.
const char *const Sp80038aPlain = "6bc1bee22e409f96e93d7e117393172a"
                                  "ae2d8a571e03ac9c9eb76fac45af8e51"
                                  "30c81c46a35ce411e5fbc1191a0a52ef"
                                  "f69f2445df4f9b17ad2b417be66c3710";
const char *const Sp80038aIv = "000102030405060708090a0b0c0d0e0f";
const char *const Key128 = "2b7e151628aed2a6abf7158809cf4f3c";
const char *const Key192 = "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b";
const char *const Key256 = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";

struct ModeCase
{
    Rijndael::Mode mode;
    const char *key;
    const char *cipher;
};

const ModeCase Sp80038aCases[] = {
    {Rijndael::ECB, Key128,
     "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
     "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
    {Rijndael::ECB, Key192,
     "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eef"
     "ef7afd2270e2e60adce0ba2face6444e9a4b41ba738d6c72fb16691603c18e0e"},
    {Rijndael::ECB, Key256,
     "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
     "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
    {Rijndael::CBC, Key128,
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {Rijndael::CBC, Key192,
     "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
     "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
    {Rijndael::CBC, Key256,
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
};

TEST(RijndaelTest, Sp80038aEcbAndCbcBothWays)
{
    const QByteArray plain = QByteArray::fromHex(Sp80038aPlain);
    const QByteArray iv = QByteArray::fromHex(Sp80038aIv);
    for (const ModeCase &c : Sp80038aCases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " key " << c.key);
        const QByteArray key = QByteArray::fromHex(c.key);
        // ECB chains nothing and is set up without a vector; CBC needs the published one to
        // reproduce the first block and, through chaining, the others.
        const quint8 *ivp = c.mode == Rijndael::CBC ? bytes(iv) : nullptr;

        Rijndael enc;
        ASSERT_EQ(enc.init(c.mode, Rijndael::Encrypt, bytes(key), keyLengthFor(key), ivp), 0);
        QByteArray out(plain.size(), '\0');
        ASSERT_EQ(enc.blockEncrypt(bytes(plain), 512, bytes(out)), 512);
        EXPECT_EQ(out.toHex(), QByteArray(c.cipher));

        Rijndael dec;
        ASSERT_EQ(dec.init(c.mode, Rijndael::Decrypt, bytes(key), keyLengthFor(key), ivp), 0);
        QByteArray back(plain.size(), '\0');
        ASSERT_EQ(dec.blockDecrypt(bytes(out), 512, bytes(back)), 512);
        EXPECT_EQ(back, plain);
    }
}

// SP 800-38A F.3.1, F.3.3, F.3.5 give the first 16 segments of CFB1; CFB1 is a stream mode, so
// the first 16 bits of a whole-block run must match them.
TEST(RijndaelTest, Sp80038aCfb1FirstSixteenBits)
{
    // hi and lo are the first two cipher bytes, with the first one-bit segment in the top bit of
    // hi: 0x68 starts 0, 1, 1, 0.
    const struct { const char *key; quint8 hi, lo; } cases[] = {
        {Key128, 0x68, 0xb3}, // 0110 1000 1011 0011
        {Key192, 0x93, 0x59}, // 1001 0011 0101 1001
        {Key256, 0x90, 0x29}, // 1001 0000 0010 1001
    };
    const QByteArray plain = QByteArray::fromHex(Sp80038aPlain).left(16);
    const QByteArray iv = QByteArray::fromHex(Sp80038aIv);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QByteArray key = QByteArray::fromHex(c.key);
        // Both ways run the forward cipher: the decrypting object is set up to encrypt.
        Rijndael cfb;
        ASSERT_EQ(cfb.init(Rijndael::CFB1, Rijndael::Encrypt, bytes(key), keyLengthFor(key), bytes(iv)), 0);
        QByteArray out(16, '\0');
        ASSERT_EQ(cfb.blockEncrypt(bytes(plain), 128, bytes(out)), 128);
        EXPECT_EQ(quint8(out[0]), c.hi);
        EXPECT_EQ(quint8(out[1]), c.lo);

        QByteArray back(16, '\0');
        // CFB1 accepts blockDecrypt on an object set up to encrypt, unlike ECB and CBC. That the
        // plain text returns from the same object also shows that the earlier blockEncrypt left
        // the initial vector unchanged.
        ASSERT_EQ(cfb.blockDecrypt(bytes(out), 128, bytes(back)), 128);
        EXPECT_EQ(back, plain);
        // Decryption is not encryption again: the feedback is the cipher text.
        QByteArray again(16, '\0');
        // A mode that XORs a key stream made apart from the data, such as CTR, would give the
        // plain text back here.
        cfb.blockEncrypt(bytes(out), 128, bytes(again));
        EXPECT_NE(again, plain);
    }
}

// Runs each padding test once per mode, with an encrypting and a decrypting object that share key
// and vector. gtest builds a new fixture for each run.
class RijndaelPadTest : public testing::TestWithParam<Rijndael::Mode>
{
protected:
    void SetUp() override
    {
        key = QByteArray::fromHex(Key128);
        iv = QByteArray::fromHex(Sp80038aIv);
        ASSERT_EQ(enc.init(GetParam(), Rijndael::Encrypt, bytes(key), Rijndael::Key16Bytes, bytes(iv)), 0);
        ASSERT_EQ(dec.init(GetParam(), Rijndael::Decrypt, bytes(key), Rijndael::Key16Bytes, bytes(iv)), 0);
    }

    // Cipher text whose decrypted form is exactly the given blocks (no padding added).
    QByteArray cipherOf(const QByteArray &blocks)
    {
        QByteArray out(blocks.size(), '\0');
        EXPECT_EQ(enc.blockEncrypt(bytes(blocks), blocks.size() * 8, bytes(out)), blocks.size() * 8);
        return out;
    }

    int padDecrypt(const QByteArray &input, QByteArray *plain = nullptr)
    {
        QByteArray out(input.size(), '\0');
        // Padded calls count in bytes, unlike the block calls. The plain text is shorter than its
        // input, so a buffer of the input's size is enough.
        const int n = dec.padDecrypt(bytes(input), input.size(), bytes(out));
        // A negative result is raised to 0 for the cut, so it leaves plain empty while the caller
        // still gets the code itself.
        if (plain)
            *plain = out.left(qMax(n, 0));
        return n;
    }

    QByteArray key, iv;
    Rijndael enc, dec;
};

TEST_P(RijndaelPadTest, RoundTripSizesAndPadding)
{
    for (int n : {1, 15, 16, 17, 31, 32, 100}) {
        SCOPED_TRACE(n);
        QByteArray plain(n, '\0');
        for (int i = 0; i < n; ++i)
            plain[i] = char(i * 7 + 3);
        // Padding adds 1 to 16 bytes: 15 gives 16, while 16 gives 32 because a full block is
        // followed by a whole block of padding.
        const int expected = 16 * (n / 16 + 1);
        QByteArray out(expected + 16, '\x5a'); // a guard block behind the promised size
        ASSERT_EQ(enc.padEncrypt(bytes(plain), n, bytes(out)), expected);
        EXPECT_EQ(out.mid(expected), QByteArray(16, '\x5a'));

        // The last block decrypts to the plain rest followed by the PKCS #7 padding.
        QByteArray raw(expected, '\0');
        dec.blockDecrypt(bytes(out), expected * 8, bytes(raw));
        const int pad = expected - n;
        EXPECT_EQ(raw.left(n), plain);
        EXPECT_EQ(raw.mid(n), QByteArray(pad, char(pad)));

        QByteArray back;
        EXPECT_EQ(padDecrypt(out.left(expected), &back), n);
        EXPECT_EQ(back, plain);
    }
}

TEST_P(RijndaelPadTest, EachCallStartsFromTheInitialVector)
{
    // 24 bytes, padded to 32. In CBC a vector carried over from the first call would change the
    // second result; ECB gives equal output in any case.
    const QByteArray plain("two independent messages");
    QByteArray first(32, '\0'), second(32, '\0');
    ASSERT_EQ(enc.padEncrypt(bytes(plain), plain.size(), bytes(first)), 32);
    ASSERT_EQ(enc.padEncrypt(bytes(plain), plain.size(), bytes(second)), 32);
    EXPECT_EQ(first, second);
}

TEST_P(RijndaelPadTest, BadPaddingIsCorruptedData)
{
    EXPECT_EQ(padDecrypt(QByteArray(20, 'x')), Rijndael::CorruptedData);

    const QByteArray lead(16, 'L');
    // Valid pad bytes number 1 to 16 and each holds that number. The ending 02 03 03 claims three
    // bytes of 3 but has only two; sixteen bytes of 16 are valid and leave just the lead block, 32
    // - 16 = 16.
    struct { const char *what; QByteArray last; int result; } cases[] = {
        {"pad byte 0", QByteArray(15, 'a') + char(0), Rijndael::CorruptedData},
        {"pad byte 17", QByteArray(15, 'a') + char(17), Rijndael::CorruptedData},
        {"pad bytes differ", QByteArray(13, 'a') + QByteArray::fromHex("020303"), Rijndael::CorruptedData},
        {"whole padding block", QByteArray(16, char(16)), 32 - 16},
        {"one pad byte", QByteArray(15, 'a') + char(1), 32 - 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray plain;
        // cipherOf adds no padding of its own, so the bytes of the row are exactly what padDecrypt
        // finds after decryption.
        EXPECT_EQ(padDecrypt(cipherOf(lead + c.last), &plain), c.result);
        if (c.result > 0) {
            // The lead takes 16 of the result: one pad byte gives 31, so 15 bytes of the last
            // block remain, and a whole padding block gives 16, so none do.
            EXPECT_EQ(plain, lead + c.last.left(c.result - 16));
        }
    }
}

// CFB1 is left out because the padded calls answer UnsupportedMode for it.
INSTANTIATE_TEST_SUITE_P(RijndaelPaddedModes, RijndaelPadTest, testing::Values(Rijndael::ECB, Rijndael::CBC));

TEST(RijndaelTest, InitRefusesBadSetUpAndStaysUninitialised)
{
    const QByteArray key(32, 'k');
    const QByteArray in(16, 'i');
    QByteArray out(32, '\0');
    // Plain ints let a row hold values outside the enums. One argument per row is wrong, so the
    // code returned tells which check refused it.
    struct { const char *what; int mode, direction, keyLength; bool nullKey; int result; } cases[] = {
        {"mode 3", 3, 0, 0, false, Rijndael::UnsupportedMode},
        {"mode -1", -1, 0, 0, false, Rijndael::UnsupportedMode},
        {"direction 2", 1, 2, 0, false, Rijndael::UnsupportedDirection},
        {"key length 3", 1, 0, 3, false, Rijndael::UnsupportedKeyLength},
        {"no key", 1, 0, 2, true, Rijndael::NoKey},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Rijndael r;
        // A good set-up first: a failed init must not leave it usable.
        ASSERT_EQ(r.init(Rijndael::CBC, Rijndael::Encrypt, bytes(key), Rijndael::Key32Bytes), 0);
        EXPECT_EQ(r.init(Rijndael::Mode(c.mode), Rijndael::Direction(c.direction),
                         c.nullKey ? nullptr : bytes(key), Rijndael::KeyLength(c.keyLength)),
                  c.result);
        // Encrypting and decrypting calls alike report the missing set-up, whichever direction the
        // last init asked for.
        EXPECT_EQ(r.padEncrypt(bytes(in), in.size(), bytes(out)), Rijndael::NotInitialized);
        EXPECT_EQ(r.padDecrypt(bytes(in), in.size(), bytes(out)), Rijndael::NotInitialized);
        EXPECT_EQ(r.blockEncrypt(bytes(in), 128, bytes(out)), Rijndael::NotInitialized);
        EXPECT_EQ(r.blockDecrypt(bytes(in), 128, bytes(out)), Rijndael::NotInitialized);
    }
    Rijndael fresh;
    EXPECT_EQ(fresh.padEncrypt(bytes(in), in.size(), bytes(out)), Rijndael::NotInitialized);
}

TEST(RijndaelTest, DirectionModeAndEmptyInputChecks)
{
    const QByteArray key(16, 'k');
    const QByteArray in(16, 'i');
    QByteArray out(32, '\0');
    auto make = [&](Rijndael::Mode mode, Rijndael::Direction direction) {
        Rijndael r;
        EXPECT_EQ(r.init(mode, direction, bytes(key), Rijndael::Key16Bytes), 0);
        return r;
    };
    const Rijndael ecbEnc = make(Rijndael::ECB, Rijndael::Encrypt);
    const Rijndael ecbDec = make(Rijndael::ECB, Rijndael::Decrypt);
    const Rijndael cbcEnc = make(Rijndael::CBC, Rijndael::Encrypt);
    const Rijndael cfbEnc = make(Rijndael::CFB1, Rijndael::Encrypt);
    const Rijndael cfbDec = make(Rijndael::CFB1, Rijndael::Decrypt);

    EXPECT_EQ(ecbDec.padEncrypt(bytes(in), 16, bytes(out)), Rijndael::BadDirection);
    EXPECT_EQ(ecbEnc.padDecrypt(bytes(in), 16, bytes(out)), Rijndael::BadDirection);
    EXPECT_EQ(ecbEnc.blockDecrypt(bytes(in), 128, bytes(out)), Rijndael::BadDirection);
    EXPECT_EQ(cbcEnc.blockDecrypt(bytes(in), 128, bytes(out)), Rijndael::BadDirection);
    EXPECT_EQ(ecbDec.blockEncrypt(bytes(in), 128, bytes(out)), Rijndael::BadDirection);
    // CFB1 refuses encryption on a decrypting object, though it allows decryption on an encrypting
    // one.
    EXPECT_EQ(cfbDec.blockEncrypt(bytes(in), 128, bytes(out)), Rijndael::BadDirection);

    EXPECT_EQ(cfbEnc.padEncrypt(bytes(in), 16, bytes(out)), Rijndael::UnsupportedMode);
    EXPECT_EQ(cfbDec.padDecrypt(bytes(in), 16, bytes(out)), Rijndael::UnsupportedMode);

    // Null, zero and negative input count as nothing to do and return 0, so an empty text does not
    // become a block of padding. Mode and direction fit the call in each of these lines, which
    // leaves the input as the one thing tested.
    EXPECT_EQ(ecbEnc.padEncrypt(nullptr, 16, bytes(out)), 0);
    EXPECT_EQ(ecbEnc.padEncrypt(bytes(in), 0, bytes(out)), 0);
    EXPECT_EQ(ecbDec.padDecrypt(nullptr, 16, bytes(out)), 0);
    EXPECT_EQ(ecbDec.padDecrypt(bytes(in), -16, bytes(out)), 0);
    EXPECT_EQ(ecbEnc.blockEncrypt(nullptr, 128, bytes(out)), 0);
    EXPECT_EQ(ecbDec.blockDecrypt(bytes(in), 0, bytes(out)), 0);
}

TEST(RijndaelTest, BlockOperationsIgnoreAPartialBlock)
{
    const QByteArray key(16, 'k');
    Rijndael r;
    ASSERT_EQ(r.init(Rijndael::CBC, Rijndael::Encrypt, bytes(key), Rijndael::Key16Bytes), 0);
    const QByteArray in(48, 'i');

    QByteArray out(48, '\x5a');
    // 100 bits are less than one block, so 0 comes back and the output is untouched.
    EXPECT_EQ(r.blockEncrypt(bytes(in), 100, bytes(out)), 0);
    EXPECT_EQ(out, QByteArray(48, '\x5a'));

    // 300 bits hold two whole blocks, 2 * 128 = 256; the remaining 44 bits are dropped, not
    // padded, and the third output block keeps its fill.
    EXPECT_EQ(r.blockEncrypt(bytes(in), 300, bytes(out)), 256);
    EXPECT_NE(out.left(16), QByteArray(16, '\x5a'));
    EXPECT_NE(out.mid(16, 16), QByteArray(16, '\x5a'));
    EXPECT_EQ(out.mid(32), QByteArray(16, '\x5a'));
}

} // namespace
