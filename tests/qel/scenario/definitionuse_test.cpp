// What the scenario's loudspeaker systems take from the installed speaker definitions.

#include "support/amp2preset.h"
#include "support/loudspeakerfixture.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/scenario/projectoperations.h"
#include "support/crossoverdefinition.h"
#include "qel/speakers/dsddescription.h"
#include "support/logcapture.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/treetags.h"

#include <QBuffer>

namespace {

using Qel::Kep::DsdScenarioConflict;
using SystemId = Qel::SpeakerLibrary::SystemId;
using ComponentId = Qel::SpeakerLibrary::ComponentId;

// Gives each test a scenario that uses two systems of acme.rig and leaves other parts of that
// definition unused, so used and unused ids can be told apart.
class DefinitionUseTest : public LoudspeakerTest
{
protected:
    void SetUp() override
    {
        LoudspeakerTest::SetUp();
        // A hanging line (frame, three cabA) and a single cabB.
        ASSERT_GT(addSystem(QStringLiteral("acme.rig.line")), 0);
        ASSERT_GT(addSystem(QStringLiteral("acme.rig.single")), 0);
        manager->reloadModels();
    }

    // Fetched from the library at each call as a separate value, which a test can change to play
    // the part of an updated file.
    Qel::DsdDescription installed() const
    {
        return library.dsdDescriptionByKey(Qel::SpeakerLibrary::DsdKey(QStringLiteral("acme.rig")));
    }
};

TEST_F(DefinitionUseTest, SystemsAndComponentsInUse)
{
    // The cluster system is installed but not placed. Components count through the systems that
    // hold them: cabA and the frame are in use because the line is, while ground belongs to no
    // placed system.
    EXPECT_TRUE(devices->isSystemInUse(SystemId(QStringLiteral("acme.rig.line"))));
    EXPECT_TRUE(devices->isSystemInUse(SystemId(QStringLiteral("acme.rig.single"))));
    EXPECT_FALSE(devices->isSystemInUse(SystemId(QStringLiteral("acme.rig.cluster"))));
    EXPECT_TRUE(devices->isComponentInUse(ComponentId(QStringLiteral("acme.rig.cabA"))));
    EXPECT_TRUE(devices->isComponentInUse(ComponentId(QStringLiteral("acme.rig.frame"))));
    EXPECT_FALSE(devices->isComponentInUse(ComponentId(QStringLiteral("acme.rig.ground"))));
    EXPECT_FALSE(devices->isComponentInUse(ComponentId(QStringLiteral("acme.rig.gone"))));
}

TEST_F(DefinitionUseTest, SystemsOfDefinitionsNoLongerInstalledMakeTheFileStateDefinitionsMissing)
{
    EXPECT_FALSE(devices->areDsdsMissing());
    EXPECT_EQ(Qel::fileState(*manager), Qel::ScenarioDbManager::FileState::Okay);
    // Only the library is emptied and the scenario keeps its systems. No reload follows, so both
    // answers have to notice the change by themselves.
    library.clearAll();
    EXPECT_TRUE(devices->areDsdsMissing());
    EXPECT_EQ(Qel::fileState(*manager), Qel::ScenarioDbManager::FileState::DefinitionsMissing);
}

TEST_F(DefinitionUseTest, AnUpdateConflictsWhenItTakesAwaySomethingInUse)
{
    // Builds the description of an update that lacks the given system, component and frame. Each
    // call starts from the installed description, so the cases do not add up.
    const auto without = [this](const char *system, const char *component, const char *frame) {
        Qel::DsdDescription d = installed();
        d.systemIds.removeAll(SystemId(QString::fromLatin1(system)));
        d.componentIds.removeAll(ComponentId(QString::fromLatin1(component)));
        d.frameIds.removeAll(ComponentId(QString::fromLatin1(frame)));
        return d;
    };
    // With no system ids it would look like a removal of everything in use, but its own id is not
    // installed, so there is nothing it could take away.
    Qel::DsdDescription notInstalled = installed();
    notInstalled.dsdId = Qel::SpeakerLibrary::DsdKey(QStringLiteral("acme.other"));
    notInstalled.systemIds.clear();
    // A removal alone is no conflict: dropping the unused cluster passes, dropping the placed
    // single system does not. The three kinds of id are judged separately.
    const struct
    {
        const char *what;
        Qel::DsdDescription description;
        DsdScenarioConflict conflict;
        const char *logged; // the debug line, or null when nothing is removed
    } cases[] = {
        {"the same file", installed(), DsdScenarioConflict::NoConflict, nullptr},
        {"an unused system removed", without("acme.rig.cluster", "", ""), DsdScenarioConflict::NoConflict,
         "DSD update removes systemIds: QSet(DsdId(acme.rig.cluster)) , componentIds: QSet() , frameIds: QSet()"},
        {"a used system removed", without("acme.rig.single", "", ""), DsdScenarioConflict::Unfixable, nullptr},
        {"a used cabinet removed", without("", "acme.rig.cabA", ""), DsdScenarioConflict::Unfixable, nullptr},
        {"the rigged frame removed", without("", "", "acme.rig.frame"), DsdScenarioConflict::Unfixable, nullptr},
        {"an unused frame removed", without("", "", "acme.rig.ground"), DsdScenarioConflict::NoConflict,
         "frameIds: QSet(DsdId(acme.rig.ground))"},
        {"a file not installed", notInstalled, DsdScenarioConflict::NoConflict, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case keeps the line of an earlier removal from satisfying a later
        // one.
        LogCapture log;
        EXPECT_EQ(devices->checkForConflicts(c.description), c.conflict);
        // A null entry leaves the log unchecked, which also holds for the cases that remove used
        // ids.
        if (c.logged) {
            EXPECT_TRUE(log.has(QtDebugMsg, {c.logged})) << log.text().toStdString();
        }
    }
}

// A second-generation amplifier whose played channel refers to a crossover preset that no installed
// definition holds makes the definitions missing.
using CrossoverUseTest = ScenarioModelsTest;

TEST_F(CrossoverUseTest, AmplifiersPlayingCrossoverPresetsNoLongerInstalled)
{
    using CrossoverDefinition::fullId;
    const auto p = [](const char *preset) { return fullId(QStringLiteral("acme.pl"), QStringLiteral("top"), QString::fromLatin1(preset)); };
    // Returns preset XML whose first channel refers to the given crossover preset. The XML is
    // parsed into a preset, the reference is written at input 0, and the preset is turned back
    // into XML for the device row.
    const auto playing = [](const CrossoverDefinition::FullId &id) {
        QByteArray xml = amp2Preset({Zan::InputAnalog1}, {0});
        QBuffer buffer(&xml);
        auto preset = Zan::PresetXmlReader::buildPresetUP(&buffer, projectTestRepository());
        Qel::Amp2::writeFullId(preset.get(), Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::SpeakerPresetRefTag}, id);
        return Zan::PresetXmlWriter::presetToXml(preset.get());
    };
    DsdTest::Folder folder;
    Qel::SpeakerLibrary library(projectTestRepository());
    // The library holds p1 and nothing else, which makes p9 below a reference that cannot be
    // resolved.
    library.parseDsdFile(CrossoverDefinition::write(folder, QStringLiteral("a.cvsd"), QStringLiteral("acme.a"),
                                                    CrossoverDefinition::ddd({p("p1")})));

    // Without an amplifier there is no reference to look up, so the absent library does not matter
    // yet.
    EXPECT_FALSE(devices->areDsdsMissing());
    addDspDevice(Qel::Kep::DeviceCategory::Amplifier2, QStringLiteral("Krel"), 176, playing(p("p1")));
    manager->reloadModels();
    EXPECT_TRUE(devices->areDsdsMissing()); // no speaker library at all
    // Adding the library is enough to resolve p1, without another reload of the models.
    manager->addPart(&library);
    EXPECT_FALSE(devices->areDsdsMissing());
    // The first amplifier's preset is still found, so one unresolved reference among several has
    // to be enough.
    addDspDevice(Qel::Kep::DeviceCategory::Amplifier2, QStringLiteral("Krel 2"), 176, playing(p("p9")));
    manager->reloadModels();
    EXPECT_TRUE(devices->areDsdsMissing());
}

} // namespace
