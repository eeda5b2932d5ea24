/*
 * Reads or takes numbers of a speaker definition and returns them unchanged when they lie in their
 * range. Otherwise control goes to outOfRange, which throws with the JSON path of the key and the
 * offending value, so callers need no error result to test.
 */
#include "qel/speakers/definitionranges.h"

#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"

#include <cmath>

#include <QJsonObject>

namespace Qel::DefinitionRanges {

namespace {

[[noreturn]] void outOfRange(const Zan::JsonObjWithPath &json, const QString &key, double value)
{
    throw Zan::ConfigurationErrorJP(json.path().cd(key).toString(),
                                    QStringLiteral("Value %1 outside allowed range.").arg(value));
}

} // namespace

double positiveUpTo(const Zan::JsonObjWithPath &json, const QString &key, double highest)
{
    const double value = json.parseDouble(key);
    // The condition is written as a negated "inside" test because comparisons with NaN are false:
    // NaN is refused here, whereas value <= 0.0 || value > highest would let it through.
    if (!(value > 0.0 && value <= highest))
        outOfRange(json, key, value);
    return value;
}

double within(const Zan::JsonObjWithPath &json, const QString &key, double lowest, double highest)
{
    const double value = json.parseDouble(key);
    if (!(value >= lowest && value <= highest))
        outOfRange(json, key, value);
    return value;
}

int intWithin(const Zan::JsonObjWithPath &json, const QString &key, int lowest, int highest)
{
    // A number with a fraction or beyond an int is told as written, not as the 0 it would read as.
    json.parseInt(key);
    const double value = json.object().value(key).toDouble();
    // The range test must come before the cast to int, which is undefined for values an int can't
    // hold. The comparison with floor refuses fractions: 2.5 differs from 2.0 and is reported as
    // 2.5.
    if (!(value >= lowest && value <= highest) || value != std::floor(value))
        outOfRange(json, key, value);
    return int(value);
}

QVector<double> allWithin(const Zan::JsonObjWithPath &json, const QString &key, const QVector<double> &values,
                          double lowest, double highest)
{
    // The first number outside stops the check, and the error names the key rather than the
    // position in the list. An empty list passes.
    for (const double value : values) {
        if (!(value >= lowest && value <= highest))
            outOfRange(json, key, value);
    }
    return values;
}

Zan::Point withinBounds(const Zan::JsonObjWithPath &json, const QString &key, const Zan::Point &point)
{
    for (const double c : {point.x, point.y, point.z}) {
        if (!(std::abs(c) <= MaxCoordinate))
            outOfRange(json, key, c);
    }
    return point;
}

} // namespace Qel::DefinitionRanges

namespace Qel::DefinitionRanges {

Zan::Point pointAt(const Zan::JsonObjWithPath &json, const QString &key)
{
    return withinBounds(json, key, json.parsePoint(key));
}

// The fallback goes through the same bounds as a point from the file, so a default outside them is
// refused too.
Zan::Point pointAt(const Zan::JsonObjWithPath &json, const QString &key, const Zan::Point &fallback)
{
    return withinBounds(json, key, json.tryParsePoint(key, fallback));
}

} // namespace Qel::DefinitionRanges
