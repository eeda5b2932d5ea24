// The averaging group page and its two models: weights by surface and by count, candidates for a new
// member, removal rules, the buttons' states and the pie.

#include "app/system/editors/listeneraveragemembermodel.h"
#include "app/system/editors/listeneraveragememberselectionmodel.h"
#include "app/system/editors/lisoaveragepage.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listeneraverage.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerobjecttype.h"
#include "zangui/delegates/itemroles.h"
#include "zangui/plot/pieplot.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/persistentobjectaccess.h"

#include <QAbstractItemModelTester>
#include <QPushButton>

#include <cmath>
#include <memory>

namespace {

using Type = Qel::Kep::ListenerObjectType;

// Drives the averaging group page and its member model over a scenario of kind Empty. Objects go
// in through the listener model, setObject() binds the page to a group, and changes made through
// the model or a button click are read back from the group's own member list, so a test sees what
// was stored and not just what is displayed. The fixture owns both scenario and page. The page
// works on objects that live in the scenario, so makePage() is called once the scenario exists and
// the page is destroyed before it.
class AveragePageTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Empty);
    }
    void TearDown() override
    {
        // The page goes first because it is bound to objects the scenario owns. Pending changes
        // are saved while the manager still exists, then the scenario goes, and the base class
        // cleans up last.
        page.reset();
        scenario->manager().forceSaveAllPendingChanges();
        scenario.reset();
        AppTest::TearDown();
    }

    Qel::ListenerObjectsModel *listeners() const { return scenario->manager().part<Qel::ListenerObjectsModel>(); }
    Qel::ListenerObject *add(Type type)
    {
        // addListenerObject() returns an id, not a row, so the id has to pass through rowById()
        // before the object can be fetched. A negative id means nothing was added.
        const int id = listeners()->addListenerObject(type);
        EXPECT_GE(id, 0);
        return listeners()->listenerObject(listeners()->rowById(id));
    }
    // Sets the size through the corner keys: with pos_z at zero the surface is pos_x times pos_y,
    // so 30 by 10 gives the 300 that the first test checks before relying on it.
    Qel::ListenerObject *rectangle(double lengthM, double widthM)
    {
        Qel::ListenerObject *r = add(Type::Rectangle);
        Qel::writeText(*r, QStringLiteral("rect.pos_z"), 0.0);
        Qel::writeText(*r, QStringLiteral("rect.pos_x"), lengthM);
        Qel::writeText(*r, QStringLiteral("rect.pos_y"), widthM);
        return r;
    }
    // The cast yields null if the new object is not a ListenerAverage.
    Qel::ListenerAverage *group() { return qobject_cast<Qel::ListenerAverage *>(add(Type::AveragingGroup)); }
    LisoAveragePage &makePage()
    {
        // A second call destroys the page made before, so a reference returned earlier must not be
        // used after it.
        page = std::make_unique<LisoAveragePage>();
        return *page;
    }
    QPushButton *button(const char *name) const { return page->findChild<QPushButton *>(QLatin1String(name)); }
    // Keeps the member order, which lets the result be compared element by element with the values
    // of the pie.
    static QVector<double> weights(const Qel::ListenerAverage *average)
    {
        QVector<double> w;
        for (const auto &m : average->members())
            w.append(m.second);
        return w;
    }

    std::unique_ptr<ScenarioFixture> scenario;
    std::unique_ptr<LisoAveragePage> page;
};

TEST_F(AveragePageTest, AreasAreWeightedBySurfacePositionsEqually)
{
    // Surfaces of 300 and 100 add up to 400, which gives the weights 0.75 and 0.25 expected below.
    Qel::ListenerObject *big = rectangle(30, 10);
    Qel::ListenerObject *small = rectangle(10, 10);
    ASSERT_NEAR(qobject_cast<Qel::ListenerAreaObject *>(big)->area(), 300.0, 1e-6);
    // The four positions must stay out when all areas are taken; later they become the whole
    // group.
    for (int i = 0; i < 4; ++i)
        add(Type::Position);
    Qel::ListenerAverage *average = group();
    ASSERT_TRUE(average);
    LisoAveragePage &p = makePage();
    p.setObject(average);
    // Watches the model's signals and indexes during the changes that follow. In Warning mode an
    // inconsistency is logged and does not fail the test.
    QAbstractItemModelTester tester(p.memberModel(), QAbstractItemModelTester::FailureReportingMode::Warning);

    p.memberModel()->setToAllAreas();
    ASSERT_EQ(average->nMembers(), 2);
    EXPECT_EQ(average->member(0).first, big);
    EXPECT_EQ(average->member(1).first, small);
    EXPECT_NEAR(average->member(0).second, 0.75, 1e-9);
    EXPECT_NEAR(average->member(1).second, 0.25, 1e-9);
    // An exact comparison: the pie has to receive the stored weights themselves, in member order.
    EXPECT_EQ(p.findChild<ZanGui::PiePlot *>()->values(), weights(average));

    // The button replaces the members instead of appending to them, so the two areas give way to
    // four positions of 1/4 each.
    button("allPosButton")->click();
    ASSERT_EQ(average->nMembers(), 4);
    for (double w : weights(average))
        EXPECT_DOUBLE_EQ(w, 0.25);
}

