#pragma once

#include "qel/project/dsplibrary.h"
#include "qel/speakers/dsdverifyresult.h"
#include "qel/store/kepenums.h"
#include "zan/device/dsdid.h"

#include <QFuture>
#include <QString>
#include <QVector>

namespace Qel {

class ScenarioDbManager;

// The check of a speaker definition file against the installed library and the open scenario.
struct ScenarioDsdVerifyResult
{
    // A check that broke off never reads as a success.
    Kep::DsdFileState fileState = Kep::DsdFileState::Unreadable;
    QVector<DsdPresetConflict> libraryConflicts;
    Kep::DsdScenarioConflict scenarioConflict = Kep::DsdScenarioConflict::NoConflict;
    // Why the file state is not a success, for the user's eyes (DsdVerifyResult::reason).
    QString reason;
    // Empty when the file could not be read.
    DsdId::IdType<DsdId::DsdPhantom> dsdId;
};

// Verifies the file with the manager's speaker library model (a part of the manager) and answers on
// the manager's thread with one result; an error of the check is stored in the future, a cancelled
// verification cancels it. Never writes to the database.
QFuture<ScenarioDsdVerifyResult> verifyDsdFile(const ScenarioDbManager &manager, const QString &fnam);

// The DSP definition library's verdict on the file, with breaksScenario set when the file breaks
// compatibility and a DSP device of the scenario uses its model. Synchronous.
DspLibrary::VerifyResult verifyDddFile(const ScenarioDbManager &manager, const QString &fnam);

} // namespace Qel
