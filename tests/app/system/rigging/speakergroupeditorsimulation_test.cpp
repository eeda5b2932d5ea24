// The simulation tab of a speaker group: mute and solo for all members, the reset when they differ,
// the common subsystem and the way to its auto-EQ dialog.

#include "app/system/rigging/speakergroupeditorsimulation.h"

#include "support/deviceids.h"
#include "support/riggingdefinition.h"
#include "support/scenariomodelsfixture.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/autoeq/autoeqsmodel.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/speakergroupobject.h"
#include "qel/speakers/speakerlibrary.h"
#include "support/persistentobjectaccess.h"

#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// Checks the simulation tab against a real scenario: clicks and selections in the tab have to
// reach both members, and writes to the members have to change the page the tab shows. The fixture
// parses a rigging definition into a library, builds the scenario models and an auto-EQ model on
// it, and groups two single systems. While the members agree, the tab offers mute and solo; when
// they differ, it offers a reset. The library must be loaded before the models are built, and the
// tab must go before the manager's teardown.
class SimulationTabTest : public ScenarioModelsTest
{
protected:
    void SetUp() override
    {
        // parseError() gives an empty string on success, so a failed definition ends SetUp here
        // with its message, before a system is created from it.
        ASSERT_EQ(DsdTest::parseError(library, folder.write(QStringLiteral("rig.cvsd"), DsdTest::riggingDefinition())),
                  QString());
        setUpWith(nullptr, [this](Qel::ScenarioDbManager &m) {
            // The library joins the manager before the scenario models are built, and the auto-EQ
            // model is added before it is connected.
            m.addPart(&library);
            Qel::buildScenarioModels(m);
            auto *autoEqs = new Qel::AutoEqsModel(&m);
            m.addModel(autoEqs);
            m.connectModel(autoEqs);
        });
        autoEqs = manager->part<Qel::AutoEqsModel>();
        ASSERT_NE(autoEqs, nullptr);
        for (const char *name : {"Left", "Right"}) {
            const int id = devices->addSpeakerSystemCluster(DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("acme.rig.single")),
                                                            DsdId::IdType<DsdId::ClusterSetupPhantom>(QString()),
                                                            QString::fromLatin1(name), 0_uid);
            members << device<Qel::LoudspeakerSystemObject>(id);
        }
        group = qobject_cast<Qel::SpeakerGroupObject *>(devices->getOrCreateSpeakerSelection());
        // Stops at a failed cast or a refused member, so the tests can rely on a group of exactly
        // these two.
        ASSERT_TRUE(group && group->addMember(members[0]) && group->addMember(members[1]));
        tab = std::make_unique<SpeakerGroupEditorSimulation>(manager.get());
    }

    void TearDown() override
    {
        tab.reset();
        // The radiator builder is static state, so it is reset here and does not carry over into
        // the next test.
        Qel::LoudspeakerComponentObject::resetRadiatorBuilder();
        ScenarioModelsTest::TearDown();
    }

    QString statePage() const
    {
        return tab->findChild<QStackedWidget *>(QStringLiteral("simStateStack"))->currentWidget()->objectName();
    }
    QPushButton *button(const char *name) const { return tab->findChild<QPushButton *>(QString::fromLatin1(name)); }

    DsdTest::Folder folder;
    Qel::SpeakerLibrary library{nullptr};
    Qel::AutoEqsModel *autoEqs = nullptr;
    QVector<Qel::LoudspeakerSystemObject *> members;
    Qel::SpeakerGroupObject *group = nullptr;
    std::unique_ptr<SpeakerGroupEditorSimulation> tab;
};

TEST_F(SimulationTabTest, MuteForAllAndResetWhenTheyDiffer)
{
    tab->setObject(group);
    EXPECT_TRUE(tab->isEnabled());
    EXPECT_EQ(statePage(), QStringLiteral("pageSimMuteSolo"));
    // One click on the group's button has to mute both members, which the loop below confirms on
    // the objects themselves.
    button("muteButton")->click();
    EXPECT_TRUE(button("muteButton")->isChecked());
    for (const Qel::LoudspeakerSystemObject *s : members)
        EXPECT_TRUE(s->isMute());

    // After the two writes member 0 is muted and solo while member 1 is neither, so the members
    // differ in both flags and the tab turns to the reset page without being told.
    Qel::writeText(*members[1], QStringLiteral("ls.is_mute"), false);
    Qel::writeText(*members[0], QStringLiteral("ls.is_solo"), true);
    EXPECT_EQ(statePage(), QStringLiteral("pageSimStateReset"));
    // The reset clears both flags on both members. They agree again, which brings back the mute
    // and solo page with both buttons unchecked.
    button("resetSimStateButton")->click();
    for (const Qel::LoudspeakerSystemObject *s : members) {
        EXPECT_FALSE(s->isMute());
        EXPECT_FALSE(s->isSolo());
    }
    EXPECT_EQ(statePage(), QStringLiteral("pageSimMuteSolo"));
    EXPECT_FALSE(button("muteButton")->isChecked());
    EXPECT_FALSE(button("soloButton")->isChecked());

    tab->setObject(nullptr);
    EXPECT_FALSE(tab->isEnabled());
}

TEST_F(SimulationTabTest, CommonSubsystemAndItsAutoEq)
{
    // addDefaultEq() returns an id, not a row. The selector works with rows, hence the rowById()
    // conversions below.
    const int first = autoEqs->addDefaultEq();
    const int second = autoEqs->addDefaultEq();
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    Qel::writeText(*members[0], QStringLiteral("ls.auto_eq_id"), first);
    Qel::writeText(*members[1], QStringLiteral("ls.auto_eq_id"), second);
    tab->setObject(group);
    auto *selector = tab->findChild<QComboBox *>(QStringLiteral("subsystemSelector"));
    ASSERT_NE(selector, nullptr);
    // Two different subsystems have no common entry: the index is -1 and there is no auto-EQ the
    // button could open.
    EXPECT_EQ(selector->currentIndex(), -1);
    EXPECT_FALSE(button("autoEqButton")->isEnabled());

    // Choosing a row writes its id to both members, so member 0 changes from first to second.
    selector->setCurrentIndex(autoEqs->rowById(second));
    for (const Qel::LoudspeakerSystemObject *s : members)
        EXPECT_EQ(s->autoEqId(), second);
    EXPECT_TRUE(button("autoEqButton")->isEnabled());
    QVector<Qel::AutoEqObject *> asked;
    QObject::connect(tab.get(), &SpeakerGroupEditorSimulation::autoEqDialogRequested,
                     [&asked](Qel::AutoEqObject *autoEq) { asked << autoEq; });
    button("autoEqButton")->click();
    // Comparing with a one-element vector checks the object passed along and also that the signal
    // came exactly once.
    EXPECT_EQ(asked, QVector<Qel::AutoEqObject *>{autoEqs->autoEqObject(autoEqs->rowById(second))});
}

} // namespace
