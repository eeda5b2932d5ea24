#pragma once

// The program's scenario models with a devices model class of the test's own (one that gives some rows
// objects of test classes), in the program's reload order.

#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/presetstore/devicespecmodel.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/routingmodel.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"

template <class DevicesModelT>
void buildScenarioModelsWith(Qel::ScenarioDbManager &manager)
{
    Qel::Scenario *scenario = manager.makeScenario();
    auto *specs = new Qel::DeviceSpecModel(&manager);
    auto *presets = new Qel::PresetsSystemModel(manager.deviceConfigRepo(), &manager);
    auto *devices = new DevicesModelT(&manager);
    auto *listeners = new Qel::ListenerObjectsModel(scenario, &manager);
    auto *routing = new Qel::RoutingModel(devices, &manager);
    manager.addModel(specs, 12);
    manager.addModel(presets);
    manager.addModel(listeners);
    manager.addModel(devices);
    manager.addModel(routing);
    devices->init(routing, listeners);
}
