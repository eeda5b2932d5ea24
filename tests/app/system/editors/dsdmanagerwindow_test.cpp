// The speaker definition manager over a speaker library of the test's own: install, replace an older,
// equal or newer version, the refusals in their order, a check that fails, uninstall, and a failed copy
// or removal told in a box.

#include "app/system/editors/dsdmanagerwindow.h"

#include "qel/scenario/definitionchecks.h"
#include "qel/speakers/properspeakerlibrary.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "zan/common/exception.h"
#include "zan/futures/futurehelpers.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/crossoverdefinition.h"
#include "support/dsdtestfile.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "support/waitfor.h"

#include <QFile>
#include <QFutureInterface>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>

#include <memory>

namespace {

using Dsd = DsdManagerWindow::Dsd;
using State = Qel::Kep::DsdFileState;
using Conflict = Qel::Kep::DsdScenarioConflict;

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fixture for the speaker manager over a library in the test folder. An import here runs
// asynchronously: tryImportDsd starts the check through a verifier, the window then decides and
// may ask or refuse in a box, and importEnded closes the import. Tests queue the prompter's
// answers ahead of the box, and may swap the verifier to feed in a chosen or failing result.
class DsdManagerTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Empty);
        library = std::make_unique<Qel::SpeakerLibraryModel>(folder(), projectTestRepository());
        // The library is made known to the manager before the window is built on both; it stays
        // owned by the fixture.
        scenario->manager().addPart(library.get());
        window = std::make_unique<DsdManagerWindow>(library.get(), &scenario->manager());
    }
    void TearDown() override
    {
        // Window first, then the scenario whose manager knows the library, then the library. The
        // members' own destruction would run in reverse order of declaration and delete the
        // library before the scenario, so this order has to be spelled out.
        window.reset();
        scenario.reset();
        library.reset();
        AppTest::TearDown();
    }

    // Writes a definition with the given version into the sources folder, which is apart from the
    // library's folder. Equal ids make two files versions of one definition, whatever the files
    // are called.
    QString source(const QString &name, int version, const QString &dsdId = QStringLiteral("acme.line"))
    {
        QJsonObject top = DsdTest::top(dsdId);
        top[QStringLiteral("version")] = version;
        return sources.write(name, top);
    }
    // An empty path means that no definition with this id is installed; the tests use that as
    // their check.
    QString installedFile(const QString &dsdId = QStringLiteral("acme.line")) const
    {
        return library->speakerLib()->fnamForDsdId(Dsd(dsdId));
    }
    int installedVersion(const QString &dsdId = QStringLiteral("acme.line")) const
    {
        return library->speakerLib()->dsdDescriptionByKey(Dsd(dsdId)).version;
    }
    // Runs one import to its end; whether it installed.
    bool import(const QString &file, QWidget *parent = nullptr)
    {
        // Spying starts before the import, so that an end signalled during the call is not missed.
        QSignalSpy ended(window.get(), &DsdManagerWindow::importEnded);
        // True only tells that the import has started. A cancelled or refused one also returns
        // true here and reports its outcome in the signal.
        EXPECT_TRUE(window->tryImportDsd(file, parent ? parent : window.get()));
        EXPECT_TRUE(waitFor([&] { return ended.count() == 1; }));
        // The second argument of the signal tells whether the file was installed. The emptiness
        // check keeps first() from being called on an empty list when the wait ran out.
        return !ended.isEmpty() && ended.first().at(1).toBool();
    }
    void verifyAs(const Qel::ScenarioDsdVerifyResult &result)
    {
        // Ignores the file and answers with a finished future. The result is copied into the
        // lambda because the window calls it after this function has returned.
        window->setVerifier([result](const QString &) { return AsyncFuture::makeReadyFuture(result); });
    }

    std::unique_ptr<ScenarioFixture> scenario;
    std::unique_ptr<Qel::SpeakerLibraryModel> library;
    std::unique_ptr<DsdManagerWindow> window;
    DsdTest::Folder sources;
};

