/*
 * Keeps the level shown for a position in step with the simulation without blocking the caller. A
 * trigger, which is a rebuilt audio system or a write to a position key, discards the level and
 * starts a short timer. When the timer fires, the level source is asked for a future, and the
 * watcher's finished signal stores the first band's value and announces the change. A new trigger
 * cancels whatever is still running.
 */
#include "qel/listeners/listenerposition.h"

#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenericons.h"
#include "qel/listeners/listenerlevelsource.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/positiongeometry.h"
#include "qel/logging.h"
#include "qel/stylehooks.h"

#include <QTimer>

#include <limits>

namespace Qel {

namespace {

int delayMs = 10;

} // namespace

ListenerPosition::ListenerPosition(ListenerObjectsModel *model, const QSqlRecord &record)
    : ListenerObject(model, record)
    , m_levelTimer(new QTimer(this))
{
    // Single shot plus restart merges bursts: triggers 3 ms apart during a drag keep pushing the
    // 10 ms deadline back, and one computation follows the last of them.
    m_levelTimer->setSingleShot(true);
    m_levelTimer->setInterval(delayMs);
    connect(m_levelTimer, &QTimer::timeout, this, &ListenerPosition::actuallyUpdateSpl);
    setIconColour(colour());
    connectLevelSource();
}

ListenerPosition::~ListenerPosition()
{
    // Cancelling does not wait for the computation; it only tells it that nobody needs the result
    // any more.
    if (m_levelWatcher)
        m_levelWatcher->cancel();
}

QFutureWatcher<QVector<QPointF>> *ListenerPosition::levelWatcher()
{
    if (!m_levelWatcher) {
        m_levelWatcher = new QFutureWatcher<QVector<QPointF>>(this);
        connect(m_levelWatcher, &QFutureWatcherBase::finished, this, &ListenerPosition::onSplWatcherFinished);
    }
    return m_levelWatcher;
}

int ListenerPosition::levelDelayMs()
{
    return delayMs;
}

void ListenerPosition::setLevelDelayMs(int ms)
{
    delayMs = ms;
}

double ListenerPosition::dirPhi_deg() const
{
    return float(get(ListenerField::DirPhi));
}

QLineF ListenerPosition::aimLine(double length) const
{
    return positionAimLine(float(get(ListenerField::PosX)), float(get(ListenerField::PosY)),
                           float(get(ListenerField::DirPhi)), length);
}

void ListenerPosition::setIconColour(const QColor &fill)
{
    m_icon = listenerObjectIcon(positionPinPixmap, fill, styleHooks().listenerObjectBorder(),
                                styleHooks().listenerObjectBorderActive());
}

void ListenerPosition::connectLevelSource()
{
    // The old connection goes first, even when no new source follows. Otherwise a second call
    // would leave the former source triggering updates, or trigger each one twice.
    disconnect(m_sourceConnection);
    ListenerLevelSource *source = listenerModel()->simulation();
    QObject *notifier = source ? source->audioSystemNotifier() : nullptr;
    if (!notifier)
        return;
    // The notifier is known only as a QObject, so the signal is matched by its text at run time. A
    // misspelt or absent signal still compiles and shows up only as the invalid connection tested
    // next.
    m_sourceConnection = connect(notifier, SIGNAL(audioSystemChanged()), this, SLOT(triggerSplUpdate()));
    if (!m_sourceConnection)
        qCWarning(lcListeners) << "The level source's notifier has no signal audioSystemChanged()";
}

WeightedSamples ListenerPosition::weightedPositionSamples(double) const
{
    return {{pos(), 1.0}};
}

QVector<QSqlRecord> ListenerPosition::geometryRecords() const
{
    return {};
}

QRectF ListenerPosition::boundingRect() const
{
    return positionBoundingRect(float(get(ListenerField::PosX)), float(get(ListenerField::PosY)));
}

QIcon ListenerPosition::icon() const
{
    return m_icon;
}

QVariant ListenerPosition::getCalculated(const QString &name) const
{
    // The lowest double stands for "no level yet", so readers of this value must treat it as a
    // marker and not as a very quiet level.
    if (name == QLatin1String(CalcField::SplTotal.column()))
        return m_level ? *m_level : std::numeric_limits<double>::lowest();
    return ListenerObject::getCalculated(name);
}

void ListenerPosition::prepareSetting(const QString &key, const QVariant &value)
{
    if (key == QLatin1String("colour"))
        setIconColour(QColor(value.toString()));
}

void ListenerPosition::finishSetting(const QString &key, const QVariant &)
{
    if (key.startsWith(QLatin1String("pos_")))
        triggerSplUpdate();
}

void ListenerPosition::triggerSplUpdate()
{
    // The level is dropped before the wait, so no view shows a value belonging to the previous
    // place or system while the new one is pending.
    dropLevel();
    if (m_levelWatcher)
        m_levelWatcher->cancel();
    m_levelTimer->start();
}

void ListenerPosition::actuallyUpdateSpl()
{
    ListenerLevelSource *source = listenerModel()->simulation();
    // The source may have been unset since the timer started; no computation begins then.
    if (!source)
        return;
    levelWatcher()->setFuture(source->computeFrequencyResponseForBands(pos(), Zan::Din::Broadband));
}

void ListenerPosition::onSplWatcherFinished()
{
    const QFuture<QVector<QPointF>> future = m_levelWatcher->future();
    // The finished signal also arrives for a cancelled future, and result() may be called only
    // when a result exists.
    if (future.isCanceled() || future.resultCount() == 0) {
        m_level.reset();
    } else {
        const QVector<QPointF> bands = future.result();
        if (bands.isEmpty())
            m_level.reset();
        else
            m_level = bands.first().y();
    }
    emit somethingChanged(CalcField::SplTotal);
}

void ListenerPosition::dropLevel()
{
    // Only the first trigger of a burst finds a level to drop, so the change is announced once and
    // not on every mouse move.
    if (!m_level)
        return;
    m_level.reset();
    emit somethingChanged(CalcField::SplTotal);
}

} // namespace Qel
