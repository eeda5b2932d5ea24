#pragma once

class QPointF;

// Carries out one drag in a scenario view: moveTo at every mouse move, finish at the release, cancel on
// Escape, which restores what the drag changed. A mover whose object is gone does nothing.
class AbstractMover
{
public:
    AbstractMover() = default;
    virtual ~AbstractMover() = default;
    AbstractMover(const AbstractMover &) = delete;
    AbstractMover &operator=(const AbstractMover &) = delete;

    // p is a plot point.
    virtual void moveTo(const QPointF &p) = 0;
    virtual void finish() = 0;
    virtual void cancel() = 0;
    // False once the object was destroyed: the view then drops the mover without finish or cancel.
    virtual bool isAlive() const = 0;
};
