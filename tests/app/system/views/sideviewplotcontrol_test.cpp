// The side view's plane selector over the filled scenario: the rows (systems, then positions) and their
// section types, rows following insertions and removals, the link to the edited object, and the move
// button's mode signal.

#include "app/system/views/sideviewobjectsmodel.h"
#include "app/system/views/sideviewplotcontrol.h"

#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/persistentobjectaccess.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test gets its own filled scenario and a parentless control built on that scenario's
// manager. The two model pointers are borrowed from the manager, so they are valid only while the
// scenario lives, while the control and the scenario are owned here.
class SideViewPlotControlTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Filled);
        listeners = scenario->manager().part<Qel::ListenerObjectsModel>();
        devices = scenario->manager().part<Qel::DevicesModel>();
        control = std::make_unique<SideViewPlotControl>(&scenario->manager(), nullptr);
    }

    void TearDown() override
    {
        // The control works on the scenario's manager, so it has to go first. Both are gone before
        // the base class tears down what they were built on.
        control.reset();
        scenario.reset();
        AppTest::TearDown();
    }

    // The row is looked up from the id on every call, so a test can insert or remove objects
    // between calls without holding a stale row.
    Qel::AbstractPersistentObject *listener(int id) const { return listeners->object(listeners->rowById(id)); }
    Qel::AbstractPersistentObject *device(int id) const { return devices->object(devices->rowById(id)); }
    // The text is read through the display role, which is what the combo box shows for the row.
    QString rowName(int row) const
    {
        return control->objectsModel()->index(row).data().toString();
    }

    std::unique_ptr<ScenarioFixture> scenario;
    Qel::ListenerObjectsModel *listeners = nullptr;
    Qel::DevicesModel *devices = nullptr;
    std::unique_ptr<SideViewPlotControl> control;
};

TEST_F(SideViewPlotControlTest, SystemsComeFirstThenPositionsWithTheirSectionTypes)
{
    // Three systems and two positions.
    listener(scenario->filled().positions[2])->remove();
    const SideViewObjectsModel &model = *control->objectsModel();
    ASSERT_EQ(model.rowCount(), 5);
    // Type 0 is a system, 1 a position and 2 no object. Five rows give the valid range 0 to 4, so
    // -1 and 5 probe just outside both ends and must answer 2.
    const struct
    {
        int row;
        int type;
    } cases[] = {{-1, 2}, {0, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}};
    for (const auto &c : cases)
        EXPECT_EQ(model.sectionTypeForRow(c.row), c.type) << c.row;

    EXPECT_EQ(model.rowForObject(device(scenario->filled().lineArray)), 0);
    EXPECT_EQ(model.rowForObject(device(scenario->filled().beamArray)), 2);
    EXPECT_EQ(model.rowForObject(listener(scenario->filled().positions[1])), 4);
    // These objects exist in the scenario but have no row in the selector. They get -1, the same
    // answer as a null pointer.
    EXPECT_EQ(model.rowForObject(listener(scenario->filled().areas[0])), -1);
    EXPECT_EQ(model.rowForObject(device(scenario->filled().jovAmp)), -1);
    EXPECT_EQ(model.rowForObject(nullptr), -1);
    EXPECT_EQ(rowName(0), Qel::readText(*device(scenario->filled().lineArray), QStringLiteral("name")).toString());
    EXPECT_EQ(rowName(3), Qel::readText(*listener(scenario->filled().positions[0]), QStringLiteral("name")).toString());
    // Row 7 lies past the last row, 4. The model must answer with an invalid variant rather than
    // read beyond its objects.
    EXPECT_FALSE(model.data(model.index(7), Qt::DisplayRole).isValid());
}

TEST_F(SideViewPlotControlTest, RowsFollowInsertionsOfPositionsAndSystems)
{
    SideViewObjectsModel &model = *control->objectsModel();
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // The spy has to exist before this call. With three systems and three positions in rows 0 to
    // 5, the new position lands in row 6; argument 1 of the signal is the first inserted row.
    const int position = listeners->addListenerObject(Qel::Kep::ListenerObjectType::Position);
    ASSERT_EQ(inserted.count(), 1);
    // After every system and the positions before it.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 6);
    EXPECT_EQ(model.rowForObject(listener(position)), 6);

    const int oldFirstPositionRow = model.rowForObject(listener(scenario->filled().positions[0]));
    ASSERT_EQ(oldFirstPositionRow, 3);
    const int system =
        devices->addSpeakerSystem(DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("zelvo.rk.line")), QStringLiteral("Extra"));
    ASSERT_GT(system, 0);
    EXPECT_EQ(model.rowCount(), 8);
    // Row 3 held the first position until now. The new system takes it and pushes the positions
    // down by one, from 3 to 4 and from 6 to 7.
    EXPECT_EQ(model.sectionTypeForRow(3), 0);
    EXPECT_EQ(model.rowForObject(listener(scenario->filled().positions[0])), 4);
    EXPECT_EQ(model.rowForObject(listener(position)), 7);

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    listener(scenario->filled().positions[0])->remove();
    ASSERT_EQ(removed.count(), 1);
    // Argument 1 is the first removed row: the position sat in row 4 after the system was added,
    // not in its original row 3.
    EXPECT_EQ(removed.at(0).at(1).toInt(), 4);
    EXPECT_EQ(model.rowCount(), 7);
}

