#pragma once

// What the device benchmarks share: one Qt application of the wanted kind with its messages silenced, the
// built-in description repository, and an event loop run until a condition holds.

#include "qel/preset/dcruniversal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <functional>

inline void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

// Makes the application once (QCoreApplication, or QApplication for benchmarks that need widgets).
template <class Application>
void ensureQuietApplication()
{
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    static Application *app = [] {
        qInstallMessageHandler(dropMessage);
        return new Application(argc, argv);
    }();
    Q_UNUSED(app)
}

// The repository of the built-in descriptions; the application must exist.
inline Qel::DCRUniversal *faxRepository()
{
    static Qel::DCRUniversal *repository =
        new Qel::DCRUniversal(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    return repository;
}

// Runs the event loop until done holds; false after the time-out.
inline bool runUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
