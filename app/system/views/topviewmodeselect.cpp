/*
 * Builds up the speaker selection by clicks and by a dragged rectangle. A click counts when press
 * and release find the same highlighted system, whereas the rectangle arrives from the view's
 * picker through onRectSelected. Both ways change the one selection object of the devices model
 * and then announce it, unless it is empty.
 */
#include "app/system/views/topviewmodeselect.h"

#include "app/system/views/topviewwidget.h"

#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/speakergroupobject.h"

#include <QCursor>
#include <QPixmap>
#include <QVector3D>

#include <qwt_picker_machine.h>
#include <qwt_plot_picker.h>

namespace {

Qel::SpeakerGroupObject *selectionOf(TopViewWidget *view)
{
    return qobject_cast<Qel::SpeakerGroupObject *>(view->devicesModel()->getOrCreateSpeakerSelection());
}

void announce(TopViewWidget *view, Qel::SpeakerGroupObject *selection)
{
    if (selection && !selection->isEmpty())
        emit view->deviceSelected(selection);
}

} // namespace

TopViewModeSelect::TopViewModeSelect(TopViewWidget *view)
    : AbstractTopViewMode(view,
                          QCursor(QPixmap(QStringLiteral("://resources/mono/cursor_arrowplus_bicolor.png")), 10, 3))
{
    // The picker takes ownership of the machine and deletes it when the destructor sets another or
    // none.
    view->picker()->setStateMachine(new QwtPickerDragRectMachine);
    view->picker()->setRubberBand(QwtPicker::RectRubberBand);
}

TopViewModeSelect::~TopViewModeSelect()
{
    view->picker()->setStateMachine(nullptr);
    view->picker()->setRubberBand(QwtPicker::NoRubberBand);
}

void TopViewModeSelect::onMouseMove(QMouseEvent *event)
{
    updateHighlight(event);
}

void TopViewModeSelect::onMousePress(QMouseEvent *)
{
    // Anything but a loudspeaker system casts to null, which makes the release a no-op.
    pressedSpeaker = qobject_cast<Qel::LoudspeakerSystemObject *>(view->currentlyHighlightedObject());
}

void TopViewModeSelect::onMouseRelease(QMouseEvent *)
{
    if (!pressedSpeaker)
        return;
    auto *released = qobject_cast<Qel::LoudspeakerSystemObject *>(view->currentlyHighlightedObject());
    // pressedSpeaker is not null here, so equality also proves that released is not null.
    const bool same = released == pressedSpeaker;
    pressedSpeaker.clear();
    if (!same)
        return; // the button went up over another object or over nothing
    Qel::SpeakerGroupObject *selection = selectionOf(view);
    if (!selection)
        return;
    selection->toggleMember(released);
    // Added after the toggle, so a click on the current system itself cannot take it out.
    if (auto *current = qobject_cast<Qel::LoudspeakerSystemObject *>(view->currentObject()))
        selection->addMember(current);
    announce(view, selection);
}

void TopViewModeSelect::onRectSelected(const QRectF &rect)
{
    // Written with negations so that a NaN size is turned away too.
    if (!(rect.width() > 0) || !(rect.height() > 0))
        return; // a click without a drag
    // A release that follows the rectangle then finds nothing pressed and toggles nothing.
    pressedSpeaker.clear();
    Qel::SpeakerGroupObject *selection = selectionOf(view);
    if (!selection)
        return;
    for (Qel::LoudspeakerSystemObject *system : view->devicesModel()->speakerSystems()) {
        const Zan::Point p = system->pos();
        // Edges count as inside: with x from 1 to 3 and y from 2 to 4, a system at (3, 2) is
        // added.
        if (p.x >= rect.left() && p.x <= rect.right() && p.y >= rect.top() && p.y <= rect.bottom())
            selection->addMember(system);
    }
    announce(view, selection);
}
