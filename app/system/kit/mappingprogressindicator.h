#pragma once

#include "zangui/widgets/plotcontrol.h"

#include <QVector>

#include <memory>

class QFutureWatcherBase;
class QProgressBar;
class QTimer;

// A small progress bar in the upper right corner of a plot, shown while any registered computation runs:
// the mean progress of all registered watchers, each counting equally. Watchers are not owned; a
// destroyed one leaves the list by itself.
class MappingProgressIndicator : public ZanGui::PlotControl
{
    Q_OBJECT

public:
    explicit MappingProgressIndicator(QWidget *parent);
    ~MappingProgressIndicator() override;

    // A watcher added twice counts twice.
    void addWatcher(QFutureWatcherBase *watcher);
    void updateProgress();
    void updateVisibility();
    // Forgets every watcher; what is shown stays.
    void clearWatchers();

    // 0 to 100; 0 without watchers.
    int meanProgress() const;
    // Shown only once a computation has run this long (0, the default: at once), so that one ready
    // within a frame or two costs no show, layout and paint of the bar.
    void setShowDelayMs(int delayMs);
    // Two frames at 60 Hz: a map that follows a move within them shows no bar.
    static constexpr int TwoFramesMs = 33;

private:
    void forget(QFutureWatcherBase *watcher);
    bool anyRunning() const;

    QProgressBar *m_progressBar;
    QTimer *m_showTimer;
    QTimer *m_frameTimer;
    QVector<QFutureWatcherBase *> m_watchers;
};
