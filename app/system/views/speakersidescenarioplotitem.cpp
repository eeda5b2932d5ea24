/*
 * Keeps one system's drawing and label in step with the side view. updateStyle() is the centre: it
 * derives fading, position and projection from the view's plane, hands them to the drawing,
 * rebuilds it and then places the label on the result. It has to run again when the system, the
 * plane, the highlight or the current state changes, since painting uses the values stored last.
 */
#include "app/system/views/speakersidescenarioplotitem.h"

#include "app/system/views/planefading.h"
#include "app/system/views/sideviewwidget.h"
#include "app/system/views/speakersideplotitem.h"

#include "qel/scenario/componentprojection.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "zan/common/vector3d.h"
#include "zan/measurement/affinetransformation.h"
#include "zangui/style/globalstyleparams.h"

#include <QAction>

#include <cmath>

SpeakerSideScenarioPlotItem::SpeakerSideScenarioPlotItem(Qel::LoudspeakerSystemObject *system, SideViewWidget *view)
    : ScenarioPlotItem(view)
    , drawing(std::make_unique<SpeakerSidePlotItem>(system))
    , label(PlotItemLabel::AboveRect)
    , view(view)
    , system(system)
    , separatorAction(new QAction)
    , moveToPlaneAction(new QAction(SideViewWidget::tr("Move to current plane")))
{
    separatorAction->setSeparator(true);
    // Above the drawing's 50, so the text is painted over the outlines.
    label.setZ(100.0);
    drawing->attach(view);
    label.attach(view);
    // Each rebuild of the drawing replots the view, so updateStyle() calls replot() itself only
    // where it returns before the rebuild.
    QObject::connect(drawing.get(), &SpeakerSidePlotItem::speakerItemChanged, view, &QwtPlot::replot);
    QObject::connect(moveToPlaneAction, &QAction::triggered, view, [this] { moveToCurrentPlane(); });
}

SpeakerSideScenarioPlotItem::~SpeakerSideScenarioPlotItem()
{
    // The action may outlive the item until the event loop deletes it.
    moveToPlaneAction->disconnect();
    // These actions have no parent, so the item must free them; it does so later because actions()
    // has handed the pointers out and a menu may still be using them.
    separatorAction->deleteLater();
    moveToPlaneAction->deleteLater();
}

void SpeakerSideScenarioPlotItem::updateStyle()
{
    if (!system)
        return;
    const QVector3D pos = Zan::toVector3D(system->pos());
    const double opacity = planeOpacity(pos, view->planeLine());
    if (opacity <= 0.0) {
        drawing->hide();
        label.hide();
        view->replot();
        return;
    }
    drawing->show();
    // The view's projection is turned by the system's direction so that the drawing can work in
    // the system's own axes. The angle goes in as radians: 90 degrees becomes about 1.571.
    const double phi = system->dirPhi_deg() * M_PI / 180.0;
    const Qel::Projection projection =
        Qel::Kep::rotateProjection(view->projection(), Zan::AffineTransformation(0.0, phi, 0.0, Zan::Point(), false));
    // Position and projection are read only while the drawing is rebuilt, so updateItems() has to
    // come after these setters.
    drawing->setPosition(view->transformFrom3D(pos));
    drawing->setProjection(projection);
    drawing->setOpacity(opacity);
    const bool marked = highlight || current;
    drawing->setPen(QPen(view->property(marked ? "speakerEdgeColor" : "speakerEdgeInactiveColor").value<QColor>()));
    // At full strength: the view shows the aim lines of the current system only, and the faint pen of the
    // top view's many lines would not stand out from the canvas.
    drawing->setAimLinePen(
        ZanGui::GlobalStyleParams::aimLinePen(view->property("aimLineBaseColor").value<QColor>(), true));
    drawing->setAimLinesVisible(current);
    drawing->updateItems();
    label.setVisible(highlight);
    if (highlight) {
        // The rectangle belongs to the new placement only once updateItems() has run.
        label.rect = drawing->boundingRect();
        updateLabelText();
    }
}

void SpeakerSideScenarioPlotItem::updateLabelText()
{
    if (!system)
        return;
    label.setNamedText(system->name(), {positionLine(Zan::toVector3D(system->pos()))});
}

// The foot of the system on the plane line; the height stays.
void SpeakerSideScenarioPlotItem::moveToCurrentPlane()
{
    if (!system)
        return;
    // The way to plane coordinates and back drops the sideways offset: with the plane line along
    // the x axis, a system at (12, 3, 5) gives (12, 0, 5). Both values are taken before the first
    // write, as that write may already shift the plane.
    const QVector3D q = view->transformTo3D(view->transformFrom3D(Zan::toVector3D(system->pos())));
    system->set(Qel::LsField::PosX, q.x());
    // Handlers of the first write could have deleted the system, hence the second test.
    if (system)
        system->set(Qel::LsField::PosY, q.y());
}

bool SpeakerSideScenarioPlotItem::contains(const QPointF &pos) const
{
    // A system that has faded out keeps its last rectangle, so visibility is tested too or it
    // could still be hit.
    return drawing->isVisible() && drawing->boundingRect().contains(pos);
}

double SpeakerSideScenarioPlotItem::z() const
{
    return drawing->z();
}

QList<QAction *> SpeakerSideScenarioPlotItem::actions()
{
    if (!system)
        return {};
    QList<QAction *> list = system->actions().toList();
    return list << separatorAction << moveToPlaneAction;
}

Qel::AbstractPersistentObject *SpeakerSideScenarioPlotItem::object() const
{
    return system.data();
}
