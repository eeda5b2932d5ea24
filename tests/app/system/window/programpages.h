#pragma once

// A widget of the program's windows brought into sight as a user brings it: the tab, stack or tool-box
// page it lies on made current, its window shown.

#include <QCoreApplication>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBox>
#include <QWidget>

inline void reveal(QWidget *widget)
{
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        const auto pick = [widget](auto *pages) {
            for (int i = 0; i < pages->count(); ++i)
                if (pages->widget(i) == widget || pages->widget(i)->isAncestorOf(widget))
                    pages->setCurrentIndex(i);
        };
        if (auto *tabs = qobject_cast<QTabWidget *>(up))
            pick(tabs);
        else if (auto *stack = qobject_cast<QStackedWidget *>(up))
            pick(stack);
        else if (auto *box = qobject_cast<QToolBox *>(up))
            pick(box);
        if (up->isWindow())
            up->show();
    }
    QCoreApplication::processEvents();
}
