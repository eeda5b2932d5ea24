#pragma once

#include <QFutureInterface>

// A future that is started, finished and cancelled, without a result: "to be computed again".
template <typename T>
QFuture<T> cancelledFuture()
{
    QFutureInterface<T> fi;
    fi.reportStarted();
    fi.reportCanceled();
    fi.reportFinished();
    return fi.future();
}
