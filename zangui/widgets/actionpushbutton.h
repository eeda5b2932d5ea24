#pragma once

#include <QAction>
#include <QPointer>
#include <QPushButton>

namespace ZanGui {

// A push button that mirrors an action's text, tips and state and triggers it; the icon stays its own.
class ActionPushButton : public QPushButton
{
    Q_OBJECT
public:
    ActionPushButton(QAction *action, const QIcon &icon, QWidget *parent = nullptr);
    explicit ActionPushButton(const QIcon &icon, QWidget *parent = nullptr);

    QAction *action() const { return m_action; }
    void setAction(QAction *action);

private:
    void copyActionState();

    QPointer<QAction> m_action;
};

} // namespace ZanGui
