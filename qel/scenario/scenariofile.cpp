#include "qel/scenario/scenariofile.h"

#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/autoeqrows.h"
#include "qel/scenario/scenariorepairs.h"
#include "qel/scenario/scenariovalues.h"
#include "qel/store/scenarioschema.h"
#include "qel/stylehooks.h"
#include "zan/common/exception.h"
#include "zan/sql/databasecheck.h"
#include "zan/sql/sql.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace Qel {

namespace {

constexpr Zan::PresetTypeId VirtualMatrixPresetType = 6502;
const QString AttachedSchema = QStringLiteral("loadme");

int attachedFileVersion(QSqlQuery &query)
{
    Zan::Sql::execOrThrow(query, QStringLiteral("SELECT file_version FROM %1.scenario;").arg(AttachedSchema));
    if (!query.next())
        throw Zan::DbSelectFailed(QStringLiteral("Failed to read file version."));
    const QVariant stored = query.value(0);
    query.finish();
    const std::optional<int> read = fileVersionFromStored(stored);
    const int version = read.value_or(-1);
    // A negative or unreadable version is no scenario; its tables would copy as nothing.
    if (!read || version < 0)
        throw Zan::DbSelectFailed(QStringLiteral("File version %1 is no scenario's.").arg(stored.toString()));
    if (version > ScenarioFileVersion) {
        throw Zan::DbTransactionFailed(
            QStringLiteral("Attempting to load file of version %1, ours is %2").arg(version).arg(ScenarioFileVersion));
    }
    return version;
}

// Runs work in one transaction; any failure of ours rolls it back and is logged under what.
template <class Work>
bool inScenarioTransaction(QSqlDatabase db, const char *what, QtMsgType level, Work work)
{
    if (!db.transaction()) {
        qCWarning(lcScenario) << what << db.lastError().text();
        return false;
    }
    try {
        work();
    } catch (const Zan::Exception &error) {
        if (level == QtCriticalMsg)
            qCCritical(lcScenario) << what << error.message();
        else
            qCWarning(lcScenario) << what << error.message();
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        qCWarning(lcScenario) << "Commit failed:" << db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

} // namespace

ScenarioFixtureValues defaultScenarioFixtureValues(const DCRUniversal *repository)
{
    ScenarioFixtureValues values;
    if (repository)
        values.vmPresetXml = QString::fromUtf8(repository->createEmptyXmlPreset(VirtualMatrixPresetType));
    values.autoEqName = QCoreApplication::translate("Qel::ScenarioDbManager", "Main System");
    values.autoEqColour = styleHooks().primaryCurveColour();
    return values;
}

void insertScenarioFixtures(QSqlQuery &query, const ScenarioFixtureValues &fixtures)
{
    insertVirtualMatrixRows(query, fixtures.vmPresetXml);
    insertAutoEqIfEmpty(query, fixtures.autoEqName, fixtures.autoEqColour);
}

bool readScenarioFile(QSqlDatabase db, const QString &fileName, const ScenarioFixtureValues &fixtures,
                      QStringList *repairs, QString *refusal)
{
    QString refused;
    // ATTACH makes an empty database of a name that does not exist.
    if (!QFileInfo(fileName).isFile()) {
        qCCritical(lcScenario) << "Failed attach:" << fileName << "is no file";
        return false;
    }
    QSqlQuery query(db);
    // The name is bound: quotes in it are part of the name, not of the statement.
    if (!query.prepare(QStringLiteral("ATTACH DATABASE ? AS %1;").arg(AttachedSchema))) {
        qCCritical(lcScenario) << "Failed attach:" << query.lastError().text();
        return false;
    }
    query.addBindValue(fileName);
    if (!query.exec()) {
        qCCritical(lcScenario) << "Failed attach:" << query.lastError().text();
        return false;
    }
    query.finish();

    // A damaged file may read without an error and leave its damage in the working database, which
    // every later save would write out.
    bool result = false;
    if (const Zan::DatabaseFindings findings = Zan::quickCheck(db, AttachedSchema); !findings.isSound()) {
        qCCritical(lcScenario) << "Refusing damaged project file" << fileName << ":" << findings.text;
        refused = QStringLiteral("The file is damaged: %1").arg(findings.text);
    } else if (const QStringList views = scenarioTablesThatAreNoTables(db, AttachedSchema); !views.isEmpty()) {
        // Only tables are read: a view's query is not the file's rows and may run without end.
        qCCritical(lcScenario) << "Refusing damaged project file" << fileName << ":" << views.join(QStringLiteral(", "))
                               << "no table";
        refused = QStringLiteral("The file is damaged: %1 is no table.").arg(views.join(QStringLiteral(", ")));
    } else {
        result = inScenarioTransaction(db, "Failed to read project:", QtWarningMsg, [&] {
            clearScenarioTables(query);
            copyScenarioTables(query, AttachedSchema, attachedFileVersion(query));
            // Auto-EQ values beyond what a subsystem holds are brought into range (and said so) before the
            // general check, which would refuse the whole file for them.
            const QStringList repaired = repairAutoEqRows(query) + repairScenarioValues(query);
            // A value its column cannot mean would be shown, computed with and saved again.
            if (const QString found = findMeaninglessScenarioValue(query); !found.isEmpty()) {
                refused = QStringLiteral("The file is damaged: %1.").arg(found);
                throw Zan::DbSelectFailed(QStringLiteral("Refusing project file %1: %2.").arg(fileName, found));
            }
            for (const QString &message : repaired)
                qCWarning(lcScenario).noquote() << "Repaired in" << fileName << ":" << message;
            if (repairs)
                *repairs = repaired;
            insertScenarioFixtures(query, fixtures);
            stampScenarioRow(query);
        });
    }
    query.finish();
    if (!query.exec(QStringLiteral("DETACH DATABASE %1;").arg(AttachedSchema)))
        qCCritical(lcScenario) << "Failed to detach db:" << query.lastError().text();
    if (refusal)
        *refusal = result ? QString() : refused;
    return result;
}

bool clearScenarioData(QSqlDatabase db, const ScenarioFixtureValues &fixtures)
{
    qCDebug(lcScenario) << "clearProject called...";
    return inScenarioTransaction(db, "Failed clearing DB:", QtCriticalMsg, [&] {
        QSqlQuery query(db);
        clearScenarioTables(query);
        resetScenarioRow(query);
        insertScenarioFixtures(query, fixtures);
    });
}

} // namespace Qel
