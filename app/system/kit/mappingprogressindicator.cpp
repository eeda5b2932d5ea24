#include "app/system/kit/mappingprogressindicator.h"

#include <QFutureWatcherBase>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The bar shows a new value at most once a frame at 60 Hz.
constexpr int FrameMs = 16;

// A watcher's share of its computation, 0 to 1. One without a progress range (a computation that
// reports none) counts nothing while it runs and all once it has finished.
double fractionDone(const QFutureWatcherBase &watcher)
{
    const int range = watcher.progressMaximum() - watcher.progressMinimum();
    if (range <= 0)
        return watcher.isFinished() ? 1.0 : 0.0;
    return std::clamp(double(watcher.progressValue()) / range, 0.0, 1.0);
}

} // namespace

MappingProgressIndicator::MappingProgressIndicator(QWidget *parent)
    : PlotControl(TopRight, parent)
    , m_progressBar(new QProgressBar(this))
    , m_showTimer(new QTimer(this))
    , m_frameTimer(new QTimer(this))
{
    m_frameTimer->setSingleShot(true);
    m_frameTimer->setInterval(FrameMs);
    connect(m_frameTimer, &QTimer::timeout, this, [this] {
        m_progressBar->setUpdatesEnabled(true);
        refreshLook();
    });
    m_showTimer->setSingleShot(true);
    m_showTimer->setInterval(0);
    connect(m_showTimer, &QTimer::timeout, this, [this] { setVisible(anyRunning()); });
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MappingProgressIndicator"));
    setWindowTitle(tr("Form"));
    resize(279, 46);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSizeConstraint(QLayout::SetFixedSize);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setMinimumSize(150, 28);
    m_progressBar->setMaximumSize(QWIDGETSIZE_MAX, 28);
    verticalLayout->addWidget(m_progressBar);
    adjustSize();
    place();
    updateVisibility();
}

MappingProgressIndicator::~MappingProgressIndicator() = default;

void MappingProgressIndicator::addWatcher(QFutureWatcherBase *watcher)
{
    m_watchers.append(watcher);
    connect(watcher, &QObject::destroyed, this, [this, watcher] { forget(watcher); });
    connect(watcher, &QFutureWatcherBase::started, this, &MappingProgressIndicator::updateVisibility);
    connect(watcher, &QFutureWatcherBase::finished, this, &MappingProgressIndicator::updateVisibility);
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this, &MappingProgressIndicator::updateProgress);
}

void MappingProgressIndicator::forget(QFutureWatcherBase *watcher)
{
    // Every entry at once: the next step asks the remaining watchers, and a watcher listed twice is
    // already gone. Then the visibility again, so that the last running watcher does not leave the
    // indicator shown for good.
    m_watchers.removeAll(watcher);
    updateVisibility();
}

int MappingProgressIndicator::meanProgress() const
{
    if (m_watchers.isEmpty())
        return 0;
    double sum = 0.0;
    for (const QFutureWatcherBase *watcher : m_watchers)
        sum += fractionDone(*watcher);
    return int(100.0 * sum / m_watchers.size());
}

void MappingProgressIndicator::updateProgress()
{
    const int value = meanProgress();
    if (value == m_progressBar->value())
        return;
    // The bar would repaint itself at once at every step, and with it the canvas under it: its value
    // is taken now and shown with the next frame.
    if (!m_frameTimer->isActive()) {
        m_progressBar->setUpdatesEnabled(false);
        m_frameTimer->start();
    }
    m_progressBar->setValue(value);
}

bool MappingProgressIndicator::anyRunning() const
{
    return std::any_of(m_watchers.cbegin(), m_watchers.cend(),
                       [](const QFutureWatcherBase *watcher) { return watcher->isRunning(); });
}

void MappingProgressIndicator::setShowDelayMs(int delayMs)
{
    m_showTimer->setInterval(std::max(0, delayMs));
}

void MappingProgressIndicator::updateVisibility()
{
    updateProgress();
    if (!anyRunning()) {
        m_showTimer->stop();
        hide();
    } else if (isHidden() && m_showTimer->interval() == 0) {
        show();
    } else if (isHidden() && !m_showTimer->isActive()) {
        // Measured from the first start: computations that follow one another keep their time.
        m_showTimer->start();
    }
}

void MappingProgressIndicator::clearWatchers()
{
    while (!m_watchers.isEmpty())
        disconnect(m_watchers.takeLast(), nullptr, this, nullptr);
}
