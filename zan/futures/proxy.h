#pragma once

#include "zan/common/logging.h"
#include "zan/futures/deferredfuture.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QThread>
#include <QVector>

#include <algorithm>
#include <utility>

namespace AsyncFuture {
namespace Private {

// Relays the first emission of a signal into a deferred future, then deletes itself; the sender's end
// cancels the future. The signal arrives through a queued connection by method index, so the relay
// receives it in its own qt_metacall, whatever the signal's parameters.
template <typename T>
class Proxy : public QObject
{
public:
    // Takes the deferred future's one handle. A signal that cannot be bound ends the observation at once:
    // waiting for the sender's end instead could mean waiting for ever.
    static void relay(QObject *sender, const QMetaMethod &signal, QSharedPointer<DeferredFuture<T>> deferred)
    {
        auto *proxy = new Proxy(sender, signal, std::move(deferred));
        if (!proxy->bind()) {
            qCWarning(Zan::lcFutures, "AsyncFuture::Private::Proxy: Failed to bind signal");
            proxy->end();
        }
    }

    int qt_metacall(QMetaObject::Call call, int id, void **args) override
    {
        id = QObject::qt_metacall(call, id, args);
        if (id < 0 || call != QMetaObject::InvokeMetaMethod)
            return id;
        if (id == 0)
            emitted(args);
        return id - 1;
    }

private:
    Proxy(QObject *sender, const QMetaMethod &signal, QSharedPointer<DeferredFuture<T>> deferred)
        : m_sender(sender), m_signal(signal), m_deferred(std::move(deferred))
    {
        QThread *mainThread = QCoreApplication::instance()->thread();
        if (thread() != mainThread)
            moveToThread(mainThread);
        if (sender)
            connect(sender, &QObject::destroyed, this, [this] { end(); });
    }

    bool bind()
    {
        if (!m_sender || !m_signal.isValid() || m_signal.methodType() != QMetaMethod::Signal)
            return false;
        // A queued call copies the arguments through their meta types, which must be known now.
        const int count = m_signal.parameterCount();
        QVector<int> types(count + 1, 0);
        for (int i = 0; i < count; ++i) {
            types[i] = m_signal.parameterType(i);
            if (types[i] == QMetaType::UnknownType)
                return false;
        }
        int *owned = new int[types.size()]; // the connection frees it
        std::copy(types.cbegin(), types.cend(), owned);
        m_connection = QMetaObject::connect(m_sender, m_signal.methodIndex(), this,
                                            QObject::staticMetaObject.methodCount(), Qt::QueuedConnection, owned);
        if (!m_connection) {
            delete[] owned;
            return false;
        }
        return true;
    }

    void emitted(void **args)
    {
        if (!m_deferred)
            return; // an emission queued before the first one was delivered
        QObject::disconnect(m_connection);
        if constexpr (std::is_void<T>::value)
            m_deferred->complete();
        else if (m_signal.parameterCount() == 0)
            m_deferred->complete(T{}); // the signal's only argument is its class's private tag
        else
            m_deferred->complete(*reinterpret_cast<const T *>(args[1]));
        m_deferred.reset();
        delete this;
    }

    void end()
    {
        QObject::disconnect(m_connection);
        if (m_deferred)
            m_deferred->cancel();
        m_deferred.reset();
        delete this;
    }

    QPointer<QObject> m_sender;
    QMetaMethod m_signal;
    QMetaObject::Connection m_connection;
    QSharedPointer<DeferredFuture<T>> m_deferred;
};

} // namespace Private
} // namespace AsyncFuture