TEST_F(DsdManagerTest, InstallsAndAsksBeforeReplacingAnEqualOrNewerVersion)
{
    EXPECT_TRUE(import(source(QStringLiteral("v2.cvsd"), 2)));
    EXPECT_TRUE(prompter.shown.isEmpty());
    ASSERT_EQ(installedVersion(), 2);

    struct Case
    {
        const char *name;
        int version;
        const char *answer; // nullptr: no question
        QString question;
        int installedAfter;
    };
    const QString equal = QStringLiteral("This speaker definition seems to be readily installed. Do you want to overwrite it with %1?");
    const QString newer = QStringLiteral("A newer version of this speaker definition is readily installed. Do you want to replace it with %1?");
    // The cases build on each other: the installed version goes from 2 over two Cancels, still 2,
    // down to 1, up to 3 and stays 3. Each name tells the state before its import, so reordering
    // them changes the expected questions.
    const Case cases[] = {
        {"newer installed, Cancel", 1, "Cancel", newer, 2},
        {"equal installed, Cancel", 2, "Cancel", equal, 2},
        {"newer installed, OK", 1, "OK", newer, 1},
        {"older installed", 3, nullptr, QString(), 3},
        {"equal installed, OK", 3, "OK", equal, 3},
    };
    int n = 0;
    for (const Case &c : cases) {
        prompter.shown.clear();
        const QString file = source(QStringLiteral("c%1.cvsd").arg(++n), c.version);
        const QByteArray before = contents(installedFile());
        if (c.answer)
            prompter.answer(QLatin1String(c.answer));
        const bool installed = import(file);
        // An older installed version is replaced without a question; otherwise only OK installs.
        EXPECT_EQ(installed, c.answer == nullptr || QLatin1String(c.answer) == QLatin1String("OK")) << c.name;
        if (c.answer) {
            ASSERT_EQ(prompter.shown.size(), 1) << c.name;
            EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Replace Installed Speaker Definition?")) << c.name;
            EXPECT_EQ(prompter.shown[0].text, c.question.arg(file)) << c.name;
            EXPECT_EQ(prompter.shown[0].buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")})) << c.name;
        } else {
            EXPECT_TRUE(prompter.shown.isEmpty()) << c.name;
        }
        // OK over a newer version really downgrades: offering 1 over 2 leaves 1.
        EXPECT_EQ(installedVersion(), c.installedAfter) << c.name;
        if (!installed) {
            EXPECT_EQ(contents(installedFile()), before) << c.name << ": Cancel left the installed file as it was";
        }
    }
}

// The first matching rule decides: conflicts, then the scenario, then the default library's id, then
// the state. Nothing is installed.
TEST_F(DsdManagerTest, RefusalsComeInTheirOrder)
{
    // One real file serves all cases; its content plays no part because verifyAs supplies the
    // result of the check.
    const QString file = source(QStringLiteral("x.cvsd"), 1);
    const QString breaks = QStringLiteral("Speaker Definition Breaks Current KEP Project");
    const QString error = QStringLiteral("Error Installing Speaker Definition");
    struct Case
    {
        const char *name;
        State state;
        QVector<Qel::DsdPresetConflict> conflicts;
        Conflict scenario;
        QString dsdId;
        QString title;
        QString text; // a part of the text
    };
    const QVector<Qel::DsdPresetConflict> two{{0, QStringLiteral("acme.pl.top.p1"), QStringLiteral("acme.a")},
                                              {0, QStringLiteral("acme.pl.top.p2"), QStringLiteral("acme.b")}};
    // Cases also carry triggers of later rules to prove the order. The first has conflicts, an
    // unfixable scenario, the default library's id and an incompatible state at once, yet only the
    // conflict is told. The third pairs an unfixable scenario with the default id, and the fourth
    // refuses that id although its state alone would let the file in as an update.
    const Case cases[] = {
        {"conflicts before everything", State::Incompatible, two, Conflict::Unfixable, QStringLiteral("generic.preset_lib"),
         QStringLiteral("Speaker Definition Conflict"),
         QStringLiteral("<li>Preset: acme.pl.top.p1 already found in acme.a</li><li>Preset: acme.pl.top.p2 already found in acme.b</li>")},
        {"fixable scenario conflict", State::Okay, {}, Conflict::Fixable, QStringLiteral("acme.line"), breaks,
         QStringLiteral("removes or redefines objects that are currently in use")},
        {"unfixable before the id", State::Okay, {}, Conflict::Unfixable, QStringLiteral("generic.preset_lib"), breaks,
         QStringLiteral("please remove these objects manually")},
        {"default library id, newer", State::ReplacesOlderVersion, {}, Conflict::NoConflict,
         QStringLiteral("generic.preset_lib"), QStringLiteral("Failed Installing CVSD"),
         QStringLiteral("The default preset lib cannot be overridden by a custom CVSD.")},
        {"incompatible", State::Incompatible, {}, Conflict::NoConflict, QStringLiteral("acme.line"), error,
         QStringLiteral("The corvana speaker definition you are trying to import is not compatible with this application version.")},
        {"unreadable", State::Unreadable, {}, Conflict::NoConflict, QString(), error,
         QStringLiteral("The CVSD file could not be verified successfully.")},
    };
    for (const Case &c : cases) {
        prompter.shown.clear();
        Qel::ScenarioDsdVerifyResult result;
        result.fileState = c.state;
        result.libraryConflicts = c.conflicts;
        result.scenarioConflict = c.scenario;
        result.dsdId = Dsd(c.dsdId);
        verifyAs(result);
        prompter.answer(QStringLiteral("OK"));
        EXPECT_FALSE(import(file)) << c.name;
        ASSERT_EQ(prompter.shown.size(), 1) << c.name;
        EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical) << c.name;
        EXPECT_EQ(prompter.shown[0].title, c.title) << c.name;
        EXPECT_TRUE(prompter.shown[0].text.contains(c.text)) << c.name << ": " << prompter.shown[0].text.toStdString();
        EXPECT_EQ(prompter.shown[0].buttons, QStringList{QStringLiteral("OK")}) << c.name;
        // x.cvsd holds the id acme.line, so this looks up what the file itself would have
        // installed.
        EXPECT_TRUE(installedFile().isEmpty()) << c.name;
    }
}

