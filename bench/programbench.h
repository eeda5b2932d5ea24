#pragma once

// What the benchmarks of the program's own windows share: the program set up as main sets it up
// (Program::setUp) on the offscreen platform in a home of its own, the machine's load, medians, the
// resident size, and the event loop run as the program runs it.

#include "app/start/program.h"

#include "quietapplication.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace ProgramBench {

inline void ensureApplication()
{
    static bool made = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        Program::prepareApplication();
        ensureQuietApplication<QApplication>();
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setDefaultFormat(QSettings::IniFormat);
        return true;
    }();
    Q_UNUSED(made)
}

// A home of its own for the program: the test-mode data folders and the settings inside it.
inline void useHome(const QString &home)
{
    qputenv("HOME", QFile::encodeName(home));
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QDir(home).filePath(QStringLiteral("settings")));
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

inline double load1()
{
    double load = 0.0;
    return getloadavg(&load, 1) == 1 ? load : -1.0;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return -1.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A size in MB from /proc/self/status: "VmHWM:" the process's peak resident size, "VmRSS:" the current one.
inline double statusMb(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(field.size())) / 1024.0;
    return 0;
}

} // namespace ProgramBench

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>

namespace ProgramBench {

// The GUI thread's deliveries: the longest one, and when the last long one ended. A delivery ends with
// the next one or when the loop goes to sleep; a nested delivery ends the one it is nested in.
class BusyWatch : public QObject
{
public:
    explicit BusyWatch(double longMs = 10.0)
        : m_longMs(longMs)
    {
        m_clock.start();
        qApp->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] { close(); });
    }
    ~BusyWatch() override { qApp->removeEventFilter(this); }
    double nowMs() const { return m_clock.nsecsElapsed() / 1e6; }
    // From now on.
    void reset()
    {
        m_longestMs = 0.0;
        m_lastLongEndMs = nowMs();
    }
    double longestMs() const { return m_longestMs; }
    double lastLongEndMs() const { return m_lastLongEndMs; }
    // Runs the loop until no delivery of longMs or more came for quietMs (or timeoutMs passed); the end of
    // the last long one (ms on this clock).
    double runUntilQuiet(double quietMs, double timeoutMs)
    {
        const double start = nowMs();
        QTimer tick; // wakes the loop to look at the time
        tick.start(20);
        while (nowMs() - m_lastLongEndMs < quietMs && nowMs() - start < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return m_lastLongEndMs;
    }

protected:
    bool eventFilter(QObject *, QEvent *) override
    {
        close();
        m_startMs = nowMs();
        return false;
    }

private:
    void close()
    {
        if (m_startMs < 0)
            return;
        const double end = nowMs();
        const double took = end - m_startMs;
        m_longestMs = std::max(m_longestMs, took);
        if (took >= m_longMs)
            m_lastLongEndMs = end;
        m_startMs = -1;
    }

    const double m_longMs;
    QElapsedTimer m_clock;
    double m_startMs = -1;
    double m_longestMs = 0.0;
    double m_lastLongEndMs = 0.0;
};

} // namespace ProgramBench
