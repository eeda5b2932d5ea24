/*
 * Turns mouse events on the side view into calls on the widget: one mode pans and highlights, the
 * other drags the highlighted object through a mover. Moves made with nothing in progress set the
 * highlight, and the next press in move mode acts on it. That press creates the mover, later moves
 * feed it plane points, and release or Escape ends it. While a pan or a mover runs, isInAction()
 * is true and the widget keeps its plane still.
 */
#include "app/system/views/sideviewmodes.h"

#include "app/system/kit/scenarioplotitem.h"
#include "app/system/views/sidemover.h"
#include "app/system/views/sideviewwidget.h"

#include "qel/listeners/listenerobject.h"
#include "qel/scenario/loudspeakersystemobject.h"

#include <QMouseEvent>

namespace {

QPoint viewPos(const QMouseEvent *event)
{
    return event->localPos().toPoint();
}

} // namespace

SideViewModeDefault::SideViewModeDefault(SideViewWidget *view)
    : AbstractSideViewMode(view, view->defaultCursor())
{
}

SideViewModeDefault::~SideViewModeDefault() = default;

void SideViewModeDefault::onMousePress(QMouseEvent *event)
{
    view->startPan(viewPos(event));
}

void SideViewModeDefault::onMouseMove(QMouseEvent *event)
{
    if (view->isPanning()) {
        view->panTo(viewPos(event));
        return;
    }
    view->updateHighlightAt(viewPos(event));
    setCanvasCursor(view->currentlyHighlightedObject() ? QCursor(Qt::ArrowCursor) : view->defaultCursor());
}

void SideViewModeDefault::onMouseRelease(QMouseEvent *)
{
    view->endPan();
}

bool SideViewModeDefault::isInAction() const
{
    return view->isPanning();
}

SideViewModeMove::SideViewModeMove(SideViewWidget *view)
    : AbstractSideViewMode(view, QCursor(Qt::OpenHandCursor))
{
}

SideViewModeMove::~SideViewModeMove() = default;

void SideViewModeMove::onMousePress(QMouseEvent *event)
{
    QObject *object = view->currentlyHighlightedObject();
    if (!object)
        return;
    // The movers are built with a scenario point, while moveTo() takes plane points, so only the
    // grab is converted to 3D.
    const QVector3D grab = view->transformTo3D(view->plotPoint(viewPos(event)));
    setCanvasCursor(QCursor(Qt::ClosedHandCursor));
    if (auto *listener = qobject_cast<Qel::ListenerObject *>(object))
        mover = std::make_unique<ListenerObjectSideMover>(view, listener, grab);
    else if (auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(object))
        mover = std::make_unique<SpeakerSideMover>(view, system, grab);
    else
        mover.reset();
}

void SideViewModeMove::onMouseMove(QMouseEvent *event)
{
    const QPointF p = view->plotPoint(viewPos(event));
    // A mover whose object went is dropped without finish or cancel.
    if (mover && !mover->isAlive())
        mover.reset();
    if (mover)
        mover->moveTo(p);
    else
        view->setCurrentHighlightItem(view->findItemAtPosition(p));
}

void SideViewModeMove::onMouseRelease(QMouseEvent *)
{
    setCanvasCursor(QCursor(Qt::OpenHandCursor));
    if (!mover)
        return;
    if (mover->isAlive())
        mover->finish();
    // The mover has to go before the check: while it exists isInAction() is true, and
    // checkForPerspectiveChange() would return without moving the plane to the dropped object.
    mover.reset();
    view->checkForPerspectiveChange();
}

void SideViewModeMove::onEscape()
{
    setCanvasCursor(QCursor(Qt::OpenHandCursor));
    if (!mover)
        return;
    if (mover->isAlive())
        mover->cancel();
    mover.reset();
}
