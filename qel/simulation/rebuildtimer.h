#pragma once

#include <QObject>

namespace Qel {

// The debounce of the simulation's rebuilds: restart() arms it anew, fired() follows once the quiet
// time has passed without another restart. The simulation owns one; tests put one on virtual time.
class RebuildTimer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~RebuildTimer() override;

    virtual void restart() = 0;
    virtual bool isActive() const = 0;

signals:
    void fired();
};

} // namespace Qel
