#pragma once

#include <QObject>

#include <memory>
#include <utility>

namespace Zan {

// Deletes a QObject on its thread's next event-loop turn: safe while the object is still sending a
// signal, or for an object a slot of its own is running on.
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
