#pragma once

#include "app/common/rescuepointsmodel.h"

#include "qel/store/scenariodbmanager.h"

#include <memory>

class SystemProjectManagementUI;

// The system window's rescue points for the rescue-point list: scenario files named "kep-<time>", each
// read through a read-only manager over the working scenario's libraries and restored as a temporary
// project. Neither argument is owned.
std::unique_ptr<RescuePointsModel::Helper> makeScenarioRescuePointHelper(const Qel::ScenarioDbManager *manager,
                                                                          SystemProjectManagementUI *projects);

// A read-only manager of the file over the working manager's libraries, its speaker definitions
// included, so that a file is judged as the working scenario would be read; its models those of
// buildModels (Qel::buildScenarioModels when none is given).
Qel::ScenarioDbManager::Ptr makeReadonlyScenarioLike(const Qel::ScenarioDbManager &working, const QString &fnam,
                                                     void (*buildModels)(Qel::ScenarioDbManager &) = nullptr);