// The same rules over real files: presets another installed file holds, a missing file, and the
// default library's id.
TEST_F(DsdManagerTest, RealFilesAreCheckedAgainstTheLibrary)
{
    using CrossoverDefinition::fullId;
    // Joins the parts into ids of the form acme.pl.top.p1, the form in which the conflict box
    // names a preset.
    const auto p = [](const char *preset) {
        return fullId(QStringLiteral("acme.pl"), QStringLiteral("top"), QString::fromLatin1(preset));
    };
    // No verifier is set in this test, so the window's own check reads the files. Both presets now
    // belong to acme.a.
    ASSERT_TRUE(import(CrossoverDefinition::write(sources, QStringLiteral("a.cvsd"), QStringLiteral("acme.a"),
                                                  CrossoverDefinition::ddd({p("p1"), p("p2")}))));
    prompter.answer(QStringLiteral("OK"));
    // acme.b is another id, so this is no replacement of acme.a; sharing the one preset p2 is
    // enough for a refusal.
    EXPECT_FALSE(import(CrossoverDefinition::write(sources, QStringLiteral("b.cvsd"), QStringLiteral("acme.b"),
                                                   CrossoverDefinition::ddd({p("p2")}))));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Speaker Definition Conflict"));
    EXPECT_TRUE(prompter.shown[0].text.contains(QStringLiteral("Preset: acme.pl.top.p2 already found in acme.a")));
    EXPECT_TRUE(installedFile(QStringLiteral("acme.b")).isEmpty());

    LogCapture log;
    prompter.answer(QStringLiteral("OK"));
    const QString missing = sources.path(QStringLiteral("missing.cvsd"));
    EXPECT_FALSE(import(missing));
    // The boxes pile up from here on: index 0 is the conflict, 1 the missing file, 2 the file that
    // is no archive.
    ASSERT_EQ(prompter.shown.size(), 2);
    // The box says why the check refused the file.
    EXPECT_EQ(prompter.shown[1].text, QStringLiteral("<p>The CVSD file could not be verified successfully.</p><p>The file %1 "
                                                     "cannot be opened.</p>")
                                          .arg(missing));
    EXPECT_TRUE(log.has(QtDebugMsg, {"Verify result:", "missing.cvsd", "FileNotFound"})) << log.text().toStdString();
    prompter.answer(QStringLiteral("OK"));
    QFile notes(sources.path(QStringLiteral("notes.cvsd")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("no archive");
    notes.close();
    EXPECT_FALSE(import(notes.fileName()));
    ASSERT_EQ(prompter.shown.size(), 3);
    // The reason is put into rich text, so the quotes around the path arrive as HTML entities.
    EXPECT_EQ(prompter.shown[2].text, QStringLiteral("<p>The CVSD file could not be verified successfully.</p><p>&quot;%1&quot;: "
                                                     "no speaker definition file: it is no zip archive</p>")
                                          .arg(notes.fileName()));
    // Takes the last box away so that the next one is index 2 again.
    prompter.shown.removeLast();

    prompter.answer(QStringLiteral("OK"));
    EXPECT_FALSE(import(source(QStringLiteral("generic.cvsd"), 99, QStringLiteral("generic.preset_lib"))));
    ASSERT_EQ(prompter.shown.size(), 3);
    EXPECT_EQ(prompter.shown[2].title, QStringLiteral("Failed Installing CVSD"));
}

TEST_F(DsdManagerTest, ACheckThatThrowsEndsInFailedToVerify)
{
    // Hands out a future that holds an exception and no result. The local interface may go away,
    // since the future shares its state.
    window->setVerifier([](const QString &) {
        QFutureInterface<Qel::ScenarioDsdVerifyResult> failing;
        failing.reportStarted();
        failing.reportException(Zan::Exception(QStringLiteral("broken archive")));
        failing.reportFinished();
        return failing.future();
    });
    LogCapture log;
    prompter.answer(QStringLiteral("OK"));
    EXPECT_FALSE(import(source(QStringLiteral("x.cvsd"), 1)));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Error Installing Speaker Definition"));
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Failed to verify the CVSD file."));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Verify file failed:", "x.cvsd"})) << log.text().toStdString();
    EXPECT_TRUE(installedFile().isEmpty());
}

