#pragma once

// An owning pointer to a QObject that deletes it later, from the event loop: for objects that queued
// signals or a running handler may still reach when their owner lets go of them.

#include <QObject>

#include <memory>
#include <utility>

namespace Zan {

struct DeleteLater
{
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

template <class T>
using qup = std::unique_ptr<T, DeleteLater>;

template <class T, class... Args>
qup<T> make_qup(Args &&...args)
{
    return qup<T>(new T(std::forward<Args>(args)...));
}

} // namespace Zan
