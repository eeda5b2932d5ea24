/*
 * Counts the added futures as they settle and ends the combined one under its mutex, once, at the
 * first cancellation or after the last future.
 */
#include "zan/futures/combinedfuture.h"

namespace AsyncFuture {
namespace Private {

QSharedPointer<CombinedFuture> CombinedFuture::create(bool settleAll)
{
    return makeHandle(new CombinedFuture(settleAll));
}

void CombinedFuture::settleOne(bool canceled)
{
    {
        QMutexLocker lock(&m_mutex);
        ++m_settled;
        m_iface.setProgressValue(m_settled);
        m_anyCanceled = m_anyCanceled || canceled;
        const bool all = m_settled == m_added;
        if (!m_iface.isFinished()) {
            if (m_anyCanceled && (all || !m_settleAll)) {
                m_iface.reportCanceled();
                m_iface.reportFinished();
            } else if (all) {
                m_iface.reportFinished();
            }
        }
    }
    // Comes last and outside the lock: it takes the same mutex again and may delete this object.
    releaseCompletion();
}

} // namespace Private
} // namespace AsyncFuture
