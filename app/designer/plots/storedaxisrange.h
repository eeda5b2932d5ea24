#pragma once

#include <QObject>
#include <QString>

class QTimer;

namespace Qel {
class ProjectSettings;
}

// An axis range kept in the project's settings row under two keys: saved 90 ms after the last change
// (each change restarts the wait), read back on demand; reading drops a pending save.
class StoredAxisRange : public QObject
{
    Q_OBJECT

public:
    StoredAxisRange(Qel::ProjectSettings *settings, const QString &loKey, const QString &hiKey, QObject *parent);

    // Remembers the range and (re)starts the wait.
    void changed(double lo, double hi);
    // Stops a pending save; false (and nothing read) without a settings row.
    bool load(double *lo, double *hi);

    QTimer *timer() const { return m_timer; }

private:
    void save();

    Qel::ProjectSettings *m_settings;
    QString m_loKey;
    QString m_hiKey;
    QTimer *m_timer;
    double m_lo = 0;
    double m_hi = 0;
};
