/*
 * Pins the scrambler down by its effect on raw float bits. Scrambling and then descrambling must
 * restore each bit pattern, including ones that float comparison cannot tell apart. The key
 * sequence is checked by scrambling zeros, and an implicitly shared copy must keep its values.
 */
#include "zan/binary/floatvectorscrambler.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Compares bits because NaN != NaN and 0.0f == -0.0f would give wrong verdicts; memcpy avoids the
// undefined behaviour of a pointer cast.
quint32 bitsOf(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

TEST(FloatVectorScrambler, EmptyVectorStaysEmpty)
{
    QVector<float> empty;
    Zan::obfuscate(empty);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(FloatVectorScrambler, ScramblingTwiceRestoresEveryBit)
{
    const QVector<float> original = {0.0f, -0.0f, 1.5f, -2.25e-30f, std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::denorm_min(), 123456.0f};
    QVector<float> values = original;
    Zan::obfuscate(values);
    int changed = 0;
    for (int i = 0; i < values.size(); ++i)
        changed += bitsOf(values.at(i)) != bitsOf(original.at(i));
    // A key of zero would leave its element as it was, so this also shows that the first nine keys
    // are nonzero.
    EXPECT_EQ(changed, values.size());
    Zan::deobfuscate(values);
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(bitsOf(values.at(i)), bitsOf(original.at(i))) << i;
}

TEST(FloatVectorScrambler, ElementKUsesTheKthKey)
{
    // 0.0f has all bits clear, so each scrambled element shows its bare key.
    QVector<float> zeros(4, 0.0f);
    Zan::obfuscate(zeros);
    // The key advances after the comparison: element 0 takes Seed itself, element 1 takes
    // nextKey(Seed).
    quint32 key = Zan::Scrambler::Seed;
    for (int k = 0; k < zeros.size(); ++k) {
        EXPECT_EQ(bitsOf(zeros.at(k)), key) << k;
        key = Zan::nextKey(key);
    }
    EXPECT_EQ(Zan::nextKey(0), Zan::Scrambler::Addend);
    EXPECT_EQ(Zan::nextKey(1), Zan::Scrambler::Multiplier + Zan::Scrambler::Addend);
}

TEST(FloatVectorScrambler, SharedCopyIsUntouched)
{
    QVector<float> values = {1.0f, 2.0f, 3.0f};
    // QVector shares its buffer on copy, so scrambling has to detach before it writes.
    const QVector<float> copy = values;
    Zan::obfuscate(values);
    EXPECT_EQ(copy, (QVector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_NE(bitsOf(values.at(0)), bitsOf(1.0f));
}
