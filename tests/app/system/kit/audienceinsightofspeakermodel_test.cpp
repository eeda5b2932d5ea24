// The areas a loudspeaker system sees: which are in sight, their order, the count of the others,
// what follows the system's moves, and the list with "All Areas" in front.

#include "app/system/kit/areasinsightplusextrarowproxymodel.h"
#include "app/system/kit/audienceinsightofspeakermodel.h"

#include "support/audiencefixture.h"
#include "support/persistentobjectaccess.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QPolygonF>
#include <QSignalSpy>

#include <cmath>

namespace {

using Areas = QVector<Qel::ListenerAreaObject *>;
const QString Single = QStringLiteral("acme.rig.single");

class AudienceInSightTest : public AudienceTest
{
};

TEST_F(AudienceInSightTest, AreasAheadAreInSightAndTheOthersCounted)
{
    // The system stands at the origin and aims along +x.
    const struct
    {
        const char *name;
        double xM, yM;
        bool inSight;
    } cases[] = {
        {"ahead, across the aim", 10, 0, true},
        {"behind", -20, 0, false},
        {"beyond the 5000 m line", 6000, 0, false},
        // y from 0 to 10: the aim runs along the lower edge and meets the outline only at its corners.
        {"touching corners", 40, 5, true},
        {"beside", 10, 20, false},
    };
    Areas expected;
    for (const auto &c : cases) {
        // Farther than an edit may place it (±1000 m): held as a file may hold it.
        const bool fromFile = std::abs(c.xM) > 1000;
        Qel::ListenerAreaObject *area = addArea(fromFile ? 0.0 : c.xM, c.yM);
        ASSERT_NE(area, nullptr);
        Qel::writeText(*area, QStringLiteral("name"), QString::fromLatin1(c.name));
        if (fromFile) {
            Qel::PersistentObjectTestAccess::holdInRecord(*area, QString(Qel::ListenerField::PosX), c.xM);
            ASSERT_EQ(area->get(Qel::ListenerField::PosX), c.xM);
        }
        if (c.inSight)
            expected << area;
    }
    const QRectF corner = listeners->listenerAreas().at(3)->xyPolygon().boundingRect();
    ASSERT_EQ(corner, QRectF(40, 0, 10, 10));
    // A listener position on the aim line is no area.
    addListener(Qel::Kep::ListenerObjectType::Position, 15, 0, 0);

    AudienceInSightOfSpeakerModel model(listeners);
    QSignalSpy counted(&model, &AudienceInSightOfSpeakerModel::nAreasOutOfSightChanged);
    model.setSpeakerObject(placedSystem(Single, {0, 0, 0}));
    EXPECT_EQ(model.areas(), expected);
    EXPECT_EQ(model.nAreasOutOfSight(), 3);
    EXPECT_EQ(counted.count(), 1);
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_EQ(model.index(row, 0).data(Qt::UserRole + 2).value<Qel::ListenerObject *>(), expected.at(row));
}

TEST_F(AudienceInSightTest, WithoutASystemNothingIsInSight)
{
    addArea(10, 0);
    AudienceInSightOfSpeakerModel model(listeners);
    EXPECT_FALSE(model.hasSpeaker());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.nAreasOutOfSight(), 0);
    EXPECT_TRUE(model.lineOfSight().isNull());
    EXPECT_EQ(model.projection().xAxis, QVector3D(1, 0, 0));
    EXPECT_EQ(model.projection().yAxis, QVector3D(0, 0, 1));

    // A removed system counts as none at the next refiltering.
    Qel::LoudspeakerSystemObject *s = placedSystem(Single, {0, 0, 0});
    model.setSpeakerObject(s);
    ASSERT_EQ(model.rowCount(), 1);
    s->remove();
    model.invalidate();
    model.updateNAreasOutOfSight();
    EXPECT_FALSE(model.hasSpeaker());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.lineOfSight().isNull());
    // An outline of fewer than two points is never in sight.
    EXPECT_FALSE(AudienceInSightOfSpeakerModel::isInSight(QLineF(0, 0, 100, 0), nullptr));
}

TEST_F(AudienceInSightTest, NearerFirstInThreeDimensions)
{
    Qel::ListenerAreaObject *far = addArea(30, 0, 0);
    Qel::ListenerAreaObject *nearInPlan = addArea(10, 0, 0);
    Qel::ListenerAreaObject *high = addArea(20, 0, 100);
    AudienceInSightOfSpeakerModel model(listeners);
    Qel::LoudspeakerSystemObject *s = placedSystem(Single, {0, 0, 0});
    model.setSpeakerObject(s);
    EXPECT_EQ(model.areas(), (Areas{nearInPlan, far, high}));

    // Raised to the high area, the system is nearest to it; a height change alone keeps the order.
    Qel::writeText(*s, QStringLiteral("ls.pos_z"), 100.0);
    EXPECT_EQ(model.areas(), (Areas{nearInPlan, far, high}));
    // A plan move sorts again.
    Qel::writeText(*s, QStringLiteral("ls.pos_x"), 1.0);
    EXPECT_EQ(model.areas(), (Areas{high, nearInPlan, far}));
}

