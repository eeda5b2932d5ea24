#pragma once

#include <QByteArray>
#include <QString>

namespace Zan {

// The JSON text with every number in a form that RapidJSON 1.1.0 (and cereal, which parses through
// it) reads without fault in either precision, or an empty text and *refusal set to why not.
//
// That parser reads its table of powers of ten out of range, or runs into undefined behaviour, for
// numbers it should simply round: a zero beyond its fast path ("0.000…" with more than 22 places,
// "0e-30"), a decimal whose first significant digit lies far behind the point ("0." + 330 zeros +
// "1"), a negative exponent near 2^31, and numbers from 10^309 up. So a number with a fraction or an
// exponent whose value a double rounds to zero (a zero, or below 10^-323) is written "0.0" ("-0.0"),
// the same value; one from 10^309 up is refused, as beyond any double; one whose significant digits
// start with 2^64 - 1 and a digit from 5 up (which wraps the parser's 64-bit significand) is written
// as its double in 17 digits; every other number and all other text stay as they are. A number is taken as the parser takes it, the longest prefix in
// JSON's number grammar, whatever follows; strings are passed over. Linear in the text's length.
QByteArray jsonWithReadableNumbers(const QByteArray &json, QString *refusal);

} // namespace Zan
