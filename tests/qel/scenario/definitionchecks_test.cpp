/*
 * Verifies speaker and DSP definition files against a scenario before they are installed, using
 * files written to temporary folders. The speaker check answers through a future, so its tests
 * wait for the end before they read a result or an error. The DSP check returns directly, and its
 * answer depends on the installed library as well as on the devices in the scenario.
 */
#include "qel/scenario/definitionchecks.h"

#include "qel/speakers/speakerlibrarymodel.h"
#include "support/scenariomodelsfixture.h"
#include "support/dspdefinitionfile.h"
#include "support/dsdsystemfile.h"
#include "support/waitfor.h"
#include "zan/common/exception.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

using State = Qel::Kep::DsdFileState;

class DsdCheckTest : public ScenarioModelsTest
{
protected:
    // Usable only where an answer is expected: result() needs one to return, so the test of the
    // error case waits on its own future instead.
    Qel::ScenarioDsdVerifyResult check(const QString &file)
    {
        const QFuture<Qel::ScenarioDsdVerifyResult> future = Qel::verifyDsdFile(*manager, file);
        EXPECT_TRUE(waitFor([&] { return future.isFinished(); }));
        EXPECT_EQ(future.resultCount(), 1);
        return future.result();
    }

    QTemporaryDir data;
    DsdTest::Folder sources;
};

// The answer takes the file's state, conflicts and id from the speaker library model's verification.
TEST_F(DsdCheckTest, AnswerOfTheSpeakerLibraryModel)
{
    Qel::SpeakerLibraryModel speakerModel(QDir(data.path()), projectTestRepository());
    manager->addPart(&speakerModel);
    struct Case {
        const char *name;
        QString file;
        State state;
        QString dsdId;
    };
    // A refused file still reports the id read from it, while a missing file has none to report
    // and gives an empty one.
    const Case cases[] = {
        {"definition with a system", sources.write(QStringLiteral("s.cvsd"), DsdSystemFile::definition(257)), State::Okay,
         QStringLiteral("acme.line")},
        {"vendor 255", sources.write(QStringLiteral("v.cvsd"), DsdTest::top(QStringLiteral("acme.v"), 255)), State::Incompatible,
         QStringLiteral("acme.v")},
        {"missing file", sources.path(QStringLiteral("missing.cvsd")), State::FileNotFound, QString()},
    };
    for (const Case &c : cases) {
        const Qel::ScenarioDsdVerifyResult answer = check(c.file);
        EXPECT_EQ(answer.fileState, c.state) << c.name;
        EXPECT_EQ(answer.dsdId.toString(), c.dsdId) << c.name;
        EXPECT_TRUE(answer.libraryConflicts.isEmpty()) << c.name;
        EXPECT_EQ(answer.scenarioConflict, Qel::Kep::DsdScenarioConflict::NoConflict) << c.name;
    }
}

// Without a speaker library model to ask, the future carries the error and no result.
TEST_F(DsdCheckTest, WithoutSpeakerLibraryModelTheFutureCarriesTheError)
{
    QFuture<Qel::ScenarioDsdVerifyResult> future = Qel::verifyDsdFile(*manager, sources.path(QStringLiteral("x.cvsd")));
    ASSERT_TRUE(waitFor([&] { return future.isFinished(); }));
    // Waiting on a finished future rethrows the exception it stores, which is how the caller gets
    // to see the error.
    EXPECT_THROW(future.waitForFinished(), Zan::Exception);
    EXPECT_EQ(future.resultCount(), 0);
}

// A DSP definition that breaks compatibility breaks the scenario only when a DSP device uses its model.
class DddCheckTest : public ScenarioModelsTest
{
protected:
    // The installed definition has to be on disk before the library is built, as the row count is
    // checked right afterwards. Its file name repeats the definition's numbers: 154 is 0x9a, and
    // the model is 5.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("fixtures"))));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("base/amp_library"))));
        make(dir.filePath(QStringLiteral("base/amp_library/0x31_009a_0005")), 5);
        library = std::make_unique<Qel::DspLibrary>(projectTestRepository(), QDir(dir.filePath(QStringLiteral("fixtures"))),
                                                    QDir(dir.filePath(QStringLiteral("base"))));
        ASSERT_EQ(library->rowCount(), 1);
        setUpWith(library.get());
    }

    // Each call takes a new work folder, w1, w2 and so on, so definitions made in one test do not
    // share their working files.
    QString make(const QString &path, int revision, int model = 5)
    {
        DspDefinitionFile::Definition d{0x31, 154, model, revision, true, 2};
        d.presetType = 6500;
        return DspDefinitionFile::write(path, dir.filePath(QStringLiteral("w%1").arg(++works)), d);
    }

    QTemporaryDir dir;
    std::unique_ptr<Qel::DspLibrary> library;
    int works = 0;
};

TEST_F(DddCheckTest, BreaksTheScenarioOnlyWhereItsModelIsUsed)
{
    // This is the installed model 5, at revision 6 instead of 5. The other file holds model 7,
    // which is not installed.
    const QString newer = make(dir.filePath(QStringLiteral("newer.ddd")), 6);
    const QString other = make(dir.filePath(QStringLiteral("other.ddd")), 1, 7);
    Qel::DspLibrary::VerifyResult result = Qel::verifyDddFile(*manager, newer);
    EXPECT_TRUE(result.breaksCompatibility);
    EXPECT_FALSE(result.breaksScenario); // no device yet

    // A device of model 7 comes first, so the last check finds the other file's model in use and
    // still expects no break.
    addDspDevice(Qel::Kep::DeviceCategory::Amplifier, QStringLiteral("Other"), 154,
                 projectTestRepository()->createEmptyXmlPreset(6501), 0x31, 7);
    addDspDevice(Qel::Kep::DeviceCategory::Amplifier, QStringLiteral("Jov"), 154,
                 projectTestRepository()->createEmptyXmlPreset(6501), 0x31, 5);
    // The devices were added as rows, so the models have to be read again before the check can
    // count them.
    manager->reloadModels();
    result = Qel::verifyDddFile(*manager, newer);
    EXPECT_EQ(result.fullModelId, QStringLiteral("0x31:009a:0005"));
    EXPECT_TRUE(result.breaksScenario);

    // A new model breaks nothing.
    result = Qel::verifyDddFile(*manager, other);
    EXPECT_FALSE(result.breaksCompatibility);
    EXPECT_FALSE(result.breaksScenario);
}

} // namespace
