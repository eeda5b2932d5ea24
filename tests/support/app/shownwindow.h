#pragma once

// The application's visible top-level window of a class (a dialog or window the program opened), null
// while there is none.

#include <QApplication>
#include <QWidget>

template <class Window>
Window *shownWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *shown = qobject_cast<Window *>(window); shown && shown->isVisible())
            return shown;
    return nullptr;
}
