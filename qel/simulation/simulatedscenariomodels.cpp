#include "qel/simulation/simulatedscenariomodels.h"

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
}

} // namespace Qel
