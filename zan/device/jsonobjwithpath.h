#pragma once

#include "zan/common/point.h"
#include "zan/common/presettypeid.h"
#include "zan/device/jsonarrwithpath.h"
#include "zan/device/jsonpath.h"
#include "zan/device/vendorid.h"

#include <QJsonObject>
#include <QPointF>
#include <QPolygonF>
#include <QStringList>
#include <QVector>

#include <optional>

class QByteArray;

namespace Zan {

// A JSON object and where it was found. Strict readers throw Zan::ConfigurationErrorJP naming the
// member's path; the optional, defaulted ("try") and "Or" forms never throw.
class JsonObjWithPath
{
public:
    JsonObjWithPath() = default;
    JsonObjWithPath(const QJsonObject &object, const JsonPath &path);

    // The deepest nesting of objects and arrays fromData reads. Its formats (speaker descriptions,
    // drawings, preset-library indexes, crossover libraries, the model configuration) need 8 at most;
    // Qt's parser would take 1024, and leak on a key repeated in one object, which is refused too.
    static constexpr int MaxNestingDepth = 32;

    // Throws Zan::ConfigFileNotFoundError when the file cannot be opened.
    static JsonObjWithPath fromFile(const QString &fileName);
    static JsonObjWithPath fromData(const QByteArray &data, const QString &fileName);

    const QJsonObject &object() const { return m_object; }
    const JsonPath &path() const { return m_path; }

    JsonObjWithPath parseObject(const QString &key) const;
    JsonArrWithPath parseArray(const QString &key) const;
    QString parseString(const QString &key) const;
    double parseDouble(const QString &key) const;
    // A number that is not whole (or beyond int) reads as 0.
    int parseInt(const QString &key) const;
    bool parseBoolean(const QString &key) const;
    VendorId parseVid(const QString &key) const;
    DeviceTypeId parseDti(const QString &key) const;
    PresetTypeId parsePti(const QString &key) const;

    std::optional<JsonObjWithPath> parseObjPhps(const QString &key) const;
    std::optional<JsonArrWithPath> parseArrayPhps(const QString &key) const;
    JsonArrWithPath parseArrayOrEmpty(const QString &key) const;
    QString tryParseString(const QString &key, const QString &fallback) const;
    double tryParseDouble(const QString &key, double fallback) const;
    int tryParseInt(const QString &key, int fallback) const;
    bool tryParseBoolean(const QString &key, bool fallback) const;

    QVector<double> parseFloatVector(const QString &key) const;
    QPointF parseQPointF(const QString &key) const;
    QPolygonF parsePolygonF(const QString &key) const;
    Point parsePoint(const QString &key) const;
    QStringList parseStringList(const QString &key) const;
    QPointF tryParseQPointF(const QString &key, const QPointF &fallback) const;
    Point tryParsePoint(const QString &key, const Point &fallback) const;

private:
    [[noreturn]] void fail(const QString &key, const QString &message) const;
    // Whole number within [min, max] or nothing.
    std::optional<qint64> wholeInRange(const QString &key, qint64 min, qint64 max) const;

    QJsonObject m_object;
    JsonPath m_path;
};

} // namespace Zan