TEST_F(AveragePageTest, AreasWithoutSurfaceGetEqualWeights)
{
    // A zero pos_y leaves each sector without surface. Dividing by the total surface would then be
    // 0/0, which is NaN, so the weights have to fall back to equal shares, here 1/3.
    for (int i = 0; i < 3; ++i)
        Qel::writeText(*add(Type::CircularSector), QStringLiteral("geom.pos_y"), 0.0);
    Qel::ListenerAverage *average = group();
    LisoAveragePage &p = makePage();
    p.setObject(average);
    p.memberModel()->setToAllAreas();
    ASSERT_EQ(average->nMembers(), 3);
    for (double w : weights(average)) {
        EXPECT_FALSE(std::isnan(w));
        EXPECT_NEAR(w, 1.0 / 3, 1e-12);
    }
}

TEST_F(AveragePageTest, AddTakesTheFirstCandidateAndCandidatesExcludeGroupsAndMembers)
{
    // With a second group in the scenario, the test can tell that groups in general are left out
    // of the candidates and not merely the group being edited.
    Qel::ListenerAverage *other = group();
    Qel::ListenerObject *first = add(Type::Position);
    Qel::ListenerObject *second = rectangle(5, 5);
    Qel::ListenerAverage *average = group();
    LisoAveragePage &p = makePage();
    p.setObject(average);
    ListenerAverageMemberSelectionModel *candidates = p.memberModel()->selectionModel();
    EXPECT_EQ(candidates->columnCount(), 1);
    QStringList names;
    for (int r = 0; r < candidates->rowCount(); ++r)
        names.append(candidates->index(r, 0).data().toString());
    EXPECT_FALSE(names.contains(Qel::readText(*other, QStringLiteral("name")).toString()));
    EXPECT_FALSE(names.contains(Qel::readText(*average, QStringLiteral("name")).toString()));
    const int before = candidates->rowCount();
    // Read before the click, because adding the member takes this row out of the candidates.
    const Qel::ListenerObject *expected =
        candidates->index(0, 0).data(Qel::ListenerObjectsModel::ListenerObjectRole).value<Qel::ListenerObject *>();
    EXPECT_TRUE(expected == first || expected == second);

    // The count is read instead of being assumed zero. The new member goes to the end, so the old
    // count is also its index.
    const int members = average->nMembers();
    button("addButton")->click();
    ASSERT_EQ(average->nMembers(), members + 1);
    EXPECT_EQ(average->member(members).first, expected);
    // A member added by the button starts at weight 1.0; it is not given a share computed from the
    // others.
    EXPECT_DOUBLE_EQ(average->member(members).second, 1.0);
    EXPECT_EQ(candidates->rowCount(), before - 1);

    // This ends because each added member uses up one candidate, as the row count above has just
    // shown.
    while (p.memberModel()->isAppendAllowed())
        button("addButton")->click();
    EXPECT_FALSE(button("addButton")->isEnabled());
    const int full = average->nMembers();
    // Asking for three rows with no candidate left still returns true, so the return value does
    // not tell whether anything was added. The member count does.
    EXPECT_TRUE(p.memberModel()->insertRows(0, 3));
    EXPECT_EQ(average->nMembers(), full) << "no candidate, nothing added";
}

