// The window tests' fixture keeps each test in its own folders, announces virtual devices, and the scenario
// fixtures load as the program would read them.

#include "qel/scenario/projectoperations.h"
#include "qel/store/scenario.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "zan/devices/mockdevice.h"
#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/logcapture.h"
#include "support/refusingdevice.h"
#include "support/projecttestsupport.h"
#include "support/persistentobjectaccess.h"

#include <QSettings>
#include <QSignalSpy>

namespace {

using State = Qel::ScenarioDbManager::FileState;

class HarnessTest : public AppTest
{
};

TEST_F(HarnessTest, DataAndSettingsStayInTheTestFolder)
{
    EXPECT_TRUE(appDataFolder().startsWith(folder().path())) << appDataFolder().toStdString();
    // Made without arguments, as application code would do it, so it shows which format and
    // location the fixture has set as the default.
    QSettings settings;
    settings.setValue(QStringLiteral("projectFnam"), QStringLiteral("x"));
    settings.sync();
    EXPECT_EQ(settings.format(), QSettings::IniFormat);
    EXPECT_TRUE(settings.fileName().startsWith(folder().path())) << settings.fileName().toStdString();
}

// Looks for the key the previous test wrote. It would be found here if settings leaked from one
// test to the next.
TEST_F(HarnessTest, EachTestStartsWithoutSettings)
{
    EXPECT_FALSE(QSettings().contains(QStringLiteral("projectFnam")));
}

TEST_F(HarnessTest, VirtualDevicesAreAnnounced)
{
    // The spy is connected before the devices are added, so it sees both announcements.
    QSignalSpy found(&deviceManager(), &Qel::DeviceManager::deviceFound);
    Qel::JovMockDevice *jov = addJovDevice(154, QStringLiteral("Jov One"));
    Qel::Amp2MockDevice *amp2 = addAmp2Device(QStringLiteral("Krel One"));
    EXPECT_EQ(found.count(), 2);
    EXPECT_EQ(deviceManager().devices().size(), 2);
    EXPECT_NE(deviceManager().syncerForDevice(jov), nullptr);
    EXPECT_NE(deviceManager().syncerForDevice(amp2), nullptr);
}

TEST_F(HarnessTest, DevicesBehindLossyLoopbackPeersAreFound)
{
    // The peers are set up before the devices are added. Discovery over a lossy link can take
    // several tries, so the test waits for each device instead of checking the list at once.
    useLoopbackPeers({0.1, 0, 0}, 7);
    const Zan::MockDevice *jov = addJovDevice(154, QStringLiteral("Jov One"));
    const Zan::MockDevice *amp2 = addAmp2Device(QStringLiteral("Krel One"));
    EXPECT_TRUE(waitUntilFound(jov));
    EXPECT_TRUE(waitUntilFound(amp2));
}

TEST_F(HarnessTest, RefusingDeviceIsAnnouncedAsItIs)
{
    RefusingJovDevice *jov = addDevice(refusingJovDevice());
    EXPECT_TRUE(deviceManager().devices().contains(jov));
    EXPECT_NE(deviceManager().syncerForDevice(jov), nullptr);
}

TEST_F(HarnessTest, BeamDeviceIsAnnounced)
{
    const Zan::MockDevice *beam = addBsaDevice(QStringLiteral("Beam One"));
    // The device list holds non-const pointers, so the const is cast away just to compare
    // addresses; the device is not changed.
    EXPECT_TRUE(deviceManager().devices().contains(const_cast<Zan::MockDevice *>(beam)));
}

TEST_F(HarnessTest, EmptyAndFilledScenariosLoad)
{
    const ScenarioFixture empty(ScenarioFixture::Kind::Empty);
    EXPECT_EQ(Qel::fileState(empty.manager()), State::Okay);
    EXPECT_EQ(Qel::compileHtmlSummary(empty.manager()), QStringLiteral("<h3>My System Setup</h3>(Empty)"));

    const ScenarioFixture filled(ScenarioFixture::Kind::Filled);
    EXPECT_EQ(Qel::fileState(filled.manager()), State::Okay);
    EXPECT_EQ(filled.filled().positions.size(), 3);
    // Joins the ids of the positions, the areas and the averaging group into one list, so a single
    // loop checks that each was stored with a positive id.
    for (int id : filled.filled().positions + filled.filled().areas + QVector<int>{filled.filled().averagingGroup})
        EXPECT_GT(id, 0);
    // The summary counts the Jov amplifier alone among the DSP amplifiers.
    EXPECT_EQ(Qel::compileHtmlSummary(filled.manager()).toStdString(),
              "<h3>My System Setup</h3>3&nbsp;Speaker&nbsp;System(s), 1&nbsp;DSP&nbsp;Amp(s), 5&nbsp;Audience&nbsp;Area(s)");
}

TEST_F(HarnessTest, BrokenScenarioFilesReadAsTheyShould)
{
    QVector<int> versions = ScenarioFixture::oldFileVersions();
    ASSERT_FALSE(versions.isEmpty());
    // Pins the newest of the old file versions, so adding a fixture for a later version means
    // updating this number.
    EXPECT_EQ(versions.last(), 17);
    LogCapture log;
    for (int version : versions) {
        // A fresh empty scenario for each version keeps data read from one file from hiding a
        // failure with the next. Each file is read from a copy in the test folder, so the stored
        // one is left alone.
        ScenarioFixture working(ScenarioFixture::Kind::Empty);
        EXPECT_TRUE(Qel::readProject(working.manager(), ScenarioFixture::copyOldFile(folder(), version)))
            << version << log.text().toStdString();
        // Reading without an error is not enough: the name shows that the old content arrived in
        // the working scenario.
        EXPECT_EQ(Qel::readText(*working.manager().scenario(), QStringLiteral("name")).toString(), QStringLiteral("Old Show")) << version;
    }
    // The newer file is opened directly and read-only, not read into a working project, and its
    // state must say that it is too new.
    const auto newer =
        Qel::makeReadonlyDbManager(projectTestRepository(), nullptr, ScenarioFixture::writeNewerFile(folder()));
    EXPECT_EQ(Qel::fileState(*newer), State::TooNew);

    const QString missing = ScenarioFixture::writeFileWithMissingDefinition(folder());
    ScenarioFixture reader(ScenarioFixture::Kind::Empty);
    // Missing definitions do not make reading fail. The call succeeds and the problem shows only
    // in the file state afterwards, so a caller has to check both.
    ASSERT_TRUE(Qel::readProject(reader.manager(), missing));
    EXPECT_EQ(Qel::fileState(reader.manager()), State::DefinitionsMissing);
}

} // namespace
