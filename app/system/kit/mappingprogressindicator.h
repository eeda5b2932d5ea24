#pragma once

#include "zangui/widgets/plotcontrol.h"

#include <QVector>

#include <memory>

class QFutureWatcherBase;
class QProgressBar;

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

private:
    void forget(QFutureWatcherBase *watcher);

    QProgressBar *m_progressBar;
    QVector<QFutureWatcherBase *> m_watchers;
};
