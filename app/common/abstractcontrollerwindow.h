#pragma once

#include <QMainWindow>

// The base of every per-device controller window. Its users switch delete-on-close off, so closing only
// hides the window; windowClosed tells them it happened.
class AbstractControllerWindow : public QMainWindow
{
    Q_OBJECT

public:
    using QMainWindow::QMainWindow;

signals:
    // After the close was accepted.
    void windowClosed();

protected:
    void closeEvent(QCloseEvent *event) override;
};
