#pragma once

#include "zan/futures/deferredfuture.h"
#include "zan/futures/watch.h"

#include <QFuture>
#include <QSharedPointer>

namespace AsyncFuture {
namespace Private {

// A void future that waits for every future added to it, of any result type. Its progress counts the added
// futures that have settled. Fail fast: the first cancelled one cancels it at once; with settleAll it waits
// for all and ends cancelled if any was. It carries no result: the continuation reads the added futures.
// Each added future holds one completion until it settles, so the combination outlives its handle.
class CombinedFuture : public DeferredFuture<void>
{
public:
    static QSharedPointer<CombinedFuture> create(bool settleAll);

    template <typename U>
    void addFuture(const QFuture<U> &future)
    {
        holdCompletion();
        {
            QMutexLocker lock(&m_mutex);
            ++m_added;
            m_iface.setProgressRange(0, m_added);
        }
        watch(
            future, this, nullptr, [this] { settleOne(false); }, [this] { settleOne(true); });
    }

private:
    explicit CombinedFuture(bool settleAll) : m_settleAll(settleAll) {}

    void settleOne(bool canceled);

    const bool m_settleAll;
    int m_added = 0;
    int m_settled = 0;
    bool m_anyCanceled = false;
};

} // namespace Private
} // namespace AsyncFuture
