/*
 * Collects rapid range changes in two members and writes the last one when a single-shot timer
 * runs out.
 */
#include "app/designer/plots/storedaxisrange.h"

#include "qel/project/projectsettings.h"

#include <QTimer>

StoredAxisRange::StoredAxisRange(Qel::ProjectSettings *settings, const QString &loKey, const QString &hiKey, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_loKey(loKey)
    , m_hiKey(hiKey)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(90);
    connect(m_timer, &QTimer::timeout, this, &StoredAxisRange::save);
}

void StoredAxisRange::changed(double lo, double hi)
{
    m_lo = lo;
    m_hi = hi;
    m_timer->start();
}

bool StoredAxisRange::load(double *lo, double *hi)
{
    // Stopped before anything is read: a save still waiting would later overwrite the stored range
    // with the older one in m_lo and m_hi.
    m_timer->stop();
    if (!m_settings)
        return false;
    *lo = m_settings->get(m_loKey).toDouble();
    *hi = m_settings->get(m_hiKey).toDouble();
    return true;
}

void StoredAxisRange::save()
{
    // Without settings the change is silently forgotten.
    if (!m_settings)
        return;
    m_settings->set(m_loKey, m_lo);
    m_settings->set(m_hiKey, m_hi);
}
