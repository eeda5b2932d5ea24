#pragma once

#include <QObject>
#include <QString>

namespace Qel {

// The scenario's auto-EQ subsystems in row order, one virtual-matrix output each. The auto-EQ model
// answers it once it is registered with the scenario manager; until then the preset store reads
// table "auto_eq" itself.
class SubsystemList
{
public:
    virtual ~SubsystemList() = default;
    virtual int count() const = 0;
    // The subsystem's display name; empty for a row outside the list.
    virtual QString name(int row) const = 0;
    // -1 when no subsystem has that id.
    virtual int rowById(int id) const = 0;
};

} // namespace Qel

// Found with ScenarioDbManager::part<T>() on a registered QObject that lists it in Q_INTERFACES.
Q_DECLARE_INTERFACE(Qel::SubsystemList, "corvana.Qel.SubsystemList")
