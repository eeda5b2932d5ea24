#pragma once

#include "qel/store/scenariodbmanager.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace Qel {

class DCRUniversal;
class DspLibrary;

// Builds and registers the models of a scenario on a manager whose connection is open.
using ScenarioModelBuilder = std::function<void(ScenarioDbManager &)>;

// The models of this program's scenario.
void buildScenarioModels(ScenarioDbManager &manager);
// The same for the check of a file before it is read: its listener positions are read but made no objects
// of, since no check looks at them, so that a file of many is not built twice on every open.
void buildScenarioModelsForCheck(ScenarioDbManager &manager);

// The application's manager over the working database "scenario" in the local data folder: schema,
// models, migration, fixtures, loaded. Never null; a setup that failed shows in fileState.
ScenarioDbManager::Ptr makeProjectDbManager(const DCRUniversal *repository, DspLibrary *dspLibrary,
                                            const ScenarioModelBuilder &buildModels = buildScenarioModels);
// A manager that only reads the file; its models are loaded when the file is a usable scenario,
// its scenario row alone when the file is newer. Never null.
ScenarioDbManager::Ptr makeReadonlyDbManager(const DCRUniversal *repository, const DspLibrary *dspLibrary,
                                             const QString &fnam,
                                             const ScenarioModelBuilder &buildModels = buildScenarioModels);
// A manager over a new database in a temporary folder of its own, set up like the application's.
ScenarioDbManager::Ptr makeTemporaryDbManager(const DCRUniversal *repository, const DspLibrary *dspLibrary,
                                              const ScenarioModelBuilder &buildModels = buildScenarioModels);
// A read-only manager of the file with the libraries of manager.
ScenarioDbManager::Ptr makeReadonlyDbManagerForFnam(const ScenarioDbManager &manager, const QString &fnam,
                                                   const ScenarioModelBuilder &buildModels = buildScenarioModels);

// The setup of an open, configured connection from the schema on. Throws Zan::Exception.
void initPossiblyEmptyDb(ScenarioDbManager &manager, const ScenarioModelBuilder &buildModels = buildScenarioModels);

// Replaces the working data by the project file's; false, with the working data as it was, when the
// file cannot be read. Changes still waiting in objects are saved (or dropped when that fails) first,
// so none reaches the new data. The models are reloaded in every case. repairs, when given, receives
// what the reader changed to make the file's values usable (readScenarioFile).
bool readProject(ScenarioDbManager &manager, const QString &fnam, QStringList *repairs = nullptr,
                 QString *refusal = nullptr);
// Writes a complete copy of the working database to fnam, the objects' waiting changes included;
// false, with fnam as it was, when they cannot be saved or the copy fails.
bool writeProject(ScenarioDbManager &manager, const QString &fnam);
// An empty scenario with the new settings, the listener colour index kept. Models reloaded always.
bool clearProject(ScenarioDbManager &manager);

// The virtual-matrix preset brought back in line with the subsystems (one output each).
void fixHighLevelConsistency(ScenarioDbManager &manager);

ScenarioDbManager::FileState fileState(const ScenarioDbManager &manager);

// The scenario's name as a heading and what it holds; the counts come from the models.
QString compileHtmlSummary(const ScenarioDbManager &manager);
// The same from the name and the counts: parts with a count of 0 are left out.
QString summaryHtml(const QString &name, int nSpeakerSystems, int nDspAmps, int nAudienceAreas, int nPresets);

} // namespace Qel
