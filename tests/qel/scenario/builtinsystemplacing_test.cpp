/*
 * Places the systems from two built-in definition files in one scenario, once for each complete
 * setup, and validates each one as it is added. The systems stay in the scenario, so the checks
 * after the loops judge them together. Pending changes must be saved before the reload, since the
 * last part compares what comes back with the number placed.
 */
#include "support/loudspeakerscenariofixture.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/speakers/speakersystemdescription.h"
#include "support/logcapture.h"

#include <gtest/gtest.h>

namespace {

using State = Qel::ScenarioDbManager::FileState;
using SetupId = DsdId::IdType<DsdId::ClusterSetupPhantom>;

class BuiltInSystemPlacingTest : public LoudspeakerScenarioTest
{
protected:
    void SetUp() override
    {
        LoudspeakerScenarioTest::SetUp();
        for (const char *file : {"preset-lib.cvsd", "s-range.cvsd"})
            library->parseDsdFile(QStringLiteral(":/vendor/speaker_library/") + QLatin1String(file));
    }
};

// Every system the program ships can be placed, in each of its complete setups, and the scenario
// holding them all is sound.
TEST_F(BuiltInSystemPlacingTest, EverySystemOfEveryFileIsPlacedAndValid)
{
    int placed = 0;
    for (const auto &systemId : library->systemIds()) {
        const Qel::SpeakerSystemDescription system = library->systemForId(systemId);
        QList<SetupId> setups = system.clusterSetupIdsComplete();
        // A system without complete setups still gets one pass, with a default id that selects
        // addSpeakerSystem below instead of the cluster call.
        if (setups.isEmpty())
            setups.append(SetupId());
        for (const SetupId &setup : setups) {
            const std::string what = (systemId.toString() + QLatin1Char(' ') + setup.toString()).toStdString();
            LogCapture log;
            const int id = setup.isEmpty() ? devices->addSpeakerSystem(systemId, system.name)
                                           : devices->addSpeakerSystemCluster(systemId, setup, system.name, Zan::DeviceUniqueId(0));
            // The id is needed for the lookup that follows, so a failed placement ends the test
            // and prints the captured log.
            ASSERT_GT(id, 0) << what << "\n" << log.text().toStdString();
            const auto *added = device<Qel::LoudspeakerSystemObject>(id);
            ASSERT_NE(added, nullptr) << what;
            EXPECT_TRUE(added->validate()) << what;
            EXPECT_EQ(added->systemTypeId(), systemId.toString()) << what;
            ++placed;
        }
    }
    // Without this lower bound, an empty library would skip both loops and pass.
    EXPECT_GE(placed, 9);
    EXPECT_TRUE(devices->validateDevices());
    EXPECT_EQ(Qel::fileState(*manager), State::Okay);
    // And again after the scenario is read back from its rows.
    ASSERT_TRUE(manager->forceSaveAllPendingChanges());
    reload();
    EXPECT_EQ(devices->speakerSystems().size(), placed);
    EXPECT_EQ(Qel::fileState(*manager), State::Okay);
}

} // namespace
