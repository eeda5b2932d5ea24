// The top view's movers on objects of the filled scenario: a drag writes the offset, Escape writes back
// the stored values exactly, rotators aim at the pointer, a handle follows it, and a mover whose object
// went does nothing.

#include "app/system/views/aimingangle.h"
#include "app/system/views/handlemover.h"
#include "app/system/views/listenerobjectmover.h"
#include "app/system/views/listenerpositionrotator.h"
#include "app/system/views/speakermover.h"
#include "app/system/views/speakerrotator.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/persistentobjectaccess.h"
#include "support/waitfor.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

// The scenario is the one owner here; the two models are plain pointers taken from its manager in
// SetUp, so a test uses them only between SetUp and TearDown. listener() and system() look an
// object up by its id each time instead of keeping it.
class MoversTest : public AppTest
{
protected:
    // The base goes first and the scenario is built on top of it. A failed ASSERT in SetUp keeps
    // googletest from running the test body, so the tests use both models without checking them
    // again.
    void SetUp() override
    {
        AppTest::SetUp();
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Filled);
        listeners = scenario->manager().part<Qel::ListenerObjectsModel>();
        devices = scenario->manager().part<Qel::DevicesModel>();
        ASSERT_NE(listeners, nullptr);
        ASSERT_NE(devices, nullptr);
    }

    void TearDown() override
    {
        // The reverse of SetUp: the scenario goes while what AppTest set up is still there.
        scenario.reset();
        AppTest::TearDown();
    }

    template <class T>
    T *listener(int id) const
    {
        // The cast gives null when the object has another type than T, so a test that asks for the
        // wrong kind gets a null pointer, not a wrongly typed one.
        return qobject_cast<T *>(listeners->listenerObject(listeners->rowById(id)));
    }
    Qel::LoudspeakerSystemObject *system() const
    {
        return qobject_cast<Qel::LoudspeakerSystemObject *>(
            devices->object(devices->rowById(scenario->filled().lineArray)));
    }

    std::unique_ptr<ScenarioFixture> scenario;
    Qel::ListenerObjectsModel *listeners = nullptr;
    Qel::DevicesModel *devices = nullptr;
};

// With y up, the usual counter-clockwise angle of (1, -1) would be -45 degrees; here it is 45. The
// results run from 0 up to 360, so (0, 1) gives 270 and not -90.
TEST(AimingAngle, GrowsClockwiseInAPlanWhoseYAxisPointsUp)
{
    struct Case
    {
        QPointF to;
        double deg;
    };
    const Case cases[] = {{{1, 0}, 0.0}, {{0, -1}, 90.0}, {{-1, 0}, 180.0}, {{0, 1}, 270.0}, {{1, -1}, 45.0}};
    for (const Case &c : cases)
        EXPECT_NEAR(aimingAngleDeg(QPointF(0, 0), c.to), c.deg, 1e-12) << c.to.x() << " " << c.to.y();
}

// Values a single-precision copy would change.
constexpr double X0 = 1.23456789012;
// Near these numbers a float steps by 1.2e-7 and 2.4e-7, far more than the 1e-9 the drag is
// allowed, so a detour through float shows in both the drag check and the exact one.
constexpr double Y0 = -2.98765432101;

TEST_F(MoversTest, ADragWritesTheOffsetAndEscapeTheStoredValues)
{
    auto *position = listener<Qel::ListenerPosition>(scenario->filled().positions[0]);
    auto *area = listener<Qel::ListenerAreaObject>(scenario->filled().areas[0]);
    Qel::LoudspeakerSystemObject *speaker = system();
    struct Case
    {
        Qel::AbstractPersistentObject *object;
        QString keyX;
        QString keyY;
        // A factory, not a finished mover: the loop must first store X0 and Y0, so that the drag
        // starts from them.
        std::function<std::unique_ptr<AbstractMover>(const QPointF &)> make;
    };
    // The three kinds share one loop because their texts are read and written through the common
    // base; the loudspeaker system differs by the "ls." before its keys. A failed lookup puts null
    // in the table, and the ASSERT in the loop stops there before the factory is called.
    const Case cases[] = {
        {position, QStringLiteral("pos_x"), QStringLiteral("pos_y"),
         [&](const QPointF &p) { return std::make_unique<ListenerObjectMover>(position, p); }},
        {area, QStringLiteral("pos_x"), QStringLiteral("pos_y"),
         [&](const QPointF &p) { return std::make_unique<ListenerObjectMover>(area, p); }},
        {speaker, QStringLiteral("ls.pos_x"), QStringLiteral("ls.pos_y"),
         [&](const QPointF &p) { return std::make_unique<SpeakerMover>(speaker, p); }},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.object, nullptr);
        Qel::writeText(*c.object, c.keyX, X0);
        Qel::writeText(*c.object, c.keyY, Y0);
        const QPointF press(5.0, 5.0);
        std::unique_ptr<AbstractMover> mover = c.make(press);
        // moveTo() takes the pointer's place in the plane, not a step. From the press at (5, 5) to
        // (8, 6) the offset is (3, 1), which makes x 4.23456789012 and y -1.98765432101.
        mover->moveTo(press + QPointF(3.0, 1.0));
        EXPECT_NEAR(Qel::readText(*c.object, c.keyX).toDouble(), X0 + 3.0, 1e-9) << c.keyX.toStdString();
        EXPECT_NEAR(Qel::readText(*c.object, c.keyY).toDouble(), Y0 + 1.0, 1e-9) << c.keyY.toStdString();
        mover->cancel();
        // Compared without tolerance: taking the offset off again could leave a rounding error in
        // the last digits, so cancel() has to write back the values kept from before the drag.
        EXPECT_EQ(Qel::readText(*c.object, c.keyX).toDouble(), X0) << c.keyX.toStdString();
        EXPECT_EQ(Qel::readText(*c.object, c.keyY).toDouble(), Y0) << c.keyY.toStdString();
        // The same mover goes on after the cancel, and the offset still counts from the press: x
        // becomes X0 - 1. Counted from the last pointer place (8, 6) it would be X0 - 4.
        mover->moveTo(press + QPointF(-1.0, 2.0));
        mover->finish();
        EXPECT_NEAR(Qel::readText(*c.object, c.keyX).toDouble(), X0 - 1.0, 1e-9);
        // isAlive() speaks of the object, not of the drag, so it stays true after finish().
        EXPECT_TRUE(mover->isAlive());
    }
}

