#pragma once

#include <QHash>
#include <QObject>

class AutoSplayAlgorithm;
class QAction;
class QWidget;

namespace Qel {
class DevicesModel;
class LoudspeakerSystemObject;
class RiggableDeviceObject;
class ScenarioDbManager;
} // namespace Qel

// The actions on the riggable devices of one scenario (add and remove a component, auto splay, reset
// splay, remove the system): made for every device, kept enabled as the scenario allows, and
// performed here. Loudspeaker systems show them in their context menus.
class DeviceActionManager : public QObject
{
    Q_OBJECT

public:
    struct ExtraActions
    {
        QAction *addComponent = nullptr;
        QAction *removeComponent = nullptr;
        QAction *autoSplay = nullptr;
        QAction *resetSplay = nullptr;
    };

    DeviceActionManager(Qel::ScenarioDbManager *manager, QWidget *parent);
    ~DeviceActionManager() override;

    // Null for a device without an entry.
    QAction *resetSplayActionForDevice(Qel::RiggableDeviceObject *device) const;
    QAction *autoSplayActionForLss(Qel::LoudspeakerSystemObject *system) const;

    void initAllActions();
    void initActionsForDevice(Qel::RiggableDeviceObject *device);
    void updateAutoSplayAvailabilities();
    void updateAutoSplayAvailabilityForSpeaker(Qel::LoudspeakerSystemObject *system);
    void updateAddRemoveAvailabilityForSpeaker(Qel::LoudspeakerSystemObject *system);

    void runAutoSplayForLss(Qel::LoudspeakerSystemObject *system);
    // Both refuse a count outside 1 … the system's maximum, whatever the state of their actions.
    void addComponentToLss(Qel::LoudspeakerSystemObject *system);
    void removeComponentFromLss(Qel::LoudspeakerSystemObject *system);
    // Asks first.
    void removeSpeakerSystem(Qel::LoudspeakerSystemObject *system);

private:
    QWidget *m_parent;
    Qel::ScenarioDbManager *m_manager;
    Qel::DevicesModel *m_devices;
    AutoSplayAlgorithm *m_algorithm;
    QHash<Qel::RiggableDeviceObject *, ExtraActions> m_actions;
    // The change handler of each system, replaced when the system is initialised again.
    QHash<const QObject *, QMetaObject::Connection> m_changeHandlers;
};
