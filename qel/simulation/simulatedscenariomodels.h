#pragma once

namespace Qel {

class ScenarioDbManager;

// The program's scenario models with the simulation on them: the models of buildScenarioModels, a
// signal filter watching the devices, the routing, resets of the speaker library and the scenario row,
// and the simulation building the whole scenario, whose conflict answers the devices model hands to
// every loudspeaker system. Pass it where buildScenarioModels is passed.
void buildSimulatedScenarioModels(ScenarioDbManager &manager);

} // namespace Qel
