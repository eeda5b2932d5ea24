/*
 * Loads a JSON object from a file or bytes and reads its members by key, carrying the path along
 * for error messages. fromFile hands the bytes to fromData, which checks and parses them and
 * builds the root; parseObject, parseArray and their optional forms then wrap members with the
 * path extended by the key. Strict readers test the type and end in fail, while the optional and
 * fallback forms treat a missing key like a wrong type, because value() gives an undefined value
 * that passes no type test.
 */
#include "zan/device/jsonobjwithpath.h"

#include "zan/common/exception.h"
#include "zan/common/jsonshape.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace Zan {

namespace {

// The value as a whole number, or nothing for non-numbers and fractions; never a float-to-int overflow.
std::optional<qint64> wholeNumber(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // 3.0 gives 3, while 2.5 differs from its floor and is refused. The 9.0e15 limit lies below
    // 2^53, where a double still holds every whole number exactly, and far inside qint64, so the
    // cast below is defined.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
        return std::nullopt;
    return qint64(d);
}

std::optional<int> wholeInt(const QJsonValue &v)
{
    const std::optional<qint64> n = wholeNumber(v);
    // Compared in 64 bits before narrowing: 2147483648 gives nothing instead of wrapping to a
    // negative int.
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*n);
}

} // namespace

JsonObjWithPath::JsonObjWithPath(const QJsonObject &object, const JsonPath &path)
    : m_object(object)
    , m_path(path)
{
}

JsonObjWithPath JsonObjWithPath::fromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigFileNotFoundError(fileName);
    return fromData(file.readAll(), fileName);
}

JsonObjWithPath JsonObjWithPath::fromData(const QByteArray &data, const QString &fileName)
{
    // Runs before Qt's parser, so text refused here for its nesting or a repeated key never
    // reaches fromJson.
    const QString refusal = jsonShapeRefusal(data, MaxNestingDepth, JsonKeys::Unique);
    if (!refusal.isEmpty())
        throw ConfigurationErrorJP(JsonPath().toString(), QStringLiteral("Failed parsing JSON:\n%1").arg(refusal));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        throw ConfigurationErrorJP(JsonPath().toString(),
                                   QStringLiteral("Failed parsing JSON:\n%1").arg(error.errorString()));
    // Well-formed JSON can still be an array at the top, for which object() would give an empty
    // object.
    if (!doc.isObject())
        throw ConfigurationErrorJP(JsonPath().toString(), QStringLiteral("File is not a JSON object."));
    return JsonObjWithPath(doc.object(), JsonPath(fileName));
}

void JsonObjWithPath::fail(const QString &key, const QString &message) const
{
    // The path names the member even when the key is absent, so a missing member can be located
    // too.
    throw ConfigurationErrorJP(m_path.cd(key).toString(), message);
}

JsonObjWithPath JsonObjWithPath::parseObject(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    if (!v.isObject())
        fail(key, QStringLiteral("Expected an object."));
    return JsonObjWithPath(v.toObject(), m_path.cd(key));
}

JsonArrWithPath JsonObjWithPath::parseArray(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    if (!v.isArray())
        fail(key, QStringLiteral("Expected an array."));
    return JsonArrWithPath(v.toArray(), m_path.cd(key));
}

QString JsonObjWithPath::parseString(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    if (!v.isString())
        fail(key, QStringLiteral("Expected a string."));
    return v.toString();
}

double JsonObjWithPath::parseDouble(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    if (!v.isDouble())
        fail(key, QStringLiteral("Expected a number."));
    return v.toDouble();
}

int JsonObjWithPath::parseInt(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    if (!v.isDouble())
        fail(key, QStringLiteral("Expected an integer."));
    return wholeInt(v).value_or(0);
}

bool JsonObjWithPath::parseBoolean(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    if (!v.isBool())
        fail(key, QStringLiteral("Expected a boolean."));
    return v.toBool();
}

