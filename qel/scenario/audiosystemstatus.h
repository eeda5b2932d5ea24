#pragma once

#include <QObject>

namespace Qel {

class LoudspeakerSystemObject;

// What loudspeaker systems ask of the simulation, which stands on a higher floor: the simulation
// implements this and registers it with the scenario manager (addPart); the devices model hands it
// to every system. Without one no system is in conflict.
class AudioSystemStatus : public QObject
{
    Q_OBJECT

public:
    explicit AudioSystemStatus(QObject *parent = nullptr);
    ~AudioSystemStatus() override;

    // True when the system takes its signal from a source already associated with another subsystem.
    virtual bool isConflictCausedByLss(const LoudspeakerSystemObject *system) const = 0;

signals:
    // The simulated acoustic system was rebuilt; conflict answers may have changed.
    void audioSystemChanged();
};

} // namespace Qel
