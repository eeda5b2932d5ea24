/*
 * Cuts a listener area with the side view's plane and draws the cut as height over distance along
 * that plane. updateAll() does the whole job: it intersects the extended plane line with the
 * area's outline, turns pairs of crossings into samples, gives the same samples to a border curve
 * and a colour curve, and sets pens and label. The constructor only attaches the items, so there
 * is nothing to draw or hit until updateAll() has run. The stored samples also serve contains(),
 * so picking follows the cut last computed.
 */
#include "app/system/views/listenerareasideplotitem.h"

#include "app/logging.h"
#include "app/system/views/sideviewwidget.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/scenario/areageometry.h"
#include "qel/scenario/pickdistance.h"
#include "qel/store/commonfieldkeys.h"

#include <qwt_curve_fitter.h>

#include <cmath>
#include <limits>

namespace {

constexpr double BorderZ = 20.0;
// Just above BorderZ, so the thinner colour line is painted over the border line.
constexpr double ColourZ = 20.001;
constexpr double LabelZ = 100.0;
constexpr double HitPx = 20.0;
constexpr double ReachM = 5000.0;

QPen roundPen(const QColor &colour, double width)
{
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin);
}

} // namespace

ListenerAreaSidePlotItem::ListenerAreaSidePlotItem(Qel::ListenerAreaObject *area, SideViewWidget *view)
    : ScenarioPlotItem(view)
    , area(area)
    , view(view)
    , borderCurve(QString())
    , colourCurve(QString())
    , label(PlotItemLabel::CentredInRect)
{
    borderCurve.setRenderHint(QwtPlotItem::RenderAntialiased, true);
    borderCurve.setZ(BorderZ);
    borderCurve.attach(view);
    colourCurve.setZ(ColourZ);
    colourCurve.setRenderHint(QwtPlotItem::RenderAntialiased, true);
    colourCurve.attach(view);
    label.setZ(LabelZ);
    label.attach(view);
}

ListenerAreaSidePlotItem::~ListenerAreaSidePlotItem() = default;

void ListenerAreaSidePlotItem::hideCut()
{
    // The samples go too, so that contains() does not measure against the previous cut.
    samples.clear();
    borderCurve.hide();
    colourCurve.hide();
    label.hide();
}

void ListenerAreaSidePlotItem::updateAll()
{
    // The QPointer turns null when the area is destroyed elsewhere.
    if (!area) {
        hideCut();
        return;
    }
    const QLineF plane = view->planeLine();
    const QPointF reach = ReachM * (plane.p2() - plane.p1());
    const QLineF line(plane.p1() - reach, plane.p1() + reach);
    const QPolygonF polygon = area->xyPolygon();
    QVector<QPointF> intersections = Qel::Kep::lineIntersectionsWithPolyline(line, polygon);
    if (intersections.size() < 2) {
        hideCut();
        return;
    }
    // A line through a vertex of a concave outline meets it three times: the cut runs first to last.
    if (intersections.size() == 3)
        intersections.remove(1);
    // Crossings are used in pairs, entry and exit, so an odd count of five or more cannot be split
    // into segments.
    if (intersections.size() % 2 != 0) {
        qCWarning(lcApp) << "Listener Area" << area->get(Qel::CommonField::Name) << "has" << intersections.size() << "intersecs :"
                         << intersections << "NOT IMPLEMENTED";
        hideCut();
        return;
    }
    borderCurve.show();
    colourCurve.show();
    samples = buildSamplesFromIntersections(area, intersections);
    const bool fitted = !area->hasStraightEdges();
    for (ZanGui::GappedQwtPlotCurve *curve : {&borderCurve, &colourCurve}) {
        curve->setCurveAttribute(QwtPlotCurve::Fitted, fitted);
        // A curve owns and deletes its fitter, so the two cannot share one.
        if (fitted && !curve->curveFitter())
            curve->setCurveFitter(new QwtSplineCurveFitter);
    }
    const bool marked = current || highlight;
    const QColor border = view->property(marked ? "listenerObjectActiveBorderColor" : "listenerObjectBorderColor")
                              .value<QColor>();
    borderCurve.setGappedSamples(samples);
    colourCurve.setGappedSamples(samples);
    // Both widths grow by 2 when marked, which keeps 1 pixel of border visible on each side: (3 -
    // 1) / 2 or (5 - 3) / 2.
    borderCurve.setPen(roundPen(border, marked ? 5 : 3));
    colourCurve.setPen(roundPen(area->colour(), marked ? 3 : 1));
    label.setVisible(highlight);
    if (highlight) {
        // Needs the new samples in the border curve, as the label is centred in their bounds.
        label.rect = borderCurve.boundingRect();
        label.setNamedText(area->get(Qel::CommonField::Name));
    }
}

QVector<QPointF> ListenerAreaSidePlotItem::buildSamplesFromIntersections(const Qel::ListenerAreaObject *area,
                                                                         const QVector<QPointF> &intersections) const
{
    const QLineF plane = view->planeLine();
    const QPointF direction = plane.p2() - plane.p1();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QVector<QPointF> result;
    for (int k = 0; k + 1 < intersections.size(); k += 2) {
        const QPointF a = intersections[k];
        const QPointF b = intersections[k + 1];
        QVector<QPointF> points{a, b};
        if (!area->hasStraightEdges()) {
            // Curved edges: points at most 0.5 m apart for the spline.
            int m = int(std::ceil(2.0 * QLineF(a, b).length()));
            // Keeps both end points and m - 1 above zero: 0.3 m gives ceil(0.6) = 1, raised to 2.
            if (m < 3)
                m = 2;
            points.clear();
            for (int j = 0; j < m; ++j)
                points.append(a + double(j) / (m - 1) * (b - a));
        }
        // The NaN point breaks the curve, so that no line joins two segments across ground outside
        // the area.
        result.append(QPointF(nan, nan));
        for (const QPointF &q : points) {
            const QPointF v = q - plane.p1();
            const double along = QPointF::dotProduct(v, direction);
            const double length = std::hypot(v.x(), v.y());
            // The projection gives only the sign, the distance from p1 the size, so the plane
            // line's length does not matter: with p1 (0, 0), p2 (2, 0) and q (-3, 0), along is -6
            // and d is -3.
            const double d = along > 0.0 ? length : along < 0.0 ? -length : 0.0;
            result.append(QPointF(d, area->zAtPoint(q)));
        }
    }
    return result;
}

bool ListenerAreaSidePlotItem::contains(const QPointF &pos) const
{
    const QwtScaleMap xMap = canvasMapX();
    if (xMap.sDist() == 0.0)
        return false;
    // Converts the distance by the x scale alone, which presumes an equal scale in height. At 800
    // pixels for 40 m, 20 pixels per metre, a hit lies within 1 m.
    const double pixelsPerMetre = xMap.pDist() / xMap.sDist();
    return Qel::Kep::distanceFromPolyline(pos, samples) * pixelsPerMetre < HitPx;
}

double ListenerAreaSidePlotItem::z() const
{
    return borderCurve.z();
}

QList<QAction *> ListenerAreaSidePlotItem::actions()
{
    return area ? area->actions() : QList<QAction *>();
}

Qel::AbstractPersistentObject *ListenerAreaSidePlotItem::object() const
{
    return area.data();
}
