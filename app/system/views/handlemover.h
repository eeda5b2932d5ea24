#pragma once

#include "app/system/views/abstractmover.h"

#include <QPointF>
#include <QPointer>

namespace Qel {
class ListenerAreaObject;
}

// Drags one handle of a listener area; the area's own handle rule turns the point into its keys.
class HandleMover : public AbstractMover
{
public:
    HandleMover(Qel::ListenerAreaObject *area, int handleId);
    ~HandleMover() override;

    void moveTo(const QPointF &p) override;
    void finish() override {}
    void cancel() override;
    bool isAlive() const override { return !area.isNull(); }

private:
    QPointer<Qel::ListenerAreaObject> area;
    const int handleId;
    QPointF captured;
};
