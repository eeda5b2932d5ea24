#pragma once

// Scenarios of the built-in speaker definitions with the simulation wired in as the program wires it:
// the manager, and switching the simulation on.

#include "qel/scenario/projectoperations.h"
#include "qel/simulation/simulatedscenariomodels.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/speakerlibrary.h"
#include "support/projecttestsupport.h"
#include "support/waitfor.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace BuiltInScenario {

inline Qel::ScenarioDbManager::Ptr makeManager(Qel::SpeakerLibrary *library, const Qel::DspLibrary *dspLibrary = nullptr)
{
    return Qel::makeTemporaryDbManager(projectTestRepository(), dspLibrary, [library](Qel::ScenarioDbManager &m) {
        m.addPart(library);
        Qel::buildSimulatedScenarioModels(m);
    });
}

// Switched on, the scenario builds once.
inline void switchOn(Qel::ScenarioDbManager &manager)
{
    Qel::Simulation *sim = manager.part<Qel::Simulation>();
    QSignalSpy changed(sim, &Qel::AudioSystemStatus::audioSystemChanged);
    sim->setActive(true);
    ASSERT_TRUE(waitFor([&] { return sim->isReady(); }, 20000));
    QTest::qWait(30);
    EXPECT_EQ(changed.count(), 1);
}

} // namespace BuiltInScenario
