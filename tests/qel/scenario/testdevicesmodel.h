#pragma once

// Loudspeaker systems and speaker groups get their classes with the loudspeaker issue's objects;
// until then these tests give rows of categories 1 and 3 a plain device object, through a devices
// model made by a builder of the test's own.

#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/presetstore/devicespecmodel.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/routingmodel.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"

#include <QIcon>
#include <QSqlRecord>

class StandInDevice : public Qel::DeviceObject
{
public:
    using DeviceObject::DeviceObject;
    QIcon icon() const override { return {}; }
};

class DevicesModelWithTestDevices : public Qel::DevicesModel
{
public:
    using DevicesModel::DevicesModel;
    Qel::AbstractPersistentObject::UP createObject(const QSqlRecord &record) override
    {
        const int category = record.value(QStringLiteral("category")).toInt();
        if (category == int(Qel::Kep::DeviceCategory::SpeakerSystem) || category == int(Qel::Kep::DeviceCategory::SpeakerGroup))
            return Qel::AbstractPersistentObject::makeUP<StandInDevice>(this, record);
        return DevicesModel::createObject(record);
    }
};

inline void buildModelsWithTestDevices(Qel::ScenarioDbManager &manager)
{
    Qel::Scenario *scenario = manager.makeScenario();
    auto *specs = new Qel::DeviceSpecModel(&manager);
    auto *presets = new Qel::PresetsSystemModel(manager.deviceConfigRepo(), &manager);
    auto *devices = new DevicesModelWithTestDevices(&manager);
    auto *listeners = new Qel::ListenerObjectsModel(scenario, &manager);
    auto *routing = new Qel::RoutingModel(devices, &manager);
    manager.addModel(specs, 12);
    manager.addModel(presets);
    manager.addModel(listeners);
    manager.addModel(devices);
    manager.addModel(routing);
    devices->init(routing, listeners);
}
