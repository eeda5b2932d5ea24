#include "zan/common/jsonnumbers.h"

#include <algorithm>
#include <cmath>

namespace Zan {

namespace {

// A number's decimal order is the power of ten of its first significant digit, plus one ("0.05" has
// -1, "123" has 3). From 310 up it is beyond a double; from -324 down it rounds to zero, as the
// smallest double above zero, 4.9e-324, has order -323.
constexpr qint64 MaxOrder = 309;
constexpr qint64 MinOrder = -323;
// Exponents are read up to this magnitude: far beyond either bound, and no sum with a text's digit
// count can overflow.
constexpr qint64 ExponentCap = qint64(1) << 40;
// How much of a refused number its message quotes.
constexpr int QuotedChars = 24;

bool isDigit(const QByteArray &text, int at)
{
    return at < text.size() && text.at(at) >= '0' && text.at(at) <= '9';
}

// Where the digits from at end.
int digitsEnd(const QByteArray &text, int at)
{
    while (isDigit(text, at))
        ++at;
    return at;
}

// Where the string whose opening quote is at open ends, past its closing quote (or the text's end).
int stringEnd(const QByteArray &json, int open)
{
    int end = open + 1;
    while (end < json.size() && json.at(end) != '"')
        end += json.at(end) == '\\' ? 2 : 1;
    return std::min<int>(end + 1, json.size());
}

// The digits from..to as a number, leading zeros and all, held at ExponentCap.
qint64 cappedValue(const QByteArray &text, int from, int to)
{
    qint64 value = 0;
    for (int at = from; at < to; ++at)
        value = std::min(value * 10 + (text.at(at) - '0'), ExponentCap);
    return value;
}

struct NumberToken
{
    int end = 0;
    bool zero = true;      // every digit of the mantissa is 0
    bool integer = true;   // no fraction, no exponent
    qint64 order = 0;      // of a number that is not zero
    QByteArray leading;    // the first significant digits of the mantissa, up to SignificandDigits
};

// The full-precision path gathers up to 20 significant digits into 64 bits and rounds up on the next
// one; for "18446744073709551615" (2^64 - 1) followed by a digit from 5 up the rounding wraps to zero,
// and the parser goes on through undefined behaviour (clz of zero) to some other number. Integers
// beyond 64 bits take that path too.
constexpr int SignificandDigits = 21;
constexpr char WrappingDigits[] = "18446744073709551615";

bool wrapsTheSignificand(const QByteArray &leading)
{
    return leading.size() == SignificandDigits && leading.startsWith(WrappingDigits) && leading.back() >= '5';
}

// Appends the significant digits of text from..to (digits and a point) to leading, up to its bound.
void gatherLeading(const QByteArray &text, int from, int to, QByteArray &leading)
{
    for (int at = from; at < to && leading.size() < SignificandDigits; ++at) {
        const char d = text.at(at);
        if (d != '.' && (d != '0' || !leading.isEmpty()))
            leading += d;
    }
}

// The number whose integer part starts at integer (past any minus sign).
NumberToken scanNumber(const QByteArray &json, int integer)
{
    NumberToken t;
    // "0" alone, or digits that start with 1 to 9; then ".digits" and "e[+-]digits" when complete.
    t.zero = json.at(integer) == '0';
    t.end = t.zero ? integer + 1 : digitsEnd(json, integer);
    t.order = t.zero ? 0 : t.end - integer;
    if (t.end < json.size() && json.at(t.end) == '.' && isDigit(json, t.end + 1)) {
        const int fraction = t.end + 1;
        const int fractionEnd = digitsEnd(json, fraction);
        if (t.zero) {
            int significant = fraction;
            while (significant < fractionEnd && json.at(significant) == '0')
                ++significant;
            t.zero = significant == fractionEnd;
            t.order = -(significant - fraction);
        }
        t.integer = false;
        t.end = fractionEnd;
    }
    gatherLeading(json, integer, t.end, t.leading);
    if (t.end < json.size() && (json.at(t.end) == 'e' || json.at(t.end) == 'E')) {
        const bool signed_ = t.end + 1 < json.size() && (json.at(t.end + 1) == '+' || json.at(t.end + 1) == '-');
        const int digits = t.end + 1 + (signed_ ? 1 : 0);
        if (isDigit(json, digits)) {
            const int exponentEnd = digitsEnd(json, digits);
            const qint64 exponent = cappedValue(json, digits, exponentEnd);
            t.order += json.at(t.end + 1) == '-' ? -exponent : exponent;
            t.integer = false;
            t.end = exponentEnd;
        }
    }
    return t;
}

QString quoted(const QByteArray &json, int from, int to)
{
    return QString::fromLatin1(json.mid(from, std::min(to - from, QuotedChars)));
}

} // namespace

QByteArray jsonWithReadableNumbers(const QByteArray &json, QString *refusal)
{
    QByteArray out;
    out.reserve(json.size());
    int at = 0;
    while (at < json.size()) {
        const char c = json.at(at);
        if (c == '"') {
            const int end = stringEnd(json, at);
            out += json.mid(at, end - at);
            at = end;
            continue;
        }
        const bool negative = c == '-';
        const int integer = at + (negative ? 1 : 0);
        if (!isDigit(json, integer)) {
            out += c;
            ++at;
            continue;
        }
        const NumberToken t = scanNumber(json, integer);
        if (!t.zero && t.order > MaxOrder) {
            *refusal = QStringLiteral("a number beyond the range of a double: %1").arg(quoted(json, at, t.end));
            return {};
        }
        const bool roundsToZero = !t.integer && (t.zero || t.order < MinOrder);
        // "0e0e66" is no JSON, but its zero written "0.0" would join what follows into "0.0e66": a
        // valid number again, and one the rewriting never saw.
        if (roundsToZero && t.end < json.size() && (json.at(t.end) == 'e' || json.at(t.end) == 'E')) {
            *refusal = QStringLiteral("a malformed number: %1").arg(quoted(json, at, t.end + 1));
            return {};
        }
        if (roundsToZero) {
            out += negative ? "-0.0" : "0.0";
        } else if (wrapsTheSignificand(t.leading)) {
            // Written again as the double it is, in 17 digits: locale-free, and correctly rounded.
            bool ok = false;
            const double value = json.mid(at, t.end - at).toDouble(&ok);
            if (!ok || !std::isfinite(value)) {
                *refusal = QStringLiteral("a number beyond the range of a double: %1").arg(quoted(json, at, t.end));
                return {};
            }
            out += QByteArray::number(value, 'g', 17);
        } else {
            out += json.mid(at, t.end - at);
        }
        at = t.end;
    }
    return out;
}

} // namespace Zan
