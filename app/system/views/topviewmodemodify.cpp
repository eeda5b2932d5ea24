/*
 * Lets the mouse reshape or turn scenario objects by their handles. While no mover exists, a mouse
 * move picks the handle under the pointer and remembers its item weakly; a press builds a mover
 * suited to the type of that item's object. Further moves then feed the mover, and release or
 * Escape ends it with finish or cancel. A mover whose object has died is dropped before the others
 * are called on it.
 */
#include "app/system/views/topviewmodemodify.h"

#include "app/system/kit/scenarioplotitem.h"
#include "app/system/views/handlemover.h"
#include "app/system/views/listenerpositionrotator.h"
#include "app/system/views/speakerrotator.h"
#include "app/system/views/topviewwidget.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/loudspeakersystemobject.h"

#include <QCursor>
#include <QPixmap>

TopViewModeModify::TopViewModeModify(TopViewWidget *view)
    : AbstractTopViewMode(view, QCursor(QPixmap(QStringLiteral("://resources/mono/cursor_modify32_bicolor.png")), 4, 4))
{
    for (const auto &item : view->scenarioItems())
        item->setHandlesShown(true);
    view->setCurrentHighlightItem(nullptr);
    view->replot();
}

TopViewModeModify::~TopViewModeModify()
{
    if (const auto item = handleItem.lock())
        item->setCurrentHandleId(-1);
    for (const auto &item : view->scenarioItems())
        item->setHandlesShown(false);
    view->replot();
}

bool TopViewModeModify::isInAction() const
{
    return mover && mover->isAlive();
}

void TopViewModeModify::dropDeadMover()
{
    if (mover && !mover->isAlive())
        mover.reset();
}

void TopViewModeModify::chooseHandleAt(const QPointF &p)
{
    std::shared_ptr<ScenarioPlotItem> best;
    // A miss must report a priority of -1 or less to leave best empty. The strict comparison below
    // lets the first item win a tie, in the order of scenarioItems: speakers, then positions, then
    // areas.
    int bestPriority = -1;
    int bestId = -1;
    for (const auto &item : view->scenarioItems()) {
        const auto [id, priority] = item->handleIdAtPosition(p);
        if (priority > bestPriority) {
            best = item;
            bestId = id;
            bestPriority = priority;
        }
    }
    const auto previous = handleItem.lock();
    handleItem = best;
    if (best)
        best->setCurrentHandleId(bestId);
    // Skipped while the pointer stays on one item, as it would wipe the id set just above.
    if (previous && previous != best)
        previous->setCurrentHandleId(-1);
}

void TopViewModeModify::onMouseMove(QMouseEvent *event)
{
    dropDeadMover();
    const QPointF p = plotPoint(event);
    if (mover)
        mover->moveTo(p);
    else
        chooseHandleAt(p);
}

void TopViewModeModify::onMousePress(QMouseEvent *event)
{
    const auto item = handleItem.lock();
    if (!item)
        return;
    // The id is asked for again at the press position, since handleItem remembers the item without
    // its handle.
    const int id = item->handleIdAtPosition(plotPoint(event)).first;
    if (id == -1)
        return;
    QObject *object = item->object();
    mover.reset();
    if (auto *area = qobject_cast<Qel::ListenerAreaObject *>(object))
        mover = std::make_unique<HandleMover>(area, id);
    else if (auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(object))
        mover = std::make_unique<SpeakerRotator>(system);
    else if (auto *position = qobject_cast<Qel::ListenerPosition *>(object))
        mover = std::make_unique<ListenerPositionRotator>(position);
}

void TopViewModeModify::onMouseRelease(QMouseEvent *)
{
    dropDeadMover();
    if (mover)
        mover->finish();
    mover.reset();
}

void TopViewModeModify::onEscape()
{
    dropDeadMover();
    if (mover)
        mover->cancel();
    mover.reset();
}
