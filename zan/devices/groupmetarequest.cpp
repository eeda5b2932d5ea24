#include "zan/devices/groupmetarequest.h"

#include <QTimer>

namespace Zan {

GroupMetaRequest::GroupMetaRequest(const QList<BasicRequest *> &children)
    : BasicRequest(nullptr)
{
    for (BasicRequest *child : children) {
        m_children << child;
        connect(child, &AbstractRequest::finished, this, &GroupMetaRequest::onChildFinished);
        connect(child, &AbstractRequest::failed, this, &GroupMetaRequest::onChildFailed);
    }
    // Nothing to wait for: end anyway, late enough for the caller to connect.
    if (m_children.isEmpty())
        QTimer::singleShot(0, this, [this] { finish(); });
}

void GroupMetaRequest::send()
{
    for (const QPointer<BasicRequest> &child : qAsConst(m_children))
        if (child)
            child->send();
}

void GroupMetaRequest::onChildFinished()
{
    if (auto *child = qobject_cast<BasicRequest *>(sender()))
        m_finished.insert(child);
    if (m_finished.size() == m_children.size())
        finish();
}

void GroupMetaRequest::onChildFailed(AbstractRequest::FailureReason reason)
{
    abortChildren();
    fail(reason);
}

void GroupMetaRequest::abort()
{
    if (isFinished())
        return;
    abortChildren();
    fail(Aborted);
}

void GroupMetaRequest::abortChildren()
{
    // Their reports no longer concern this request; an aborted child ends with Aborted by itself.
    const QList<QPointer<BasicRequest>> children = m_children;
    for (const QPointer<BasicRequest> &child : children) {
        if (!child)
            continue;
        disconnect(child, nullptr, this, nullptr);
        child->abort();
    }
}

} // namespace Zan
