// The DSP definition manager over the scenario fixture's DSP library: install, replace, refusals,
// uninstall, and a failed copy or removal told in a box.

#include "app/system/editors/dddmanagerwindow.h"

#include "qel/project/dsplibrary.h"
#include "qel/scenario/devicesmodel.h"
#include "support/deviceids.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/dspdefinitionfile.h"
#include "support/projecttestsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>

namespace {

// Fixture for the DSP manager: the window works on the scenario's own DSP library and manager, and
// AppTest's prompter answers its boxes. Tests queue an answer before the call that asks, then read
// the boxes back from prompter.shown, which keeps growing over a test.
class DddManagerTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Empty);
        window = std::make_unique<DddManagerWindow>(&library(), &scenario->manager());
    }
    void TearDown() override
    {
        // The window was given pointers into the scenario, so it goes first, and both are gone
        // before the base class tears down its part.
        window.reset();
        scenario.reset();
        AppTest::TearDown();
    }
    Qel::DspLibrary &library() const { return scenario->dspLibrary(); }
    // Writes a definition file into the test folder and returns its path. Calls that differ only
    // in name or revision describe the same model, because device type and model name stay the
    // same; the loop in the first test relies on that to get a replacement rather than a second
    // row.
    QString definition(const char *name, int revision, int deviceType = 141, bool standalone = true)
    {
        DspDefinitionFile::Definition d;
        d.revision = revision;
        d.deviceType = deviceType;
        d.standalone = standalone;
        d.modelName = QStringLiteral("Amp");
        return DspDefinitionFile::write(folder().absoluteFilePath(QLatin1String(name)),
                                        folder().absoluteFilePath(QStringLiteral("work-") + QLatin1String(name)), d);
    }
    QString titleOf(int i) const { return prompter.shown.at(i).title; }

    std::unique_ptr<ScenarioFixture> scenario;
    std::unique_ptr<DddManagerWindow> window;
};

TEST_F(DddManagerTest, InstallsANewModelAndAsksBeforeReplacing)
{
    // The fixture's library already holds a definition, so rows are counted relative to this.
    const int before = library().rowCount();
    const QString first = definition("a.ddd", 1);
    EXPECT_TRUE(window->tryImportDdd(first, window.get()));
    EXPECT_TRUE(prompter.shown.isEmpty());
    ASSERT_EQ(library().rowCount(), before + 1);
    const QString id = library().fullModelId(library().rowCount() - 1);

    // Equal, newer and older revisions all replace an installed definition: each asks, Cancel installs nothing.
    for (int revision : {1, 2, 0}) {
        SCOPED_TRACE(revision);
        const QString file = definition("b.ddd", revision);
        // Read anew in each round, since the OK of the previous one changed the installed file:
        // revision 0 in the third round is offered against the revision 2 of the second.
        const QByteArray installed = [&] {
            QFile f(library().fnamForModelId(id));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        prompter.answer(QStringLiteral("Cancel"));
        EXPECT_FALSE(window->tryImportDdd(file, window.get()));
        // The list is not cleared between rounds, so the latest box is the last entry: index 0 for
        // the first Cancel, 2 for the second, 4 for the third.
        EXPECT_EQ(titleOf(prompter.shown.size() - 1), QStringLiteral("Replace Installed DSP Definition?"));
        QFile f(library().fnamForModelId(id));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), installed);
        prompter.answer(QStringLiteral("OK"));
        EXPECT_TRUE(window->tryImportDdd(file, window.get()));
    }
    EXPECT_EQ(library().rowCount(), before + 1);
}

TEST_F(DddManagerTest, RefusalsAreOneCriticalBoxEach)
{
    const QString garbage = folder().absoluteFilePath(QStringLiteral("garbage.ddd"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, 'x'));
    }
    // A preset renamed after signing.
    const QString tampered = definition("tampered.ddd", 1);
    {
        // The inner block ends db and query before removeDatabase below: Qt wants no open query or
        // connection object left when a named connection is removed. The name of its own keeps the
        // default connection untouched.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tamper"));
        db.setDatabaseName(tampered);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // The file stays a readable SQLite database, which is why it is reported as corrupt and
        // not as unreadable like the garbage file.
        ASSERT_TRUE(query.exec(QStringLiteral("UPDATE presets SET name = 'Other'")));
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tamper"));
    // notalone.ddd differs from an installable definition only in its standalone flag, so that
    // flag alone must cause the refusal.
    const struct
    {
        QString file;
        const char *title;
    } cases[] = {
        {garbage, "DDD not readable"},
        {definition("notalone.ddd", 1, 141, false), "DDD no Standalone Device"},
        {tampered, "DDD corrupt"},
    };
    const int rows = library().rowCount();
    for (const auto &c : cases) {
        prompter.answer(QStringLiteral("OK"));
        EXPECT_FALSE(window->tryImportDdd(c.file, window.get()));
        EXPECT_EQ(prompter.shown.last().title, QString::fromLatin1(c.title));
        EXPECT_EQ(prompter.shown.last().icon, Prompter::Icon::Critical);
    }
    EXPECT_EQ(library().rowCount(), rows);
    // An empty file name is refused as well; only the return value is checked, and no answer is
    // queued for it.
    EXPECT_FALSE(window->tryImportDdd(QString(), window.get()));
}