// The overlay tells what runs and goes with the import; a widget gone during the check leaves the box
// to the dialog.
TEST_F(DsdManagerTest, TheOverlayLastsAsLongAsTheImport)
{
    // Stays running until the test reports a result, which gives it time to look at the overlay
    // and delete the parent in the middle of the check.
    QFutureInterface<Qel::ScenarioDsdVerifyResult> pending;
    pending.reportStarted();
    window->setVerifier([&pending](const QString &) { return pending.future(); });
    auto parent = std::make_unique<QWidget>();
    // import() cannot be used here: it waits for the end, and this check does not finish before
    // the test says so.
    QSignalSpy ended(window.get(), &DsdManagerWindow::importEnded);
    ASSERT_TRUE(window->tryImportDsd(source(QStringLiteral("x.cvsd"), 1), parent.get()));
    auto *overlay = parent->findChild<ZanGui::ExtendedBusyAnimation *>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isBusy());
    const QList<QLabel *> labels = overlay->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel *l) { return l->text() == QStringLiteral("Validating CVSD..."); }));

    // Deletes the overlay too, as a child of the widget. When the result arrives afterwards, the
    // import must still end and show its box without touching either.
    parent.reset();
    Qel::ScenarioDsdVerifyResult result;
    result.fileState = State::Incompatible;
    pending.reportResult(result);
    pending.reportFinished();
    prompter.answer(QStringLiteral("OK"));
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }));
    EXPECT_EQ(prompter.shown.size(), 1);

    // With its parent alive the overlay is deleted once the import has ended.
    QWidget other;
    // Replaces the verifier that refers to pending by one whose result is ready at once.
    verifyAs(result);
    prompter.answer(QStringLiteral("OK"));
    import(source(QStringLiteral("y.cvsd"), 1), &other);
    // Objects given to deleteLater go only when their deferred delete event is delivered. Sending
    // those events here makes the check independent of a running event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(other.findChild<ZanGui::ExtendedBusyAnimation *>(), nullptr);
}

TEST_F(DsdManagerTest, TheChosenFileIsRememberedOnceAnImportStarts)
{
    QString offered;
    QString answer;
    window->setFileChooser([&](QWidget *, const QString &caption, const QString &dir, const QString &filter) {
        EXPECT_EQ(caption, QStringLiteral("Install Speaker Definition ..."));
        EXPECT_EQ(filter, QStringLiteral("corvana speaker definition (*.cvsd)"));
        offered = dir;
        return answer;
    });
    QSettings settings;
    window->runDsdImport(window.get());
    // With no path stored yet, the dialog starts in the documents folder. The empty answer acts as
    // a cancel and stores nothing.
    EXPECT_EQ(offered, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_FALSE(settings.contains(QStringLiteral("dsdImportPath")));

    // Refused, and still remembered.
    answer = sources.path(QStringLiteral("missing.cvsd"));
    QSignalSpy ended(window.get(), &DsdManagerWindow::importEnded);
    prompter.answer(QStringLiteral("OK"));
    window->runDsdImport(window.get());
    // Checked before waiting for the end of the import: the path is stored at the start, so a
    // later refusal does not matter.
    EXPECT_EQ(settings.value(QStringLiteral("dsdImportPath")).toString(), answer);
    // The import has to end here, or its box could come up while the next dialog is tried.
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }));
    window->setFileChooser([&](QWidget *, const QString &, const QString &dir, const QString &) {
        offered = dir;
        return QString();
    });
    window->runDsdImport(window.get());
    EXPECT_EQ(offered, answer);
}

