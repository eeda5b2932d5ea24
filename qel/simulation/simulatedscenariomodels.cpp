#include "qel/simulation/simulatedscenariomodels.h"

#include "qel/autoeq/autoeqsmodel.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/scenario/routingmodel.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenariosignalfilter.h"

namespace Qel {

void buildSimulatedScenarioModels(ScenarioDbManager &manager)
{
    buildScenarioModels(manager);
    // The subsystems reload after the routing, and ask the simulation for their curves.
    auto *autoEqs = new AutoEqsModel(&manager);
    manager.addModel(autoEqs);
    manager.connectModel(autoEqs);
    // The filter first: the simulation follows the one registered when it is made.
    auto *filter = new ScenarioSignalFilter(&manager);
    manager.addPart(filter);
    DevicesModel *devices = manager.part<DevicesModel>();
    if (devices)
        filter->watchDevices(devices);
    if (RoutingModel *routing = manager.part<RoutingModel>())
        filter->watchRouting(routing);
    if (SpeakerLibraryModel *library = manager.part<SpeakerLibraryModel>())
        filter->watchResets(library);

    auto *simulation = new Simulation(&manager, &manager);
    simulation->setSystemBuilder([simulation] { return simulation->buildSimSystemFromModel(); });
    if (devices)
        devices->setAudioSystemStatus(simulation);
    autoEqs->init(simulation);
}

} // namespace Qel
