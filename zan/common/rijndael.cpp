/*
 * Runs AES through OpenSSL behind a stateful object. init() checks and stores the set-up, and the
 * padded and block operations answer NotInitialized until it has succeeded. Each operation builds
 * a short-lived CipherChain from the stored values, so no chaining state passes from one call to
 * the next. Negative results are error codes; other results count bytes in the padded forms and
 * bits in the block forms.
 */
#include "zan/common/rijndael.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>

namespace {

using CipherFactory = const EVP_CIPHER *(*)();

// Rows: mode (ECB, CBC, CFB1); columns: key length (16, 24, 32 bytes).
const CipherFactory Ciphers[3][3] = {
    {EVP_aes_128_ecb, EVP_aes_192_ecb, EVP_aes_256_ecb},
    {EVP_aes_128_cbc, EVP_aes_192_cbc, EVP_aes_256_cbc},
    {EVP_aes_128_cfb1, EVP_aes_192_cfb1, EVP_aes_256_cfb1},
};

// One chain through OpenSSL, padding off: we pad ourselves so that output sizes stay exactly
// those our callers allocate.
class CipherChain
{
public:
    CipherChain(const EVP_CIPHER *cipher, const quint8 *key, const quint8 *initVector, bool encrypt)
        : m_ctx(EVP_CIPHER_CTX_new())
    {
        // Stops at the first step that fails. m_ok then stays false and update() refuses all data,
        // so callers need to test only update().
        m_ok = m_ctx != nullptr
               && EVP_CipherInit_ex(m_ctx, cipher, nullptr, key, initVector, encrypt ? 1 : 0) == 1
               && EVP_CIPHER_CTX_set_padding(m_ctx, 0) == 1;
    }
    ~CipherChain() { EVP_CIPHER_CTX_free(m_ctx); }
    // The context is a raw owned pointer; a copied chain would free it twice.
    CipherChain(const CipherChain &) = delete;
    CipherChain &operator=(const CipherChain &) = delete;

    // bytes is a multiple of the block size (any count for CFB1).
    bool update(const quint8 *input, int bytes, quint8 *output)
    {
        // Zero bytes is a normal case: padEncrypt() has no whole blocks below 16 bytes, and
        // padDecrypt() has no leading part for a single block.
        if (!m_ok || bytes == 0)
            return m_ok;
        int written = 0;
        m_ok = EVP_CipherUpdate(m_ctx, output, &written, input, bytes) == 1 && written == bytes;
        return m_ok;
    }

private:
    EVP_CIPHER_CTX *m_ctx;
    bool m_ok = false;
};

} // namespace

Rijndael::Rijndael() = default;

Rijndael::~Rijndael()
{
    OPENSSL_cleanse(m_key, sizeof m_key);
}

int Rijndael::keyBytes() const
{
    // Codes 0, 1 and 2 give 16, 24 and 32 bytes.
    return 16 + 8 * m_keyLength;
}

int Rijndael::init(Mode mode, Direction direction, const quint8 *key, KeyLength keyLength,
                   const quint8 *initVector)
{
    // Stays Invalid until the last step, so a set-up that fails halfway cannot leave the old key
    // usable with a new mode.
    m_state = Invalid;
    // The range checks on mode and key length also keep the later indexes into Ciphers inside the
    // table.
    if (mode < ECB || mode > CFB1)
        return UnsupportedMode;
    m_mode = mode;
    if (direction < Encrypt || direction > Decrypt)
        return UnsupportedDirection;
    m_direction = direction;
    if (initVector)
        std::memcpy(m_initVector, initVector, BlockBytes);
    else
        std::memset(m_initVector, 0, BlockBytes);
    if (keyLength < Key16Bytes || keyLength > Key32Bytes)
        return UnsupportedKeyLength;
    m_keyLength = keyLength;
    if (!key)
        return NoKey;
    // Clears all 32 bytes first, so that a shorter key leaves no tail of a longer one behind.
    OPENSSL_cleanse(m_key, sizeof m_key);
    std::memcpy(m_key, key, size_t(keyBytes()));
    m_state = Valid;
    return Success;
}

