#pragma once

#include "qel/store/uimode.h"

#include <QObject>
#include <QPointer>
#include <QVector>

#include <functional>

class QKeyEvent;
class QwtPlot;

// The interaction modes a view takes while a key is held over it, whichever widget of its window has the
// focus: the keys reach the view through its window, followed when the view moves into another one.
// Escape goes to the mode; releasing a mode key or Escape returns to Default, never mid-gesture. A window
// that loses the focus or hides while a key is down (Alt+F4 over the view) never hears it go up: the mode
// the key held ends then, and one chosen otherwise stays. Each view names its own keys.
class ViewModeKeys : public QObject
{
    Q_OBJECT

public:
    struct Binding
    {
        int key;
        Qel::Kep::UiMode mode;
    };
    // What the keys drive in the view.
    struct Modes
    {
        std::function<Qel::Kep::UiMode()> current;
        std::function<bool()> isInAction;
        std::function<void(Qel::Kep::UiMode)> set;
        // Drops the gesture under way.
        std::function<void()> escape;
    };

    ViewModeKeys(QwtPlot *view, QVector<Binding> bindings, Modes modes);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow();
    bool handleKey(const QKeyEvent *event);
    bool isModeKey(int key) const;
    // Back to the default mode when a held mode key set the current one.
    void releaseHeldMode();

    QwtPlot *m_view;
    QVector<Binding> m_bindings;
    Modes m_modes;
    QPointer<QWidget> m_window;
    bool m_heldByKey = false;
};
