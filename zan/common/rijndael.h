#pragma once

#include <QtGlobal>

// The AES block cipher (FIPS-197) in ECB, CBC and CFB1 mode, with the PKCS #7 padded forms of ECB
// and CBC. The cipher itself is OpenSSL's; this class keeps the set-up (mode, direction, key,
// initial vector) and the result codes its callers rely on. It never throws.
//
// Every operation starts its chain from the initial vector given to init(), so one set-up object
// can process several independent messages. One object serves one thread at a time.
class Rijndael
{
public:
    // Fixed underlying type: callers pass plain numbers, and init() must see and refuse an
    // out-of-range one.
    enum Mode : int { ECB = 0, CBC = 1, CFB1 = 2 };
    enum Direction : int { Encrypt = 0, Decrypt = 1 };
    enum KeyLength : int { Key16Bytes = 0, Key24Bytes = 1, Key32Bytes = 2 };

    // Result codes; 0 also answers an operation that was given no data.
    enum Result {
        Success = 0,
        UnsupportedMode = -1,
        UnsupportedDirection = -2,
        UnsupportedKeyLength = -3,
        NoKey = -4,
        NotInitialized = -5,
        BadDirection = -6,
        CorruptedData = -7,
    };

    static constexpr int BlockBytes = 16;

    Rijndael();
    ~Rijndael();
    Rijndael(const Rijndael &other) = default;
    Rijndael &operator=(const Rijndael &other) = default;

    // Sets the object up afresh; initVector may be null (all zeros). A failure leaves the object
    // not initialised, so every later operation answers NotInitialized.
    int init(Mode mode, Direction direction, const quint8 *key, KeyLength keyLength,
             const quint8 *initVector = nullptr);

    // ECB or CBC with PKCS #7 padding. padEncrypt writes and returns 16 * (inputBytes / 16 + 1)
    // bytes; padDecrypt returns the count of plain bytes written (at most inputBytes - 1).
    int padEncrypt(const quint8 *input, int inputBytes, quint8 *output) const;
    int padDecrypt(const quint8 *input, int inputBytes, quint8 *output) const;

    // Whole blocks without padding in any mode; lengths in bits. Returns the number of bits
    // processed, 128 * (inputBits / 128); a remainder below one block is ignored.
    int blockEncrypt(const quint8 *input, int inputBits, quint8 *output) const;
    int blockDecrypt(const quint8 *input, int inputBits, quint8 *output) const;

private:
    int run(bool encrypt, const quint8 *input, int bytes, quint8 *output) const;
    int keyBytes() const;

    enum State { Valid = 0, Invalid = 1 };

    int m_state = Invalid;
    int m_mode = ECB;
    int m_direction = Encrypt;
    quint8 m_initVector[BlockBytes] = {};
    int m_keyLength = Key16Bytes;
    quint8 m_key[32] = {};
};
