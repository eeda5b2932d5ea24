/*
 * Keeps a set of Qwt plot items in step with one loudspeaker system. The constructor styles and
 * attaches them; update() then places them by the start of the system's aim line, a point that
 * contains() and position() later read back from the icon's marker. Smaller updates redo one part
 * when the group, the handle or a component changes. The system is held by a guarded pointer that
 * is checked before use, so the item may outlive it. update() leaves the replot to its caller,
 * while handle and component changes replot themselves.
 */
#include "app/system/views/loudspeakerplotitem.h"

#include "app/logging.h"
#include "app/system/views/geomgraphicsitem.h"

#include "qel/scenario/componentprojection.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/pickdistance.h"
#include "qel/scenario/systemplacement.h"
#include "qel/speakers/systemcomponentgeometry.h"
#include "zan/common/vector3d.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QPixmap>

#include <qwt_plot.h>
#include <qwt_symbol.h>

#include <cmath>

namespace {

// The drawn line and the hit test of its handle share this length, so the handle is found where
// the line is seen.
constexpr double AimLineLengthM = 5000.0;
// Design pixels, grown with the program's scale.
constexpr int HandleHitPx = 20;
// Outlines lie under the icon and the ring above it; the aim line shares the icon's level.
constexpr double MarkerZ = 30.0;
constexpr double RingZ = 30.1;
constexpr double GeometryZ = 29.9;
constexpr int IconPx = 32;
constexpr int RingPx = 45;

} // namespace

LoudspeakerPlotItem::LoudspeakerPlotItem(Qel::LoudspeakerSystemObject *system, QwtPlot *plot)
    : ScenarioPlotItem(plot)
    , projection(QVector3D(1, 0, 0), QVector3D(0, 1, 0))
    , aimCurve(QString())
    , label(PlotItemLabel::AboveSymbol)
    , system(system)
{
    speakerMarker.setZ(MarkerZ);
    groupMarker.setZ(RingZ);
    groupMarker.setRenderHint(QwtPlotItem::RenderAntialiased, true);
    aimCurve.setZ(MarkerZ);
    aimCurve.setRenderHint(QwtPlotItem::RenderAntialiased, true);
    // Connected by member pointer, which needs no Q_OBJECT in this class; the connection ends with
    // whichever of the two objects goes first.
    connect(system, &Qel::RiggableDeviceObject::somethingChangedOnComponent, this,
            &LoudspeakerPlotItem::onLsComponentChanged);
    updateMarkerSymbol();
    updateGroupMarkerStyle();
    groupMarker.setVisible(inActiveGroup);
    updateHandleSymbol();
    // Attached before the icon: items of equal z are drawn in the order they were attached, so the
    // icon covers the start of the line.
    aimCurve.attach(plot);
    speakerMarker.attach(plot);
    groupMarker.attach(plot);
    label.attach(plot);
}

LoudspeakerPlotItem::~LoudspeakerPlotItem() = default;

void LoudspeakerPlotItem::update()
{
    updateMarkerSymbol();
    updateGeomItems();
    // For a deleted system the outlines are gone by now; the icon, ring and line stay where they
    // were.
    if (!system)
        return;
    const QLineF aim = system->aimLine(AimLineLengthM);
    speakerMarker.setValue(aim.p1());
    groupMarker.setValue(aim.p1());
    aimCurve.setSamples(QVector<QPointF>{aim.p1(), aim.p2()});
    updateLabelText();
    label.anchor = aim.p1();
}

void LoudspeakerPlotItem::updateMarkerSymbol()
{
    // Set ahead of the check, so that the label can still be hidden once the system is gone.
    label.setVisible(highlight);
    if (!system)
        return;
    const QIcon::Mode mode = (highlight || current) ? QIcon::Active : QIcon::Normal;
    QTransform turn;
    turn.rotate(system->dirPhi_deg());
    // An icon drawn smaller than asked comes back at its own size: grown to the scaled size.
    const QSize size = ZanGui::Scaler().size(QSize(IconPx, IconPx));
    const QPixmap pixmap = system->icon()
                               .pixmap(size, mode, QIcon::Off)
                               .scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                               .transformed(turn, Qt::SmoothTransformation);
    auto *symbol = new QwtSymbol(QwtSymbol::Pixmap);
    symbol->setPixmap(pixmap);
    // In pixels around the marker's point, and it grows with the turn: a 32 by 32 icon at 45
    // degrees spans about 45 pixels each way.
    label.rect = symbol->boundingRect();
    // The marker owns the symbol and deletes the one before it.
    speakerMarker.setSymbol(symbol);
}

void LoudspeakerPlotItem::updateGroupMarkerStyle()
{
    const QPen pen(QBrush(plot->property("groupMarkerColor").value<QColor>()), 2, Qt::SolidLine, Qt::SquareCap,
                   Qt::BevelJoin);
    // The ring lies above the icon, so its fill has to be transparent.
    groupMarker.setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(Qt::transparent), pen, ZanGui::Scaler().size(QSize(RingPx, RingPx))));
}

void LoudspeakerPlotItem::updateGroupMarker()
{
    groupMarker.setVisible(inActiveGroup);
}

void LoudspeakerPlotItem::setInActiveGroup(bool inGroup)
{
    if (inGroup == inActiveGroup)
        return;
    inActiveGroup = inGroup;
    updateGroupMarker();
}