TEST_F(AudienceInSightTest, HeightKeepsTheRowsAzimuthRefiltersAndRecounts)
{
    Qel::ListenerAreaObject *ahead = addArea(10, 0);
    Qel::ListenerAreaObject *behind = addArea(-20, 0);
    AudienceInSightOfSpeakerModel model(listeners);
    Qel::LoudspeakerSystemObject *s = placedSystem(Single, {0, 0, 0});
    model.setSpeakerObject(s);
    ASSERT_EQ(model.areas(), Areas{ahead});
    QSignalSpy counted(&model, &AudienceInSightOfSpeakerModel::nAreasOutOfSightChanged);
    int changes = 0;
    for (auto signal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        QObject::connect(&model, signal, [&changes] { ++changes; });
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, [&changes] { ++changes; });

    Qel::writeText(*s, QStringLiteral("ls.pos_z"), 12.0);
    EXPECT_EQ(model.areas(), Areas{ahead});
    EXPECT_EQ(counted.count(), 0);
    EXPECT_EQ(changes, 0);

    Qel::writeText(*s, QStringLiteral("ls.dir_phi"), 180.0);
    EXPECT_EQ(model.areas(), Areas{behind});
    EXPECT_EQ(model.nAreasOutOfSight(), 1);
    EXPECT_EQ(model.projection().xAxis.x(), -1.0f);
    EXPECT_NEAR(model.projection().xAxis.y(), 0.0f, 1e-6f);

    // Aiming at 90 degrees turns the aim to −y.
    Qel::writeText(*s, QStringLiteral("ls.dir_phi"), 90.0);
    EXPECT_TRUE(model.areas().isEmpty());
    EXPECT_EQ(model.nAreasOutOfSight(), 2);
    EXPECT_NEAR(model.projection().xAxis.y(), -1.0f, 1e-6f);
    EXPECT_EQ(model.projection().yAxis, QVector3D(0, 0, 1));
    // The projection does not subtract the system's position.
    Qel::writeText(*s, QStringLiteral("ls.pos_x"), 50.0);
    EXPECT_EQ(model.projection().project(QVector3D(0, -3, 2)), QPointF(3, 2));
    EXPECT_EQ(model.lineOfSight(), s->aimLine(5000));
}

TEST_F(AudienceInSightTest, AreasAddedOrMovedAreCounted)
{
    AudienceInSightOfSpeakerModel model(listeners);
    model.setSpeakerObject(placedSystem(Single, {0, 0, 0}));
    QSignalSpy counted(&model, &AudienceInSightOfSpeakerModel::nAreasOutOfSightChanged);
    Qel::ListenerAreaObject *area = addArea(-20, 0);
    EXPECT_EQ(model.nAreasOutOfSight(), 1);
    Qel::writeText(*area, QStringLiteral("pos_x"), 20.0);
    EXPECT_EQ(model.nAreasOutOfSight(), 0);
    EXPECT_EQ(model.areas(), Areas{area});
    EXPECT_EQ(counted.count(), 2);
}

TEST_F(AudienceInSightTest, AllAreasComesFirstInItalics)
{
    Qel::ListenerAreaObject *a = addArea(10, 0);
    Qel::ListenerAreaObject *b = addArea(30, 0);
    addArea(-20, 0);
    AudienceInSightOfSpeakerModel model(listeners);
    model.setSpeakerObject(placedSystem(Single, {0, 0, 0}));
    EXPECT_EQ(model.nAreasOutOfSight(), 1);
    ASSERT_EQ(model.areas(), (Areas{a, b}));

    AreasInSightPlusExtraRowProxyModel withAll(&model);
    QAbstractItemModelTester tester(&withAll, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(withAll.rowCount(), 3);
    const QModelIndex all = withAll.index(0, 0);
    EXPECT_EQ(all.data().toString(), QStringLiteral("All Areas"));
    EXPECT_EQ(all.data(Qt::FontRole).value<QFont>().style(), QFont::StyleItalic);
    EXPECT_FALSE(all.data(Qt::DecorationRole).isValid());
    EXPECT_FALSE(all.data(Qt::UserRole + 2).isValid());
    EXPECT_EQ(withAll.index(1, 0).data(Qt::UserRole + 2).value<Qel::ListenerObject *>(), a);
    EXPECT_EQ(withAll.index(2, 0).data(Qt::UserRole + 2).value<Qel::ListenerObject *>(), b);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(withAll.flags(withAll.index(row, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

} // namespace
