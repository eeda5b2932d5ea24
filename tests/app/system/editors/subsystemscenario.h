#pragma once

// An empty temporary scenario with the auto-EQ subsystems model registered as the program registers it:
// after the others. The subsystems' curve source is the caller's to set (AutoEqsModel::init).

#include "qel/autoeq/autoeqsmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/store/scenariodbmanager.h"

#include "support/projecttestsupport.h"

inline Qel::ScenarioDbManager::Ptr makeScenarioWithSubsystems()
{
    return Qel::makeTemporaryDbManager(projectTestRepository(), nullptr, [](Qel::ScenarioDbManager &m) {
        Qel::buildScenarioModels(m);
        auto *autoEqs = new Qel::AutoEqsModel(&m);
        m.addModel(autoEqs);
        m.connectModel(autoEqs);
    });
}