TEST_F(MoversTest, RotatorsAimAtThePointerAndEscapeRestoresTheAngle)
{
    auto *position = listener<Qel::ListenerPosition>(scenario->filled().positions[1]);
    Qel::LoudspeakerSystemObject *speaker = system();
    struct Case
    {
        Qel::AbstractPersistentObject *object;
        QString prefix;
        std::function<std::unique_ptr<AbstractMover>()> make;
    };
    const Case cases[] = {
        {position, QString(), [&] { return std::make_unique<ListenerPositionRotator>(position); }},
        {speaker, QStringLiteral("ls."), [&] { return std::make_unique<SpeakerRotator>(speaker); }},
    };
    for (const Case &c : cases) {
        // The object stands at (2, 1), so the pointer at (2, 5) is straight above it and gives 270
        // degrees, (2, -3) below gives 90, (-4, 1) to the left 180 and (9, 1) to the right 0.
        Qel::writeText(*c.object, c.prefix + QStringLiteral("pos_x"), 2.0);
        Qel::writeText(*c.object, c.prefix + QStringLiteral("pos_y"), 1.0);
        Qel::writeText(*c.object, c.prefix + QStringLiteral("dir_phi"), 12.345678901);
        std::unique_ptr<AbstractMover> rotator = c.make();
        const QPair<QPointF, double> steps[] = {
            {{2.0, 5.0}, 270.0}, {{2.0, -3.0}, 90.0}, {{-4.0, 1.0}, 180.0}, {{9.0, 1.0}, 0.0}};
        for (const auto &step : steps) {
            rotator->moveTo(step.first);
            // The comparison does not wrap round: for the last step 359.99999 would fail against
            // 0.
            EXPECT_NEAR(Qel::readText(*c.object, c.prefix + QStringLiteral("dir_phi")).toDouble(), step.second, 1e-4)
                << c.prefix.toStdString() << step.second;
        }
        // Four moves lie behind, and the angle from before the first must come back, not that of
        // the step before.
        rotator->cancel();
        EXPECT_EQ(Qel::readText(*c.object, c.prefix + QStringLiteral("dir_phi")).toDouble(), 12.345678901);
    }
}

TEST_F(MoversTest, AHandleFollowsThePointerAndEscapePutsItBack)
{
    auto *area = listener<Qel::ListenerAreaObject>(scenario->filled().areas[0]);
    ASSERT_GE(area->handles().size(), 2);
    // A copy of the point, taken before the move, since the area's own handle is about to change.
    const QPointF before = area->handles()[1];
    HandleMover mover(area, 1);
    const QPointF target = before + QPointF(2.0, 1.0);
    mover.moveTo(target);
    EXPECT_NEAR(QLineF(area->handles()[1], target).length(), 0.0, 1e-3);
    mover.cancel();
    EXPECT_NEAR(QLineF(area->handles()[1], before).length(), 0.0, 1e-6);
}

TEST_F(MoversTest, AMoverWhoseObjectWentTouchesNothing)
{
    // QPointer turns null when its object is destroyed, which is how the test sees that the
    // objects are really gone.
    QPointer<Qel::ListenerPosition> position = listener<Qel::ListenerPosition>(scenario->filled().positions[2]);
    QPointer<Qel::ListenerAreaObject> area = listener<Qel::ListenerAreaObject>(scenario->filled().areas[1]);
    // All three movers are built while their objects live, so isAlive() can turn false later only
    // because the objects went.
    ListenerObjectMover mover(position, QPointF(0, 0));
    ListenerPositionRotator rotator(position);
    HandleMover handle(area, 1);
    position->remove();
    area->remove();
    // remove() is not taken to destroy the object at once; the checks below mean something only
    // after both pointers are null.
    ASSERT_TRUE(waitFor([&] { return position.isNull() && area.isNull(); }));
    EXPECT_FALSE(mover.isAlive());
    EXPECT_FALSE(rotator.isAlive());
    EXPECT_FALSE(handle.isAlive());
    // There is no object left to compare with. The test passes when these calls simply return; a
    // mover that kept a plain pointer would reach into freed memory here.
    mover.moveTo(QPointF(1, 1));
    mover.cancel();
    rotator.moveTo(QPointF(1, 1));
    rotator.cancel();
    handle.moveTo(QPointF(1, 1));
    handle.cancel();
}

} // namespace
