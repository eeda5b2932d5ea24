#pragma once

// JSON number spellings that RapidJSON 1.1.0 read out of bounds or through undefined behaviour (long
// runs of zeros before and after the point, long mantissas, exponents far out, with leading zeros or
// near 2^31), beside spellings at a double's edges, each with what a reader of a JSON file must make
// of it: the value, or a refusal. Every reader that hands outside text to RapidJSON or cereal runs
// the whole table.

#include <QByteArray>

#include <cfloat>
#include <optional>
#include <vector>

namespace HostileNumbers {

struct Spelling
{
    const char *name;
    QByteArray text;
    std::optional<double> value; // none: the file is refused
};

inline QByteArray zeros(int n) { return QByteArray(n, '0'); }

inline std::vector<Spelling> spellings()
{
    const QByteArray threes(800, '3');
    return {
        {"330 zeros after the point, then 20 digits", "0." + zeros(330) + "11582198244558360861", 0.0},
        {"400 zeros after the point, then 1", "0." + zeros(400) + "1", 0.0},
        {"negative, 400 zeros after the point", "-0." + zeros(400) + "1", -0.0},
        {"300 zeros after the point", "0." + zeros(300) + "25", 2.5e-301},
        {"only zeros after the point", "0." + zeros(400), 0.0},
        {"330 zeros before the point", "1" + zeros(330) + ".5", std::nullopt},
        {"300 zeros before the point", "1" + zeros(300) + ".5", 1e300},
        {"an integer of 331 digits", "1" + zeros(330), std::nullopt},
        {"800-digit mantissa", "1." + threes, 1.3333333333333333},
        {"800-digit fraction far down", "0." + threes + "e-300", 3.3333333333333333e-301},
        {"800-digit fraction below the doubles", "0." + threes + "e-330", 0.0},
        {"800-digit integer", threes, std::nullopt},
        {"exponent 400", "1e400", std::nullopt},
        {"exponent +400", "1E+400", std::nullopt},
        {"exponent -400", "1e-400", 0.0},
        {"exponent 99999", "1e99999", std::nullopt},
        {"exponent -99999", "-1e-99999", -0.0},
        {"0.1e-400", "0.1e-400", 0.0},
        {"0.1e400", "0.1e400", std::nullopt},
        {"minus zero, an integer (which has no sign of zero)", "-0", 0.0},
        {"zero with exponent 99999", "0e99999", 0.0},
        {"minus zero with exponent -99999", "-0.0e-99999", -0.0},
        {"exponent near -2^31", "1e-2147483639", 0.0},
        {"fraction and exponent near -2^31", "0.0000000001e-2147483639", 0.0},
        {"exponent with leading zeros", "1.5e-0000000000000000000000001", 0.15},
        {"zeros after the point, exponent with leading zeros",
         "0." + zeros(300) + "1234567890123456789e-00000000030", 0.0},
        {"2^64 - 1 and a digit from 5, an integer", "184467440737095516158000002", 1.8446744073709551616e26},
        {"2^64 - 1 and a digit from 5, a fraction", "-0.000184467440737095516155", -1.84467440737095516155e-4},
        {"2^64 - 1 and a 4", "1844674407370955161549", 1.844674407370955161549e21},
        {"smallest double", "4.9406564584124654e-324", 4.9406564584124654e-324},
        {"largest double", "1.7976931348623157e308", DBL_MAX},
    };
}

} // namespace HostileNumbers
