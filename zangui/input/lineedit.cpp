/*
 * Turns Escape, and focus loss with unacceptable input, into editingCancelled.
 */
#include "zangui/input/lineedit.h"

#include <QKeyEvent>

namespace ZanGui {

void LineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Comes before the focus leaves, so a receiver that restores valid text keeps
        // focusOutEvent from signalling again.
        emit editingCancelled();
        clearFocus();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LineEdit::focusOutEvent(QFocusEvent *event)
{
    if (!hasAcceptableInput())
        emit editingCancelled();
    QLineEdit::focusOutEvent(event);
}

} // namespace ZanGui
