/*
 * Builds one ScenarioConfiguration over temporary program and data folders and checks that its
 * libraries read from them and are tied together. The DSP definition has to be in the program
 * folder before the configuration is made. On the speaker side the model, the default preset
 * library and the DSD facade must all share one speaker library.
 */
#include "qel/speakers/scenarioconfiguration.h"

#include "qel/project/dsplibrary.h"
#include "qel/speakers/dsddddfacadebuiltinlib.h"
#include "qel/speakers/dsddescription.h"
#include "qel/speakers/dsdpresetlibfacade.h"
#include "qel/speakers/properspeakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "support/dspdefinitionfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The libraries come from the two folders: DSP definitions of the program's "demo-projects" and the
// user's data folder, speaker definitions of the data folder and the built-in ones.
TEST(ScenarioConfiguration, LibrariesOverTheDataAndProgramFolders)
{
    // The third folder takes the second path handed to write(), which keeps it out of the two
    // folders under test.
    QTemporaryDir app, data, work;
    ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("demo-projects")));
    DspDefinitionFile::write(app.filePath(QStringLiteral("demo-projects/amp.ddd")), work.filePath(QStringLiteral("w")),
                             DspDefinitionFile::Definition());

    auto configuration = std::make_unique<Qel::ScenarioConfiguration>(projectTestRepository(), QDir(data.path()), QDir(app.path()));
    EXPECT_EQ(configuration->repository(), projectTestRepository());
    ASSERT_TRUE(configuration->dspLibrary());
    // As a QObject child the library is deleted together with the configuration.
    EXPECT_EQ(configuration->dspLibrary()->parent(), configuration.get());
    // The one row is amp.ddd from the program folder; the user's "amp_library" has no definitions
    // yet.
    EXPECT_EQ(configuration->dspLibrary()->rowCount(), 1);
    EXPECT_TRUE(QFileInfo(data.filePath(QStringLiteral("amp_library"))).isDir());

    Qel::SpeakerLibraryModel *model = configuration->speakerLibraryModel();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->parent(), configuration.get());
    EXPECT_EQ(configuration->speakerLib(), model->speakerLib());
    EXPECT_EQ(model->properSpeakerLib()->installedDir().absolutePath(), QDir(data.filePath(QStringLiteral("speaker_library"))).absolutePath());

    // The default preset library is the built-in generic one, read from the model's library.
    const Qel::DsdPresetLibFacade *presetLib = configuration->defaultDsdPresetLib();
    ASSERT_TRUE(presetLib);
    EXPECT_EQ(presetLib->presetSpeakerLib(), model->speakerLib());
    const Qel::DsdDescription generic = model->speakerLib()->dsdDescriptionByKey(Qel::ProperSpeakerLibrary::DsdIdPresetLib);
    // An empty id would mean that the lookup failed, and the comparison of versions would then say
    // nothing.
    ASSERT_FALSE(generic.dsdId.isEmpty());
    EXPECT_EQ(presetLib->version(), std::optional<int>(generic.version));

    ASSERT_TRUE(configuration->dsdDddFacadeBuiltInLib());
    EXPECT_EQ(configuration->dsdDddFacadeBuiltInLib()->speakerLib(), model->speakerLib());
    // Destroys the configuration while its folders still exist. The model is its child, so that
    // pointer is dead from here on.
    configuration.reset();
}

} // namespace
