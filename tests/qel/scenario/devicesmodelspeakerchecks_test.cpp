/*
 * Checks how the devices model compares the speakers used in a scenario with the installed speaker
 * library. The tests first write speaker systems or an amplifier as rows, and reload() brings them
 * into the model before anything is asked. The answers cover three questions: whether a used
 * definition is missing, whether a given system, component or crossover preset is in use, and
 * whether an updated definition would take away something in use.
 */
#include "support/loudspeakerscenariofixture.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/dsddescription.h"
#include "support/logcapture.h"

namespace {

using Qel::Kep::DsdScenarioConflict;
using SystemId = DsdId::IdType<DsdId::SystemPhantom>;
using ComponentId = DsdId::IdType<DsdId::ComponentPhantom>;

const QString RkLine = QStringLiteral("zelvo.rk.line");
const QString RkGrid = QStringLiteral("zelvo.rk.grid");
const QString RkTop = QStringLiteral("zelvo.rk.top");

using SpeakerChecksTest = LoudspeakerScenarioTest;

TEST_F(SpeakerChecksTest, SystemsOfUnknownTypesOrPartsMakeDefinitionsMissing)
{
    struct Case
    {
        const char *name;
        QString system;
        QStringList components;
        bool missing;
    };
    const Case cases[] = {
        {"all installed", RkLine, {RkGrid, RkTop}, false},
        {"unknown system", QStringLiteral("zelvo.rk.gone"), {RkGrid, RkTop}, true},
        {"unknown cabinet", RkLine, {RkGrid, QStringLiteral("zelvo.rk.gone")}, true},
        {"unknown frame", RkLine, {QStringLiteral("zelvo.rk.old_grid"), RkTop}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scenario for each case keeps the number of systems at one, which the summary
        // text checked below relies on.
        SetUp();
        addSystem(QStringLiteral("Left"), c.system, c.components);
        reload();
        EXPECT_EQ(devices->areDsdsMissing(), c.missing);
        EXPECT_EQ(Qel::fileState(*manager) == Qel::ScenarioDbManager::FileState::DefinitionsMissing, c.missing);
        // A system of unknown type or with unknown parts is still counted; the summary joins its
        // words with non-breaking spaces.
        EXPECT_TRUE(Qel::compileHtmlSummary(*manager).contains(QStringLiteral("1&nbsp;Speaker&nbsp;System(s)")));
        TearDown();
    }
}

TEST_F(SpeakerChecksTest, UsedSystemsAndComponents)
{
    addSystem(QStringLiteral("Left"), RkLine, {RkGrid, RkTop});
    reload();
    EXPECT_TRUE(devices->isSystemInUse(SystemId(RkLine)));
    EXPECT_FALSE(devices->isSystemInUse(SystemId(QStringLiteral("zelvo.general.point_sys"))));
    EXPECT_TRUE(devices->isComponentInUse(ComponentId(RkTop)));
    // The grid is a frame, yet it is looked up with the same call and id type as a cabinet.
    EXPECT_TRUE(devices->isComponentInUse(ComponentId(RkGrid)));
    EXPECT_FALSE(devices->isComponentInUse(ComponentId(QStringLiteral("zelvo.general.point"))));
}

TEST_F(SpeakerChecksTest, AnUpdateThatTakesAwayWhatASystemUsesConflicts)
{
    addSystem(QStringLiteral("Left"), RkLine, {RkGrid, RkTop});
    reload();
    const Qel::DsdDescription installed = library->dsdDescriptionByKey(DsdId::IdType<DsdId::DsdPhantom>(QStringLiteral("zelvo.rk")));
    // An empty id would mean that the library did not find the definition, and the comparisons
    // below would then say nothing.
    ASSERT_FALSE(installed.dsdId.isEmpty());

    Qel::DsdDescription same = installed;
    EXPECT_EQ(devices->checkForConflicts(same), DsdScenarioConflict::NoConflict);

    // Each variant starts again from the installed description and loses one id, so each kind of
    // loss is judged alone. Frames and cabinets share an id type but sit in separate lists.
    Qel::DsdDescription withoutFrame = installed;
    withoutFrame.frameIds.removeAll(ComponentId(RkGrid));
    EXPECT_EQ(devices->checkForConflicts(withoutFrame), DsdScenarioConflict::Unfixable);

    Qel::DsdDescription withoutCabinet = installed;
    withoutCabinet.componentIds.removeAll(ComponentId(RkTop));
    EXPECT_EQ(devices->checkForConflicts(withoutCabinet), DsdScenarioConflict::Unfixable);

    Qel::DsdDescription withoutSystem = installed;
    withoutSystem.systemIds.removeAll(SystemId(RkLine));
    EXPECT_EQ(devices->checkForConflicts(withoutSystem), DsdScenarioConflict::Unfixable);

    // Only an unused system goes: no conflict, after the debug line naming it.
    Qel::DsdDescription general = library->dsdDescriptionByKey(DsdId::IdType<DsdId::DsdPhantom>(QStringLiteral("zelvo.general")));
    // The scenario holds only a zelvo.rk.line system, so removing this one hits nothing in use.
    general.systemIds.removeAll(SystemId(QStringLiteral("zelvo.general.sub_sys")));
    LogCapture log;
    EXPECT_EQ(devices->checkForConflicts(general), DsdScenarioConflict::NoConflict);
    EXPECT_TRUE(log.text().contains(QStringLiteral("DSD update removes systemIds: QSet(DsdId(zelvo.general.sub_sys)) , componentIds: QSet() , frameIds: QSet()")))
        << log.text().toStdString();

    // A file that is not installed yet cannot take anything away.
    Qel::DsdDescription fresh;
    fresh.dsdId = DsdId::IdType<DsdId::DsdPhantom>(QStringLiteral("acme.new"));
    EXPECT_EQ(devices->checkForConflicts(fresh), DsdScenarioConflict::NoConflict);
}

} // namespace

namespace {

TEST_F(SpeakerChecksTest, CrossoverPresetsOfADefinitionWithoutThemAreNotInUse)
{
    addDspDevice(Qel::Kep::DeviceCategory::Amplifier2, QStringLiteral("Krel"), 176, projectTestRepository()->createEmptyXmlPreset(4001));
    reload();
    ASSERT_EQ(devices->amplifier2s().size(), 1);
    // A definition that is not installed has no preset database; an installed one without crossover
    // presets has an empty catalogue.
    EXPECT_FALSE(devices->isAnyXovPresetInUseFrom(DsdId::IdType<DsdId::DsdPhantom>(QStringLiteral("acme.none"))));
    // Makes sure that the database exists, so the next answer comes from an empty catalogue and
    // not from a missing definition.
    ASSERT_TRUE(library->presetDbForDsd(DsdId::IdType<DsdId::DsdPhantom>(QStringLiteral("zelvo.rk"))));
    EXPECT_FALSE(devices->isAnyXovPresetInUseFrom(DsdId::IdType<DsdId::DsdPhantom>(QStringLiteral("zelvo.rk"))));
}

} // namespace
