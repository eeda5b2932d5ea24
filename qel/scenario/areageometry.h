#pragma once

// Listener areas cut by lines, the systems aimed at an area and the extent of a scenario: what the
// side views, the beam-steering area plot and the auto splay ask of the plan geometry. Outlines are
// the areas' closed xyPolygon: edges run between consecutive points and nothing wraps around; a
// crossing counts when it lies on both the edge and the line.

#include "zan/common/linesegment.h"

#include <QVector>

#include <functional>
#include <optional>
#include <vector>

class QLineF;
class QPointF;
class QPolygonF;
class QRectF;

namespace Qel {
class DevicesModel;
class ListenerAreaObject;
class ListenerObjectsModel;
class LoudspeakerSystemObject;
class ScenarioDbManager;
} // namespace Qel

namespace Qel::Kep {

// The crossings of the line with the polyline's edges, in order along the line from p1 towards p2.
// A crossing at an edge's start point is left to the edge that ends there, so a vertex counts once.
QVector<QPointF> lineIntersectionsWithPolyline(const QLineF &line, const QVector<QPointF> &polyline);

// The outline cut along the line, extended backwards by its own length so that a line starting inside
// still finds the crossing behind it: pairs of crossings become segments with the heights zAt gives.
// Three crossings give one segment from the first to the last; another odd count is logged and gives
// none.
std::vector<Zan::LineSegment> outlineToLineSegments(const QVector<QPointF> &outline,
                                                    const std::function<double(const QPointF &)> &zAt,
                                                    const QLineF &line);

// outlineToLineSegments over the area's outline and heights; a null area gives nothing.
std::vector<Zan::LineSegment> listenerAreaObjectToLineSegments(const ListenerAreaObject *area, const QLineF &line);

// The model's areas, in its order, of which an outline edge crosses the line.
QVector<ListenerAreaObject *> findAreasCrossedByLine(const QLineF &line, const ListenerObjectsModel *model);

// The model's loudspeaker systems, in its order, whose 5000 m aim line crosses an edge of the area.
QVector<LoudspeakerSystemObject *> findSpeakersDirectedAtArea(const DevicesModel *devices,
                                                              const ListenerAreaObject *area);

// Of the line's crossings with the areas' outlines, the one farthest from p1 (the first of equals);
// nothing without a crossing.
std::optional<QPointF> farthestIntersectionPoint(const QLineF &line, const QVector<ListenerAreaObject *> &areas);

// The greatest height of an area at its crossings with the line, never below 0.
double highestZAreaIntersection(const QLineF &line, const QVector<ListenerAreaObject *> &areas);

// Every listener object's bounding rectangle and a 0.1 m square at each loudspeaker system's plan
// position; (-10, -10, 20, 20) for a scenario with nothing in it.
QRectF computeScenarioBoundingRect(const ScenarioDbManager *manager);

} // namespace Qel::Kep