TEST_F(DsdManagerTest, UninstallAsksEveryTime)
{
    ASSERT_TRUE(import(source(QStringLiteral("v1.cvsd"), 1)));
    const QString name = library->speakerLib()->dsdDescriptionByKey(Dsd(QStringLiteral("acme.line"))).displayName();
    prompter.answer(QStringLiteral("Cancel"));
    window->performUninstall(Dsd(QStringLiteral("acme.line")));
    // Lets the next box be closed without a button, which must count as a refusal like Cancel.
    prompter.close();
    window->performUninstall(Dsd(QStringLiteral("acme.line")));
    EXPECT_FALSE(installedFile().isEmpty());
    prompter.answer(QStringLiteral("Uninstall ") + name);
    window->performUninstall(Dsd(QStringLiteral("acme.line")));
    EXPECT_TRUE(installedFile().isEmpty());
    ASSERT_EQ(prompter.shown.size(), 3);
    for (const auto &shown : prompter.shown) {
        EXPECT_EQ(shown.title, QStringLiteral("Uninstall Speaker Definition"));
        EXPECT_EQ(shown.text, QStringLiteral("Click \"Uninstall\" in order to irrevocably remove the speaker definition "
                                             "%1 from your system.")
                                  .arg(name));
        EXPECT_EQ(shown.buttons, (QStringList{QStringLiteral("Uninstall ") + name, QStringLiteral("Cancel")}));
    }
}

// F18: a copy that fails, on the first install and after the replace question, and a removal that
// fails, each end in a box.
TEST_F(DsdManagerTest, AFailedCopyOrRemovalIsTold)
{
    ASSERT_TRUE(import(source(QStringLiteral("v2.cvsd"), 2)));
    const QString installed = installedFile();
    const QDir libraryFolder = QFileInfo(installed).absoluteDir();

    // The file goes behind the library's back: the removal fails.
    ASSERT_TRUE(QFile::remove(installed));
    // The library's own record outlives the deleted file, so the definition can still be named and
    // asked about.
    const QString name = library->speakerLib()->dsdDescriptionByKey(Dsd(QStringLiteral("acme.line"))).displayName();
    // One answer for the question and one for the failure box that follows it.
    prompter.answer(QStringLiteral("Uninstall ") + name);
    prompter.answer(QStringLiteral("OK"));
    window->performUninstall(Dsd(QStringLiteral("acme.line")));
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown[1].icon, Prompter::Icon::Critical);
    EXPECT_EQ(prompter.shown[1].title, QStringLiteral("Error Uninstalling Speaker Definition"));

    // Without the library folder no copy succeeds.
    ASSERT_TRUE(QDir(libraryFolder).removeRecursively());
    prompter.shown.clear();
    prompter.answer(QStringLiteral("OK"));
    // acme.other was not installed before, so the copy is tried without a question and only the
    // failure box appears.
    const QString fresh = source(QStringLiteral("other.cvsd"), 1, QStringLiteral("acme.other"));
    EXPECT_FALSE(import(fresh));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Failed Installing CVSD"));
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("An error occurred while trying to install %1.").arg(fresh));

    prompter.shown.clear();
    prompter.answer(QStringLiteral("OK"));
    prompter.answer(QStringLiteral("OK"));
    // acme.line is still on record with version 2, since its removal failed. Version 1 therefore
    // brings the replace question first, and the copy fails only after the OK.
    const QString older = source(QStringLiteral("v1.cvsd"), 1);
    EXPECT_FALSE(import(older));
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Replace Installed Speaker Definition?"));
    EXPECT_EQ(prompter.shown[1].title, QStringLiteral("Failed Installing CVSD"));
}

} // namespace