// A replacement that breaks the presets of a model a scenario DSP uses is refused before its revision is
// looked at; a built-in model is not replaced at all.
TEST_F(DddManagerTest, InUseAndBuiltInModelsAreRefusedFirst)
{
    ASSERT_TRUE(window->tryImportDdd(definition("a.ddd", 1, 141), window.get()));
    auto *devices = scenario->manager().part<Qel::DevicesModel>();
    // The amplifier uses device type 141, which the import above has just put into the library;
    // this is what makes the model count as in use.
    ASSERT_GT(devices->addDspAmplifier(141_dti, 0_uid, 2, Zan::VendorId(0x31), QStringLiteral("Amp 1"), {}), 1);
    const int rows = library().rowCount();
    const QString id = library().fullModelId(rows - 1);
    const QByteArray installed = [&] {
        QFile f(library().fnamForModelId(id));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    DspDefinitionFile::Definition builtIn;
    builtIn.deviceType = 154; // the fixture's own Jov amplifier definition
    builtIn.revision = 9;
    const struct
    {
        QString file;
        QString title;
    } cases[] = {
        {definition("newer.ddd", 2, 141), QStringLiteral("DDD Breaks Compatibility with Current Scenario")},
        {DspDefinitionFile::write(folder().absoluteFilePath(QStringLiteral("jov.ddd")),
                                  folder().absoluteFilePath(QStringLiteral("work-jov")), builtIn),
         QStringLiteral("DDD Fixed in Application")},
    };
    for (const auto &c : cases) {
        prompter.answer(QStringLiteral("OK"));
        EXPECT_FALSE(window->tryImportDdd(c.file, window.get()));
        EXPECT_EQ(prompter.shown.last().title, c.title);
        EXPECT_EQ(prompter.shown.last().icon, Prompter::Icon::Critical);
    }
    // The first import is expected to show nothing and each refusal shows one box, so 2 is exact;
    // a replace question ahead of a refusal would add to it.
    EXPECT_EQ(prompter.shown.size(), 2) << "no replace question came first";
    EXPECT_EQ(library().rowCount(), rows);
    QFile f(library().fnamForModelId(id));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), installed);
}

TEST_F(DddManagerTest, ChosenFileIsRememberedOnlyAfterAnImport)
{
    QString next;
    // Takes the place of the file dialog. It captures next by reference, so the test steers it
    // from outside; while next is empty it acts like a cancelled dialog.
    window->setFileChooser([&](QWidget *, const QString &caption, const QString &, const QString &filter) {
        EXPECT_EQ(caption, QStringLiteral("Install DSP Definition ..."));
        EXPECT_EQ(filter, QStringLiteral("Device Definition Data (*.ddd)"));
        return next;
    });
    window->runDddImport(window.get());
    EXPECT_FALSE(QSettings().contains(QStringLiteral("dddUploadFnam")));
    next = definition("a.ddd", 1);
    window->runDddImport(window.get());
    EXPECT_EQ(QSettings().value(QStringLiteral("dddUploadFnam")).toString(), next);
}

TEST_F(DddManagerTest, UninstallAsksEachTime)
{
    ASSERT_TRUE(window->tryImportDdd(definition("a.ddd", 1), window.get()));
    const int row = library().rowCount() - 1;
    const QString id = library().fullModelId(row);
    prompter.answer(QStringLiteral("Cancel"));
    window->performUninstall(id);
    EXPECT_GE(library().rowForModelId(id), 0);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).title, QStringLiteral("Uninstall DSP Definition"));
    // The confirming button carries the model name, Amp from definition(), so an answer must match
    // that text.
    EXPECT_EQ(prompter.shown.at(0).buttons, (QStringList{"Uninstall Amp", "Cancel"}));
    prompter.answer(QStringLiteral("Uninstall Amp"));
    window->performUninstall(id);
    EXPECT_LT(library().rowForModelId(id), 0);
}

TEST_F(DddManagerTest, AFailedCopyOrRemovalIsTold)
{
    ASSERT_TRUE(window->tryImportDdd(definition("a.ddd", 1), window.get()));
    const QString id = library().fullModelId(library().rowCount() - 1);
    // The library's folder goes away: the copy cannot be written.
    const QString installed = library().fnamForModelId(id);
    // The library object still knows the model although its folder is gone, so the replace
    // question comes first and the copy fails only after it.
    ASSERT_TRUE(QDir(QFileInfo(installed).absolutePath()).removeRecursively());
    const QString newer = definition("b.ddd", 2);
    prompter.answer(QStringLiteral("OK")); // the replace question
    prompter.answer(QStringLiteral("OK")); // the failure
    EXPECT_FALSE(window->tryImportDdd(newer, window.get()));
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown.at(0).title, QStringLiteral("Replace Installed DSP Definition?"));
    EXPECT_EQ(prompter.shown.last().icon, Prompter::Icon::Critical);
    EXPECT_EQ(prompter.shown.last().title, QStringLiteral("Error Installing DDD"));
    EXPECT_FALSE(prompter.shown.last().text.isEmpty());
}

} // namespace