// Whole blocks through a fresh chain started at the initial vector.
int Rijndael::run(bool encrypt, const quint8 *input, int bytes, quint8 *output) const
{
    CipherChain chain(Ciphers[m_mode][m_keyLength](), m_key, m_initVector, encrypt);
    // OpenSSL fails here only when it cannot allocate; the data are then unusable.
    return chain.update(input, bytes, output) ? bytes : CorruptedData;
}

int Rijndael::padEncrypt(const quint8 *input, int inputBytes, quint8 *output) const
{
    if (m_state != Valid)
        return NotInitialized;
    if (m_direction == Decrypt)
        return BadDirection;
    if (!input || inputBytes < 1)
        return 0;
    if (m_mode != ECB && m_mode != CBC)
        return UnsupportedMode;

    const int wholeBytes = inputBytes / BlockBytes * BlockBytes;
    const int rest = inputBytes - wholeBytes;
    // For 20 bytes, wholeBytes is 16, rest 4 and pad 12, giving 32 bytes. For 16 bytes rest is 0
    // and a full block of sixteens is added, so there is always padding to remove.
    const quint8 pad = quint8(BlockBytes - rest);
    quint8 last[BlockBytes];
    std::memcpy(last, input + wholeBytes, size_t(rest));
    std::memset(last + rest, pad, pad);

    CipherChain chain(Ciphers[m_mode][m_keyLength](), m_key, m_initVector, true);
    if (!chain.update(input, wholeBytes, output) || !chain.update(last, BlockBytes, output + wholeBytes))
        return CorruptedData;
    return wholeBytes + BlockBytes;
}

int Rijndael::padDecrypt(const quint8 *input, int inputBytes, quint8 *output) const
{
    if (m_state != Valid)
        return NotInitialized;
    if (m_direction == Encrypt)
        return BadDirection;
    if (!input || inputBytes < 1)
        return 0;
    if (inputBytes % BlockBytes != 0)
        return CorruptedData;
    if (m_mode != ECB && m_mode != CBC)
        return UnsupportedMode;

    // The last block goes through a local buffer because its padding must not reach output, which
    // may have room for the plain bytes only.
    const int leadBytes = inputBytes - BlockBytes;
    quint8 last[BlockBytes];
    CipherChain chain(Ciphers[m_mode][m_keyLength](), m_key, m_initVector, false);
    if (!chain.update(input, leadBytes, output) || !chain.update(input + leadBytes, BlockBytes, last))
        return CorruptedData;

    const int pad = last[BlockBytes - 1];
    // Checked before pad serves as an index: 17 would start the loop below at -1. For 32 bytes
    // ending in a pad of 12, 4 bytes are copied and 20 returned.
    if (pad < 1 || pad > BlockBytes)
        return CorruptedData;
    for (int i = BlockBytes - pad; i < BlockBytes; ++i) {
        if (last[i] != pad)
            return CorruptedData;
    }
    std::memcpy(output + leadBytes, last, size_t(BlockBytes - pad));
    return inputBytes - pad;
}

int Rijndael::blockEncrypt(const quint8 *input, int inputBits, quint8 *output) const
{
    if (m_state != Valid)
        return NotInitialized;
    if (m_direction == Decrypt)
        return BadDirection;
    // 300 bits make 2 blocks, so 32 bytes are processed and the result is 256.
    const int bytes = (input && inputBits > 0) ? inputBits / 128 * BlockBytes : 0;
    if (bytes == 0)
        return 0;
    const int done = run(true, input, bytes, output);
    return done < 0 ? done : done * 8;
}

int Rijndael::blockDecrypt(const quint8 *input, int inputBits, quint8 *output) const
{
    if (m_state != Valid)
        return NotInitialized;
    // CFB1 runs the forward cipher both ways, so its objects are set up to encrypt.
    if (m_mode != CFB1 && m_direction == Encrypt)
        return BadDirection;
    const int bytes = (input && inputBits > 0) ? inputBits / 128 * BlockBytes : 0;
    if (bytes == 0)
        return 0;
    const int done = run(false, input, bytes, output);
    return done < 0 ? done : done * 8;
}
