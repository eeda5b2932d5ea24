/*
 * Lets QMainWindow handle the close first, then reports it through windowClosed.
 */
#include "app/common/abstractcontrollerwindow.h"

#include <QCloseEvent>

void AbstractControllerWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    emit windowClosed();
}