void LoudspeakerPlotItem::updateHandleSymbol()
{
    const QColor colour = plot->property("aimLineBaseColor").value<QColor>();
    // The edited system's aim line at full strength, as the one whose handle is under the mouse.
    aimCurve.setPen(ZanGui::GlobalStyleParams::aimLinePen(colour, current || currentHandleId == 0));
}

void LoudspeakerPlotItem::updateGeomItems()
{
    const QColor edge =
        plot->property((highlight || current) ? "speakerEdgeColor" : "speakerEdgeInactiveColor").value<QColor>();
    for (auto &item : geomItems)
        item->detach();
    geomItems.clear();
    // Checked after the clearing, so that a deleted system leaves no outlines behind.
    if (!system)
        return;
    const QVector<Zan::AffineTransformation> trafos = Qel::Kep::componentTrafos(system.data());
    const Zan::Point p = system->pos();
    // The later call applies first: a point is turned about the origin, then moved to the system's
    // position.
    QTransform base = QTransform::fromTranslate(p.x, p.y);
    // The opposite sign to the icon's turn: y grows downwards in a pixmap but upwards in a plot
    // that is not inverted, so 30 degrees goes clockwise on the screen in both.
    base.rotate(-system->dirPhi_deg());
    const int n = system->nComponents();
    if (trafos.size() < n)
        qCDebug(lcApp) << "Components without a placement are not drawn:" << n - trafos.size() << "of" << n;
    // Bounded by both counts to keep trafos[d] in range: with 6 components and 4 placements, the
    // last 2 are skipped.
    for (int d = 0; d < std::min(n, int(trafos.size())); ++d) {
        std::shared_ptr<const Qel::GeomJsonRenderer> renderer = system->component(d)->geometry().cabinet;
        if (!renderer)
            continue;
        auto item = std::make_unique<GeomGraphicsItem>(std::move(renderer), QwtText());
        // The left factor applies first: the component's own offset within the system, then the
        // system's turn and position.
        item->setTransform(Qel::Kep::translationPart(projection, trafos[d]) * base);
        item->setProjection(Qel::Kep::rotateProjection(projection, trafos[d]));
        item->setPen(QPen(edge));
        item->setZ(GeometryZ);
        item->attach(plot);
        geomItems.push_back(std::move(item));
    }
}

void LoudspeakerPlotItem::updateLabelText()
{
    if (!system)
        return;
    label.setNamedText(system->name(), {positionLine(Zan::toVector3D(system->pos()))});
}

void LoudspeakerPlotItem::onLsComponentChanged(const QString &key)
{
    // Changes under other keys leave the outlines as they are and cost no rebuild.
    static const QStringList geometryKeys{Qel::CalcField::NComponentsWoBaseframe,
                                          Qel::ComponentField::ComponentType, Qel::ComponentField::MountAngle};
    if (!geometryKeys.contains(key))
        return;
    updateGeomItems();
    plot->replot();
}

void LoudspeakerPlotItem::setHandlesShown(bool shown)
{
    // Hiding needs no work, as the aim line stays drawn either way.
    if (!shown)
        return;
    updateHandleSymbol();
    plot->replot();
}

void LoudspeakerPlotItem::setCurrentHandleId(int id)
{
    // Mouse moves that stay on the same handle cause no replot.
    if (id == currentHandleId)
        return;
    currentHandleId = id;
    updateHandleSymbol();
    plot->replot();
}

bool LoudspeakerPlotItem::contains(const QPointF &pos) const
{
    const QwtSymbol *symbol = speakerMarker.symbol();
    if (!symbol)
        return false;
    const QwtScaleMap xMap = canvasMapX();
    const QwtScaleMap yMap = canvasMapY();
    // Compared in canvas pixels, as the symbol keeps its size at every zoom; its rectangle is
    // relative to the marker's point.
    const QPointF d(xMap.transform(pos.x()) - xMap.transform(speakerMarker.xValue()),
                    yMap.transform(pos.y()) - yMap.transform(speakerMarker.yValue()));
    return QRectF(symbol->boundingRect()).contains(d);
}

std::pair<int, int> LoudspeakerPlotItem::handleIdAtPosition(const QPointF &pos) const
{
    if (!system)
        return {-1, -1};
    const QwtScaleMap xMap = canvasMapX();
    // Taken from the x axis alone, so both axes need the same scale. 800 pixels over 40 m give 20
    // per metre: a pointer 0.5 m off the line is 10 pixels away, a hit within the unscaled 20.
    const double pixelsPerMetre = std::abs(xMap.p2() - xMap.p1()) / std::abs(xMap.s2() - xMap.s1());
    const double distancePx = Qel::Kep::distanceFromLine(pos, system->aimLine(AimLineLengthM)) * pixelsPerMetre;
    return distancePx < ZanGui::Scaler().pxF(HandleHitPx) ? std::make_pair(0, 0) : std::make_pair(-1, -1);
}

double LoudspeakerPlotItem::z() const
{
    return speakerMarker.z();
}

QList<QAction *> LoudspeakerPlotItem::actions()
{
    if (!system)
        return {};
    const QVector<QAction *> list = system->actions();
    return QList<QAction *>(list.cbegin(), list.cend());
}

Qel::AbstractPersistentObject *LoudspeakerPlotItem::object() const
{
    // Null once the system has been deleted.
    return system.data();
}

QPointF LoudspeakerPlotItem::position() const
{
    return speakerMarker.value();
}
