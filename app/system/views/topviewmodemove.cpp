/*
 * Drags the highlighted object across the plan, with the cursor showing an open hand when idle and
 * a closed one while dragging. A press builds the mover for the highlighted object, moves feed it
 * plot positions, and release or Escape finishes or cancels it.
 */
#include "app/system/views/topviewmodemove.h"

#include "app/system/views/listenerobjectmover.h"
#include "app/system/views/speakermover.h"
#include "app/system/views/topviewwidget.h"

#include "qel/listeners/listenerobject.h"
#include "qel/scenario/loudspeakersystemobject.h"

#include <QCursor>
#include <QMouseEvent>

TopViewModeMove::TopViewModeMove(TopViewWidget *view)
    : AbstractTopViewMode(view, QCursor(Qt::OpenHandCursor))
{
}

TopViewModeMove::~TopViewModeMove() = default;

bool TopViewModeMove::isInAction() const
{
    return mover && mover->isAlive();
}

void TopViewModeMove::dropDeadMover()
{
    if (mover && !mover->isAlive()) {
        // A drag can end here without a release, so the open hand has to be restored as well.
        mover.reset();
        setCursor(Qt::OpenHandCursor);
    }
}

void TopViewModeMove::onMouseMove(QMouseEvent *event)
{
    dropDeadMover();
    if (mover)
        mover->moveTo(plotPoint(event));
    else
        updateHighlight(event);
}

void TopViewModeMove::onMousePress(QMouseEvent *event)
{
    QObject *object = view->currentlyHighlightedObject();
    if (!object)
        return;
    // The press position goes to the mover as its starting point.
    const QPointF p = plotPoint(event);
    mover.reset();
    if (auto *listener = qobject_cast<Qel::ListenerObject *>(object))
        mover = std::make_unique<ListenerObjectMover>(listener, p);
    else if (auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(object))
        mover = std::make_unique<SpeakerMover>(system, p);
    // An object of another type leaves mover empty, and the hand stays open.
    if (mover)
        setCursor(Qt::ClosedHandCursor);
}

void TopViewModeMove::onMouseRelease(QMouseEvent *)
{
    setCursor(Qt::OpenHandCursor);
    dropDeadMover();
    if (mover)
        mover->finish();
    mover.reset();
}

void TopViewModeMove::onEscape()
{
    setCursor(Qt::OpenHandCursor);
    dropDeadMover();
    if (mover)
        mover->cancel();
    mover.reset();
}
