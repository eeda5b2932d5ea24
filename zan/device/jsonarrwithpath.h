#pragma once

#include "zan/common/point.h"
#include "zan/device/jsonpath.h"

#include <QJsonArray>
#include <QPointF>
#include <QPolygonF>
#include <QStringList>
#include <QVector>

namespace Zan {

class JsonObjWithPath;

// A JSON array and where it was found; its readers fail with Zan::ConfigurationErrorJP at that path.
class JsonArrWithPath
{
public:
    JsonArrWithPath() = default;
    JsonArrWithPath(const QJsonArray &array, const JsonPath &path);

    const QJsonArray &array() const { return m_array; }
    const JsonPath &path() const { return m_path; }

    QVector<double> asFloatVector() const;
    // Coordinate forms: an element that is not a number reads as 0.
    QPointF asQPointF() const;
    QPointF asQPointFOr(const QPointF &fallback) const;
    Point asPoint() const;
    Point asPointOr(const Point &fallback) const;
    // (x, z) pairs; the polygon is closed by repeating its first point.
    QPolygonF asPolygonF() const;
    QStringList asStringList() const;
    QVector<JsonObjWithPath> asObjVector() const;
    QVector<JsonArrWithPath> asArrVector() const;

private:
    [[noreturn]] void fail(const QString &message) const;

    QJsonArray m_array;
    JsonPath m_path;
};

} // namespace Zan