TEST_F(AveragePageTest, TheLastMemberStaysAndWrongRangesAreRefused)
{
    add(Type::Position);
    add(Type::Position);
    Qel::ListenerAverage *average = group();
    LisoAveragePage &p = makePage();
    p.setObject(average);
    ListenerAverageMemberModel *model = p.memberModel();
    model->setToAllPositions();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_TRUE(model->flags(model->index(0, ListenerAverageMemberModel::RemoveColumn)) & Qt::ItemIsEnabled);
    // Past the members, or all of them: refused, nothing removed.
    EXPECT_FALSE(model->removeRows(1, 2));
    EXPECT_FALSE(model->removeRows(0, 2));
    EXPECT_FALSE(model->removeRows(5, 1));
    EXPECT_EQ(average->nMembers(), 2);
    // Writing true into the remove column deletes that row, which is how the button cell asks for
    // a removal.
    EXPECT_TRUE(model->setData(model->index(0, ListenerAverageMemberModel::RemoveColumn), true));
    EXPECT_EQ(average->nMembers(), 1);
    // With one member left the cell loses all its flags, and removeRows() refuses as well, so
    // neither way can empty the group.
    EXPECT_EQ(model->flags(model->index(0, ListenerAverageMemberModel::RemoveColumn)), Qt::NoItemFlags);
    EXPECT_FALSE(model->removeRows(0, 1));
    EXPECT_EQ(average->nMembers(), 1);
}

TEST_F(AveragePageTest, CellsSpeakTheDelegatesProtocol)
{
    Qel::ListenerObject *position = add(Type::Position);
    Qel::ListenerObject *other = add(Type::Position);
    Qel::ListenerAverage *average = group();
    LisoAveragePage &p = makePage();
    p.setObject(average);
    ListenerAverageMemberModel *model = p.memberModel();
    model->setToAllPositions();
    const QModelIndex object = model->index(0, 0);
    const QModelIndex weight = model->index(0, 1);
    EXPECT_EQ(object.data(ZanGui::EditorTypeRole).toString(), QStringLiteral("listmodel"));
    // The cell hands the candidate model itself to the delegate as a QObject pointer, so the
    // drop-down list follows the model's changes.
    EXPECT_EQ(object.data(ZanGui::ValueListRole).value<QObject *>(), model->selectionModel());
    EXPECT_EQ(object.data().toString(), Qel::readText(*position, QStringLiteral("name")).toString());
    EXPECT_EQ(weight.data(ZanGui::EditorTypeRole).toString(), QStringLiteral("scalar"));
    // The expected text is built with the same locale, so the check holds whether the decimal sign
    // is a point or a comma.
    EXPECT_EQ(weight.data().toString(), QLocale().toString(0.5, 'f', 2));
    EXPECT_DOUBLE_EQ(weight.data(ZanGui::MaximumRole).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(weight.data(ZanGui::ResolutionRole).toDouble(), 0.01);
    EXPECT_EQ(model->index(0, 2).data(ZanGui::EditorTypeRole).toString(), QStringLiteral("button"));
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Object"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Weight"));

    EXPECT_TRUE(model->setData(weight, 0.3));
    EXPECT_DOUBLE_EQ(average->member(0).second, 0.3);
    // The object cell is written with an object's id, and an id that matches nothing is refused.
    EXPECT_FALSE(model->setData(object, 987654)) << "no object of that id";
    // This object is already the second member, so setting it here shows that the cell accepts an
    // object that is in the group twice.
    EXPECT_TRUE(model->setData(object, other->myId()));
    EXPECT_EQ(average->member(0).first, other);
}

TEST_F(AveragePageTest, ButtonsFollowTheScenarioAndOtherObjectsEmptyThePage)
{
    Qel::ListenerAverage *average = group();
    Qel::ListenerObject *position = add(Type::Position);
    LisoAveragePage &p = makePage();
    p.setObject(average);
    EXPECT_FALSE(button("allAreasButton")->isEnabled());
    EXPECT_TRUE(button("allPosButton")->isEnabled());
    // Nothing calls setObject() again: the bound page has to notice the new rectangle by itself
    // and enable the button.
    rectangle(4, 4);
    EXPECT_TRUE(button("allAreasButton")->isEnabled());

    p.memberModel()->setToAllPositions();
    EXPECT_EQ(p.memberModel()->rowCount(), 1);
    // A position is not a group, so the page must let go of the old group: no rows and a null
    // object, instead of members that no longer belong to the selection.
    p.setObject(position);
    EXPECT_EQ(p.memberModel()->rowCount(), 0);
    EXPECT_EQ(p.memberModel()->object(), nullptr);
}

} // namespace
