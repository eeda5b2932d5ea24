/*
 * Keeps a push button in step with an action: the action's change signal copies its state to the
 * button, and a click on the button triggers the action. Both connections are made in setAction,
 * which first drops those of the previous action.
 */
#include "zangui/widgets/actionpushbutton.h"

#include <QAction>

namespace ZanGui {

ActionPushButton::ActionPushButton(QAction *action, const QIcon &icon, QWidget *parent)
    : ActionPushButton(icon, parent)
{
    setAction(action);
}

ActionPushButton::ActionPushButton(const QIcon &icon, QWidget *parent) : QPushButton(parent)
{
    setIcon(icon);
}

void ActionPushButton::setAction(QAction *action)
{
    // Without this, setting the same action twice would trigger it twice per click.
    if (m_action) {
        disconnect(m_action, nullptr, this, nullptr);
        disconnect(this, nullptr, m_action, nullptr);
    }
    m_action = action;
    if (!action)
        return;
    copyActionState();
    connect(this, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, this, &ActionPushButton::copyActionState);
}

void ActionPushButton::copyActionState()
{
    if (!m_action)
        return;
    setText(m_action->text());
    setStatusTip(m_action->statusTip());
    setToolTip(m_action->toolTip());
    setEnabled(m_action->isEnabled());
    // Checkable goes first, as Qt ignores setChecked(true) on a button that is not checkable.
    setCheckable(m_action->isCheckable());
    setChecked(m_action->isChecked());
}

} // namespace ZanGui
