#pragma once

#include "zan/devices/basicrequest.h"

#include <QList>
#include <QPointer>
#include <QSet>

namespace Zan {

// Stands for one request per member of a device group and ends when all of them have: finished
// when every child finished, failed with the first child's reason otherwise (the children still
// running are aborted then, so nothing goes on unobserved). Without children it finishes on the
// next turn of the event loop.
class GroupMetaRequest : public BasicRequest
{
    Q_OBJECT
public:
    explicit GroupMetaRequest(const QList<BasicRequest *> &children);

    // Aborts every child still running and fails with Aborted.
    void abort() override;

public slots:
    // Sends every child, in list order.
    void send() override;

protected:
    void processResponse(QSharedPointer<AbstractHeader>, const QByteArray &) override {}

private:
    void onChildFinished();
    void onChildFailed(Zan::AbstractRequest::FailureReason reason);
    void abortChildren();

    QList<QPointer<BasicRequest>> m_children;
    QSet<BasicRequest *> m_finished;
};

} // namespace Zan
