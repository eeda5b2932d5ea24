#pragma once

#include <QTest>
#include <QWidget>

// A double click as the mouse gives it: press, release, double click, release. QTest::mouseDClick sends
// the double-click event alone, and with no release after it the application holds the button down for
// the rest of the process, so every later test's mouse moves arrive as drags.
inline void doubleClickAt(QWidget *widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(widget, button, {}, pos);
    QTest::mouseDClick(widget, button, {}, pos);
    QTest::mouseRelease(widget, button, {}, pos);
}