TEST_F(SideViewPlotControlTest, TheLinkFollowsPositionsAndSystemsNotAreas)
{
    QSignalSpy planes(control.get(), &SideViewPlotControl::planeSelected);
    auto *position = listener(scenario->filled().positions[1]);
    control->notifyCurrentObjectChangedInEditor(position);
    EXPECT_EQ(control->currentListenerPosition(), position);
    EXPECT_EQ(control->sectionType(), 1);
    EXPECT_EQ(planes.count(), 1);

    // An area has no plane: the selection stays.
    control->notifyCurrentObjectChangedInEditor(listener(scenario->filled().areas[0]));
    EXPECT_EQ(control->currentListenerPosition(), position);
    EXPECT_EQ(planes.count(), 1);

    auto *system = device(scenario->filled().cluster);
    control->notifyCurrentObjectChangedInEditor(system);
    EXPECT_EQ(control->currentLoudspeakerSystem(), system);
    // The current system and the current position exclude each other, so choosing a system leaves
    // the position null.
    EXPECT_EQ(control->currentListenerPosition(), nullptr);
    EXPECT_EQ(control->sectionType(), 0);

    // Choosing by hand ends the link; checking it again jumps back to the edited object.
    QComboBox *selector = control->planeSelector();
    selector->setCurrentIndex(4);
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the
    // test emits it to stand for the hand. Row 4 is positions[1], after three systems and
    // positions[0].
    emit selector->activated(4);
    EXPECT_FALSE(control->isLinked());
    control->notifyCurrentObjectChangedInEditor(position);
    EXPECT_EQ(selector->currentIndex(), 4);
    // This arrives while the link is off. The control must still remember it, because checking the
    // link below selects this system without a further notification.
    control->notifyCurrentObjectChangedInEditor(system);
    control->linkButton()->setChecked(true);
    EXPECT_EQ(control->currentLoudspeakerSystem(), system);
}

TEST_F(SideViewPlotControlTest, TheMoveButtonAndSetModeEmitOneModeChangeEach)
{
    QSignalSpy modes(control.get(), &SideViewPlotControl::modeChanged);
    control->setMode(Qel::Kep::UiMode::Move);
    // Setting the mode also checks the button. If the button's change were reported as well, the
    // count would be 2.
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes.at(0).at(0).value<Qel::Kep::UiMode>(), Qel::Kep::UiMode::Move);
    EXPECT_TRUE(control->moveButton()->isChecked());

    // The top view's other modes uncheck the button.
    control->setMode(Qel::Kep::UiMode::Select);
    ASSERT_EQ(modes.count(), 2);
    // Select is reported as Default: for this control a mode is either Move or not Move.
    EXPECT_EQ(modes.at(1).at(0).value<Qel::Kep::UiMode>(), Qel::Kep::UiMode::Default);
    EXPECT_FALSE(control->moveButton()->isChecked());

    // The clicks take the user's path through the button instead of setMode. The first turns Move
    // on, the second turns it off, and each gives one signal.
    QTest::mouseClick(control->moveButton(), Qt::LeftButton);
    ASSERT_EQ(modes.count(), 3);
    EXPECT_EQ(modes.at(2).at(0).value<Qel::Kep::UiMode>(), Qel::Kep::UiMode::Move);
    QTest::mouseClick(control->moveButton(), Qt::LeftButton);
    ASSERT_EQ(modes.count(), 4);
    EXPECT_EQ(modes.at(3).at(0).value<Qel::Kep::UiMode>(), Qel::Kep::UiMode::Default);
    EXPECT_EQ(control->mode(), Qel::Kep::UiMode::Default);
}

TEST_F(SideViewPlotControlTest, TheFormCarriesItsNamesAndTexts)
{
    EXPECT_EQ(control->objectName(), QStringLiteral("SideViewPlotControl"));
    EXPECT_TRUE(control->linkButton()->isChecked());
    EXPECT_EQ(control->linkButton()->toolTip(), QStringLiteral("Link view to currently edited object"));
    EXPECT_EQ(control->moveButton()->toolTip(), QStringLiteral("Move Object <small>Ctrl</small>"));
    EXPECT_EQ(control->linkButton()->property("blockPos").toString(), QStringLiteral("left"));
    EXPECT_EQ(control->planeSelector()->property("blockPos").toString(), QStringLiteral("right"));
    EXPECT_EQ(control->moveButton()->property("blockPos").toString(), QString());
    // The combo box shows this very model, which is why the tests can use model rows as combo box
    // indexes.
    EXPECT_EQ(control->planeSelector()->model(), control->objectsModel());
}

} // namespace
