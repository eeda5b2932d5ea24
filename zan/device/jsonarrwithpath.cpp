#include "zan/device/jsonarrwithpath.h"

#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"

namespace Zan {

JsonArrWithPath::JsonArrWithPath(const QJsonArray &array, const JsonPath &path)
    : m_array(array)
    , m_path(path)
{
}

void JsonArrWithPath::fail(const QString &message) const
{
    throw ConfigurationErrorJP(m_path.toString(), message);
}

QVector<double> JsonArrWithPath::asFloatVector() const
{
    QVector<double> values;
    values.reserve(m_array.size());
    for (const QJsonValue &v : m_array) {
        if (!v.isDouble())
            fail(QStringLiteral("Expected an array of numbers."));
        values.append(v.toDouble());
    }
    return values;
}

QPointF JsonArrWithPath::asQPointF() const
{
    if (m_array.size() != 2)
        fail(QStringLiteral("Expecting an array with 2 coordinates."));
    return QPointF(m_array.at(0).toDouble(), m_array.at(1).toDouble());
}

QPointF JsonArrWithPath::asQPointFOr(const QPointF &fallback) const
{
    // The only check asQPointF makes is the length, so once the length is 2 it cannot fail here.
    return m_array.size() == 2 ? asQPointF() : fallback;
}

Point JsonArrWithPath::asPoint() const
{
    // A coordinate that is no number ("x", "NaN") read as 0 and put the point somewhere else.
    if (m_array.size() != 3 || !m_array.at(0).isDouble() || !m_array.at(1).isDouble() || !m_array.at(2).isDouble())
        fail(QStringLiteral("Expecting an array with 3 coordinates."));
    return Point{m_array.at(0).toDouble(), m_array.at(1).toDouble(), m_array.at(2).toDouble()};
}

Point JsonArrWithPath::asPointOr(const Point &fallback) const
{
    return m_array.size() == 3 ? asPoint() : fallback;
}

QPolygonF JsonArrWithPath::asPolygonF() const
{
    QPolygonF polygon;
    polygon.reserve(m_array.size() + 1);
    for (const QJsonValue &v : m_array) {
        // toArray gives an empty array for an element that is no array, so the length check below
        // refuses it as well.
        const QJsonArray xz = v.toArray();
        if (xz.size() != 2)
            fail(QStringLiteral("Expecting an array of 2-dim coordinates (x-z)."));
        polygon.append(QPointF(xz.at(0).toDouble(), xz.at(1).toDouble()));
    }
    // Three pairs give four points, the last equal to the first. An empty array stays an empty
    // polygon, as first() needs at least one point.
    if (!polygon.isEmpty())
        polygon.append(polygon.first());
    return polygon;
}

QStringList JsonArrWithPath::asStringList() const
{
    QStringList strings;
    strings.reserve(m_array.size());
    for (const QJsonValue &v : m_array) {
        if (!v.isString())
            fail(QStringLiteral("Expected an array of strings."));
        strings.append(v.toString());
    }
    return strings;
}

QVector<JsonObjWithPath> JsonArrWithPath::asObjVector() const
{
    QVector<JsonObjWithPath> objects;
    objects.reserve(m_array.size());
    // Indexed, since the position goes into each child's path: a later error inside element 2
    // names [2], while an element that is no object is reported at the array itself.
    for (int i = 0; i < m_array.size(); ++i) {
        const QJsonValue v = m_array.at(i);
        if (!v.isObject())
            fail(QStringLiteral("Expected an array of objects."));
        objects.append(JsonObjWithPath(v.toObject(), m_path.at(i)));
    }
    return objects;
}

QVector<JsonArrWithPath> JsonArrWithPath::asArrVector() const
{
    QVector<JsonArrWithPath> arrays;
    arrays.reserve(m_array.size());
    for (int i = 0; i < m_array.size(); ++i) {
        const QJsonValue v = m_array.at(i);
        if (!v.isArray())
            fail(QStringLiteral("Expected an array of arrays."));
        arrays.append(JsonArrWithPath(v.toArray(), m_path.at(i)));
    }
    return arrays;
}

} // namespace Zan
