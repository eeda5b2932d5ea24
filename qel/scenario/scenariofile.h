#pragma once

#include <QColor>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QSqlQuery;

namespace Qel {

class DCRUniversal;

// The values of the rows every scenario holds besides its own: the virtual matrix's preset and the
// first auto-EQ.
struct ScenarioFixtureValues
{
    QString vmPresetXml;
    QString autoEqName;
    QColor autoEqColour;
};

// The program's values: an empty preset of the virtual matrix's type, "Main System" in the
// primary curve colour of the style.
ScenarioFixtureValues defaultScenarioFixtureValues(const DCRUniversal *repository);

// Adds the fixture rows that are missing. Throws Zan::DbTransactionFailed or Zan::DbSelectFailed.
void insertScenarioFixtures(QSqlQuery &query, const ScenarioFixtureValues &fixtures);

// Replaces the scenario data of db by the project file's, in one transaction, and stamps it with
// this program's version. False, with db as it was, when the file is missing, cannot be attached,
// fails SQLite's quick check, is no scenario, is newer or does not copy. The caller reloads its models in every case.
// Auto-EQ values outside what a subsystem holds are brought into range (repairAutoEqRows); repairs,
// when given, receives one message per value changed; refusal, when given, what made a file that opened
// unreadable (its damage, a value no column can mean), empty where nothing names it.
bool readScenarioFile(QSqlDatabase db, const QString &fileName, const ScenarioFixtureValues &fixtures,
                      QStringList *repairs = nullptr, QString *refusal = nullptr);

// Empties the scenario: the fixtures only, the scenario row at its new values but for the listener
// colour index. False, with db as it was, on failure.
bool clearScenarioData(QSqlDatabase db, const ScenarioFixtureValues &fixtures);

} // namespace Qel