std::optional<qint64> JsonObjWithPath::wholeInRange(const QString &key, qint64 min, qint64 max) const
{
    // Both bounds are allowed. Nothing is thrown here, so each caller can fail with its own
    // message.
    const std::optional<qint64> n = wholeNumber(m_object.value(key));
    if (!n || *n < min || *n > max)
        return std::nullopt;
    return n;
}

VendorId JsonObjWithPath::parseVid(const QString &key) const
{
    // Fractions are refused rather than read as vendor 0.
    const std::optional<qint64> n = wholeInRange(key, 0, 255);
    if (!n)
        fail(key, QStringLiteral("Expected VendorId"));
    return VendorId(*n);
}

DeviceTypeId JsonObjWithPath::parseDti(const QString &key) const
{
    // 65535 passes, while 65536, -1, 1.5 and a missing key all end in the same error.
    const std::optional<qint64> n = wholeInRange(key, 0, 65535);
    if (!n)
        fail(key, QStringLiteral("Expected DeviceTypeId"));
    return DeviceTypeId(*n);
}

PresetTypeId JsonObjWithPath::parsePti(const QString &key) const
{
    // Goes by parseInt's rules, so a fraction reads as 0 here, unlike in parseVid and parseDti,
    // which refuse it.
    return parseInt(key);
}

std::optional<JsonObjWithPath> JsonObjWithPath::parseObjPhps(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    if (!v.isObject())
        return std::nullopt;
    return JsonObjWithPath(v.toObject(), m_path.cd(key));
}

std::optional<JsonArrWithPath> JsonObjWithPath::parseArrayPhps(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    if (!v.isArray())
        return std::nullopt;
    return JsonArrWithPath(v.toArray(), m_path.cd(key));
}

JsonArrWithPath JsonObjWithPath::parseArrayOrEmpty(const QString &key) const
{
    // A default array has no elements and an empty path, so that result does not carry this key's
    // position.
    return parseArrayPhps(key).value_or(JsonArrWithPath());
}

QString JsonObjWithPath::tryParseString(const QString &key, const QString &fallback) const
{
    const QJsonValue v = m_object.value(key);
    // An empty string is still a string, so it is returned rather than the fallback.
    return v.isString() ? v.toString() : fallback;
}

double JsonObjWithPath::tryParseDouble(const QString &key, double fallback) const
{
    const QJsonValue v = m_object.value(key);
    return v.isDouble() ? v.toDouble() : fallback;
}

int JsonObjWithPath::tryParseInt(const QString &key, int fallback) const
{
    // 2.5 or a number beyond int gives the fallback here, where parseInt gives 0.
    return wholeInt(m_object.value(key)).value_or(fallback);
}

bool JsonObjWithPath::tryParseBoolean(const QString &key, bool fallback) const
{
    const QJsonValue v = m_object.value(key);
    return v.isBool() ? v.toBool() : fallback;
}

QVector<double> JsonObjWithPath::parseFloatVector(const QString &key) const
{
    // parseArray refuses a missing or non-array member; the array it returns carries the same
    // path, so element errors name this key as well.
    return parseArray(key).asFloatVector();
}

QPointF JsonObjWithPath::parseQPointF(const QString &key) const
{
    return parseArray(key).asQPointF();
}

QPolygonF JsonObjWithPath::parsePolygonF(const QString &key) const
{
    return parseArray(key).asPolygonF();
}

Point JsonObjWithPath::parsePoint(const QString &key) const
{
    return parseArray(key).asPoint();
}

QStringList JsonObjWithPath::parseStringList(const QString &key) const
{
    return parseArray(key).asStringList();
}

QPointF JsonObjWithPath::tryParseQPointF(const QString &key, const QPointF &fallback) const
{
    const std::optional<JsonArrWithPath> a = parseArrayPhps(key);
    // The fallback covers a missing member, a non-array and a length other than 2.
    return a ? a->asQPointFOr(fallback) : fallback;
}

Point JsonObjWithPath::tryParsePoint(const QString &key, const Point &fallback) const
{
    const std::optional<JsonArrWithPath> a = parseArrayPhps(key);
    return a ? a->asPointOr(fallback) : fallback;
}

} // namespace Zan
