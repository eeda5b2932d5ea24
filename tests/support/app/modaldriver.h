#pragma once

// Plays the user's part in a dialog that runs modally: the step is run on the active modal dialog of the
// given class every 20 ms and returns true once it is done with it (it is asked again until then).

#include <QApplication>
#include <QTimer>

#include <functional>

template <class Dialog>
class ModalDriver
{
public:
    void onDialog(std::function<bool(Dialog *)> step)
    {
        m_step = std::move(step);
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ++seen;
            if (m_step(dialog))
                m_timer.stop();
        });
        m_timer.start();
    }
    // How many times the step ran.
    int seen = 0;

private:
    QTimer m_timer;
    std::function<bool(Dialog *)> m_step;
};
