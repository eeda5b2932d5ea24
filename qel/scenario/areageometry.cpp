/*
 * Answers plan-view questions by intersecting lines with the edges of area outlines. The
 * crossings, sorted along the line, are the common basis: they are paired into segments with
 * heights, or searched for the farthest or highest one. Where only a yes or no is needed, the
 * search stops at the first edge hit. The bounding rectangle stands apart and is gathered from the
 * scenario manager's listener and device models.
 */
#include "qel/scenario/areageometry.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/logging.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/store/scenariodbmanager.h"

#include <QLineF>
#include <QPolygonF>
#include <QRectF>

#include <algorithm>

namespace Qel::Kep {

namespace {

// The length of the aim line that decides whether a system points at an area.
constexpr double AimLineLengthM = 5000.0;

// A crossing beyond the end of either the edge or the line does not count, and an edge parallel to
// the line gives none.
bool crosses(const QLineF &line, const QLineF &edge, QPointF *at = nullptr)
{
    return edge.intersects(line, at) == QLineF::BoundedIntersection;
}

bool anyEdgeCrosses(const QLineF &line, const QVector<QPointF> &outline)
{
    for (int i = 0; i + 1 < outline.size(); ++i)
        if (crosses(line, QLineF(outline[i], outline[i + 1])))
            return true;
    return false;
}

bool fuzzyEqual(const QPointF &a, const QPointF &b)
{
    // As floats the coordinates may differ by about one part in 100000, so rounding in a computed
    // crossing does not hide that it is the edge's start point.
    return qFuzzyCompare(float(a.x()), float(b.x())) && qFuzzyCompare(float(a.y()), float(b.y()));
}

} // namespace

QVector<QPointF> lineIntersectionsWithPolyline(const QLineF &line, const QVector<QPointF> &polyline)
{
    QVector<QPointF> points;
    // For the points (0,0), (10,0), (10,10) and a line from (5,-5) to (15,5), both edges meet the
    // line at (10,0). The first edge keeps the point as its end, the second drops it as its start,
    // so one crossing results.
    for (int i = 0; i + 1 < polyline.size(); ++i) {
        QPointF at;
        if (crosses(line, QLineF(polyline[i], polyline[i + 1]), &at) && !fuzzyEqual(at, polyline[i]))
            points.append(at);
    }
    const QPointF p1 = line.p1();
    const QPointF d = line.p2() - p1;
    // The projection on the line's direction is not divided by its length, since only the order
    // matters: for a line from (0,0) to (10,0), crossings at x = 7 and x = 2 give 70 and 20, so x
    // = 2 comes first.
    const auto along = [&](const QPointF &q) { return QPointF::dotProduct(q - p1, d); };
    std::stable_sort(points.begin(), points.end(), [&](const QPointF &a, const QPointF &b) { return along(a) < along(b); });
    return points;
}

std::vector<Zan::LineSegment> outlineToLineSegments(const QVector<QPointF> &outline,
                                                    const std::function<double(const QPointF &)> &zAt,
                                                    const QLineF &line)
{
    // A line from (0,0) to (10,0) becomes (-10,0) to (10,0). An outline reaching from x = -5 to x
    // = 5 is then cut at both sides, where the original line would meet only the far one.
    const QLineF cut(2.0 * line.p1() - line.p2(), line.p2());
    QVector<QPointF> q = lineIntersectionsWithPolyline(cut, outline);
    if (q.size() <= 1)
        return {};
    // Crossings at 1, 4 and 9 m leave 1 and 9. This must come before the odd-count check, which
    // would otherwise reject the area.
    if (q.size() == 3)
        q.removeAt(1);
    if (q.size() % 2 != 0) {
        qCWarning(lcScenario) << "listener area with odd number" << q.size() << "of intersections unsupported -> IGNORED";
        return {};
    }
    std::vector<Zan::LineSegment> segments;
    segments.reserve(size_t(q.size() / 2));
    // The pairing relies on the sorted crossings: the line enters the outline at an even index and
    // leaves it at the next, so the gap between two pairs is not covered.
    for (int i = 0; i + 1 < q.size(); i += 2) {
        const QPointF a = q[i], b = q[i + 1];
        segments.push_back({{a.x(), a.y(), zAt(a)}, {b.x(), b.y(), zAt(b)}});
    }
    return segments;
}

std::vector<Zan::LineSegment> listenerAreaObjectToLineSegments(const ListenerAreaObject *area, const QLineF &line)
{
    if (!area)
        return {};
    return outlineToLineSegments(area->outline(), [area](const QPointF &p) { return area->zAtPoint(p); }, line);
}

// The line is taken as given, without the backward extension used for segments, so an area that
// contains the whole line is not found.
QVector<ListenerAreaObject *> findAreasCrossedByLine(const QLineF &line, const ListenerObjectsModel *model)
{
    QVector<ListenerAreaObject *> found;
    for (ListenerAreaObject *area : model->listenerAreas())
        if (anyEdgeCrosses(line, area->outline()))
            found.append(area);
    return found;
}

// A system standing inside the area counts too, through the edge where its aim line leaves the
// outline.
QVector<LoudspeakerSystemObject *> findSpeakersDirectedAtArea(const DevicesModel *devices,
                                                              const ListenerAreaObject *area)
{
    const QPolygonF outline = area->outline();
    QVector<LoudspeakerSystemObject *> found;
    for (LoudspeakerSystemObject *system : devices->speakerSystems())
        if (anyEdgeCrosses(system->aimLine(AimLineLengthM), outline))
            found.append(system);
    return found;
}

std::optional<QPointF> farthestIntersectionPoint(const QLineF &line, const QVector<ListenerAreaObject *> &areas)
{
    std::optional<QPointF> farthest;
    double farthestSquared = 0.0;
    for (const ListenerAreaObject *area : areas) {
        for (const QPointF &q : lineIntersectionsWithPolyline(line, area->outline())) {
            const QPointF v = q - line.p1();
            const double squared = QPointF::dotProduct(v, v);
            // The check for an empty result lets a crossing at p1 itself, at distance 0, be taken.
            // Squared distances are enough for the comparison.
            if (!farthest || squared > farthestSquared) {
                farthest = q;
                farthestSquared = squared;
            }
        }
    }
    return farthest;
}

double highestZAreaIntersection(const QLineF &line, const QVector<ListenerAreaObject *> &areas)
{
    // A result of 0 can also mean that the line crosses none of the areas.
    double highest = 0.0;
    for (const ListenerAreaObject *area : areas)
        for (const QPointF &q : lineIntersectionsWithPolyline(line, area->outline()))
            highest = std::max(highest, area->zAtPoint(q));
    return highest;
}

QRectF computeScenarioBoundingRect(const ScenarioDbManager *manager)
{
    QRectF rect;
    if (const auto *listeners = manager->part<ListenerObjectsModel>())
        for (int row = 0; row < listeners->rowCount(); ++row)
            if (const ListenerObject *object = listeners->listenerObject(row))
                rect |= object->boundingRect();
    if (const auto *devices = manager->part<DevicesModel>()) {
        for (const LoudspeakerSystemObject *system : devices->speakerSystems()) {
            const Zan::Point pos = system->pos();
            // Uniting rectangles ignores one whose width and height are both 0, so a bare position
            // would be lost; the small extent makes it count.
            rect |= QRectF(pos.x, pos.y, 0.1, 0.1);
        }
    }
    // Callers thus get a rectangle with a real extent even when neither model contributes
    // anything.
    if (rect.width() == 0.0 && rect.height() == 0.0)
        return QRectF(-10.0, -10.0, 20.0, 20.0);
    return rect;
}

} // namespace Qel::Kep
