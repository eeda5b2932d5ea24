// Auto splay against the numpy reference (tests/data/rigging/make_autosplay_goldens.py): crossings,
// their order by depression angle, the equal parts and the snapped angles; then what the algorithm
// refuses, its reset, its availability and the dialog that picks the areas.

#include "app/system/rigging/autosplayalgorithm.h"
#include "app/system/rigging/autosplaydialog.h"

#include "support/audiencefixture.h"
#include "support/persistentobjectaccess.h"
#include "support/testdata.h"

#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QVector2D>

namespace {

using Areas = QVector<Qel::ListenerAreaObject *>;
const QString Line = QStringLiteral("acme.rig.line");
const QString ManualPinpoint = QStringLiteral("ls.is_manual_pinpoint");
// Serves for positions as well as for angles in the comparison with the reference.
constexpr double Tolerance = 1e-6;

// Reads a JSON pair such as [10, -10] as x and y.
QPointF point(const QJsonValue &v)
{
    return {v.toArray().at(0).toDouble(), v.toArray().at(1).toDouble()};
}

class AutoSplayTest : public AudienceTest
{
protected:
    // A line array of those component types (the first is its frame) at that place.
    Qel::LoudspeakerSystemObject *lineArray(const QStringList &types, const QVector3D &posM, double dirPhiDeg = 0.0)
    {
        Qel::LoudspeakerSystemObject *s = placedSystem(Line, posM, dirPhiDeg);
        // A placed system already has a base setup, so it is switched only when the test wants
        // another one.
        if (types.first() != s->baseSetupId())
            s->setBaseSetup(types.first());
        // The count includes the frame. The cabinets' types are not set here but come with the
        // system, which is why the loop below checks each of them.
        s->setNComponents(types.size());
        for (int i = 0; i < types.size(); ++i)
            EXPECT_EQ(Qel::readText(*s->component(i), QStringLiteral("component_type")).toString(), types.at(i));
        return s;
    }

    // In component order: index 0 is the frame, the joints follow from top to bottom of the list.
    static QVector<double> mountAngles(const Qel::LoudspeakerSystemObject *s)
    {
        QVector<double> angles;
        for (int i = 0; i < s->nComponents(); ++i)
            angles << s->component(i)->mountAngle();
        return angles;
    }
};

// Checks each stage against the reference in turn, crossings, then targets, then angles, so that a
// failure points to the stage where the results part.
TEST_F(AutoSplayTest, SplaysAsTheReference)
{
    const QJsonArray cases = QJsonDocument::fromJson(TestData::read(QStringLiteral("rigging/autosplay_goldens.json"))).array();
    // An unreadable file would give an empty array, and the loop would then pass without having
    // tested anything.
    ASSERT_EQ(cases.size(), 6);
    AutoSplayAlgorithm algorithm(manager.get());
    for (const QJsonValue &value : cases) {
        const QJsonObject c = value.toObject();
        SCOPED_TRACE(c.value(QStringLiteral("name")).toString().toStdString());
        const QJsonObject where = c.value(QStringLiteral("system")).toObject();
        const QJsonArray pos = where.value(QStringLiteral("pos")).toArray();
        QStringList types;
        for (const QJsonValue &t : c.value(QStringLiteral("types")).toArray())
            types << QStringLiteral("acme.rig.") + t.toString();
        Qel::LoudspeakerSystemObject *s =
            lineArray(types, QVector3D(float(pos.at(0).toDouble()), float(pos.at(1).toDouble()), float(pos.at(2).toDouble())),
                      where.value(QStringLiteral("dir_phi")).toDouble());
        const bool stacked = types.first() == QLatin1String("acme.rig.ground");
        // A ground frame makes a stacked array with direction 1, any other frame here a flown one
        // with direction 0. The targets depend on this order.
        ASSERT_EQ(s->lineArrayDirection(), stacked ? 1 : 0);
        // Held, so that the frame keeps the angle it is given.
        Qel::writeText(*s, ManualPinpoint, true);
        const QJsonArray initial = c.value(QStringLiteral("initial_angles")).toArray();
        // The frame last: a held pinpoint turns it with every splay.
        for (int i = initial.size() - 1; i >= 0; --i)
            Qel::writeText(*s->component(i), QStringLiteral("mount_angle"), initial.at(i).toDouble());
        ASSERT_EQ(mountAngles(s).size(), initial.size());

        // Areas of earlier cases remain in the scenario, so the ones that count for this case are
        // collected and passed explicitly.
        Areas areas;
        for (const QJsonValue &a : c.value(QStringLiteral("areas")).toArray()) {
            const QPointF at = point(a.toObject().value(QStringLiteral("pos")));
            areas << addArea(at.x(), at.y(), a.toObject().value(QStringLiteral("z")).toDouble());
        }

        const QVector<QPointF> points = AutoSplayAlgorithm::crossingPoints(s, areas);
        const QJsonArray expectedPoints = c.value(QStringLiteral("points")).toArray();
        ASSERT_EQ(points.size(), expectedPoints.size());
        for (int k = 0; k < points.size(); ++k) {
            EXPECT_NEAR(points[k].x(), point(expectedPoints[k]).x(), Tolerance) << k;
            EXPECT_NEAR(points[k].y(), point(expectedPoints[k]).y(), Tolerance) << k;
        }
        // Each full-range component gets one target; the frame is not one of them.
        int nFullrange = 0;
        for (const Qel::LoudspeakerComponentObject *component : s->components())
            nFullrange += component->isFullrangeSpeaker() ? 1 : 0;
        const QVector<QLineF> targets = AutoSplayAlgorithm::splayTargets(points, nFullrange, stacked);
        const QJsonArray expectedTargets = c.value(QStringLiteral("targets")).toArray();
        ASSERT_EQ(targets.size(), expectedTargets.size());
        for (int k = 0; k < targets.size(); ++k) {
            const QJsonArray t = expectedTargets[k].toArray();
            // Compared by the distance between the end points, which also pins the direction of
            // each line.
            EXPECT_LT(QLineF(targets[k].p1(), point(t[0])).length(), Tolerance) << k;
            EXPECT_LT(QLineF(targets[k].p2(), point(t[1])).length(), Tolerance) << k;
        }

        // Read just before the run, when the held pinpoint has already moved the frame, so that
        // any difference comes from the run itself.
        const QVector<double> before = mountAngles(s);
        algorithm.run(s, areas);
        const QVector<double> angles = mountAngles(s);
        // The reference marks cases where the pinpoint stays held: there the run must leave every
        // angle alone and must not release it.
        if (c.value(QStringLiteral("manual_pinpoint")).toBool()) {
            // Nothing written; the held pinpoint has already turned the frame to its own angle.
            EXPECT_EQ(angles, before);
            EXPECT_TRUE(s->isManualPinpoint());
            continue;
        }
        const QJsonArray expectedAngles = c.value(QStringLiteral("mount_angles")).toArray();
        ASSERT_EQ(angles.size(), expectedAngles.size());
        for (int i = 0; i < angles.size(); ++i)
            EXPECT_NEAR(angles[i], expectedAngles[i].toDouble(), Tolerance) << i;
        // A run that splays also releases the pinpoint, which was held further up.
        EXPECT_FALSE(s->isManualPinpoint());
    }
}

TEST_F(AutoSplayTest, TheReferenceChainIsTheScenarios)
{
    // The script takes the components' default relative positions as input: they must be the scenario's.
    const struct
    {
        QStringList types;
        // Starts with the frame. From one cabinet to the next the value falls by 0.4, and the
        // cabinets on the ground frame sit 0.4 higher than on the flown one: -0.2 against -0.6 for
        // the first.
        QVector<float> relZ;
    } cases[] = {
        {{"acme.rig.frame", "acme.rig.cabA", "acme.rig.cabA", "acme.rig.cabA", "acme.rig.cabA"}, {-0.05f, -0.6f, -1.0f, -1.4f, -1.8f}},
        {{"acme.rig.ground", "acme.rig.cabA", "acme.rig.cabA", "acme.rig.cabA"}, {0.25f, -0.2f, -0.6f, -1.0f}},
    };
    for (const auto &c : cases) {
        Qel::LoudspeakerSystemObject *s = lineArray(c.types, {0, 0, 0});
        for (int i = 0; i < c.relZ.size(); ++i) {
            // Dropping z leaves x and y, which must be zero: by default the chain hangs straight.
            EXPECT_EQ(s->defaultRelPosOfComponent(i).toVector2D(), QVector2D()) << i;
            EXPECT_FLOAT_EQ(s->defaultRelPosOfComponent(i).z(), c.relZ[i]) << i;
        }
    }
}

TEST_F(AutoSplayTest, EqualSharesAndDepressionAngles)
{
    // One flat area 10 m below: the crossings at 10 and 20 m, the far one seen highest.
    Qel::LoudspeakerSystemObject *s = lineArray({"acme.rig.frame", "acme.rig.cabA", "acme.rig.cabA"}, {0, 0, 10});
    const Areas area{addArea(10, 0, 0)};
    const QVector<QPointF> points = AutoSplayAlgorithm::crossingPoints(s, area);
    // The points are relative to the array: it hangs at 10 m, so the flat area at height 0 lies at
    // -10.
    ASSERT_EQ(points, (QVector<QPointF>{{10, -10}, {20, -10}}));
    // Ten out and ten down is 45 degrees. Straight down is 90, straight up -90, and level but
    // behind the array 180, so the angle covers the full circle.
    EXPECT_DOUBLE_EQ(AutoSplayAlgorithm::depressionAngleDeg({}, points[0]), 45.0);
    EXPECT_DOUBLE_EQ(AutoSplayAlgorithm::depressionAngleDeg({}, {0, -3}), 90.0);
    EXPECT_DOUBLE_EQ(AutoSplayAlgorithm::depressionAngleDeg({}, {0, 3}), -90.0);
    EXPECT_DOUBLE_EQ(AutoSplayAlgorithm::depressionAngleDeg({}, {-2, 0}), 180.0);
    // The 10 m between the crossings are cut into four parts of 2.5 m, from the far end at about
    // 27 degrees of depression to the near end at 45.
    const QVector<QLineF> targets = AutoSplayAlgorithm::splayTargets(points, 4, false);
    ASSERT_EQ(targets.size(), 4);
    EXPECT_EQ(targets.first().p1(), QPointF(20, -10));
    EXPECT_EQ(targets.last().p2(), QPointF(10, -10));
    for (const QLineF &t : targets)
        EXPECT_DOUBLE_EQ(t.length(), 2.5);
    // Stacking reverses the order of the targets but not the lines themselves: the first is still
    // the one from 12.5 to 10 m.
    EXPECT_EQ(AutoSplayAlgorithm::splayTargets(points, 4, true).first(), targets.last());
    // No components or no crossings give no targets, so the division into parts is not reached
    // with a zero count or an empty list.
    EXPECT_TRUE(AutoSplayAlgorithm::splayTargets(points, 0, false).isEmpty());
    EXPECT_TRUE(AutoSplayAlgorithm::splayTargets({}, 4, false).isEmpty());

    // A joint of 0, 2 and 4 degrees: the tie goes to the lower one, beyond the range the extreme.
    const struct
    {
        double wanted, written;
    } snaps[] = {{3, 2}, {5, 4}, {1, 0}, {2.9, 2}, {-7, 0}};
    // The call returns the angle it wrote: 3 lies midway between 2 and 4 and gives 2, and -7 is
    // below the range and gives 0.
    for (const auto &c : snaps)
        EXPECT_EQ(s->setComponentToClosestAngle(c.wanted, 2), c.written) << c.wanted;
}

TEST_F(AutoSplayTest, NothingInSightWritesNothing)
{
    AutoSplayAlgorithm algorithm(manager.get());
    Qel::LoudspeakerSystemObject *s = lineArray({"acme.rig.frame", "acme.rig.cabA", "acme.rig.cabA"}, {0, 0, 10});
    Qel::writeText(*s, ManualPinpoint, true);
    // Angles other than zero, so that an unwanted reset would show up as well as an unwanted
    // splay.
    Qel::writeText(*s->component(2), QStringLiteral("mount_angle"), 4.0);
    Qel::writeText(*s->component(0), QStringLiteral("mount_angle"), 3.0);
    const QVector<double> before = mountAngles(s);
    // Its y of 40 puts it well off the line the array aims along.
    Qel::ListenerAreaObject *beside = addArea(10, 40, 0);
    // No area, an area out of sight and a null entry must all end the same way: angles kept and
    // pinpoint still held.
    for (const Areas &areas : {Areas{}, Areas{beside}, Areas{nullptr}}) {
        algorithm.run(s, areas);
        EXPECT_EQ(mountAngles(s), before);
        EXPECT_TRUE(s->isManualPinpoint());
    }
    // A null entry beside a crossed area is passed over.
    algorithm.run(s, {nullptr, addArea(10, 0, 0)});
    EXPECT_NE(mountAngles(s), before);
    EXPECT_FALSE(s->isManualPinpoint());
}

TEST_F(AutoSplayTest, WithoutFullrangeComponentsOnlyThePinpointIsReleased)
{
    AutoSplayAlgorithm algorithm(manager.get());
    // The frame's angle follows the pinpoint once it is released: a twin released by hand is the measure.
    Qel::LoudspeakerSystemObject *s = lineArray({"acme.rig.frame"}, {0, 0, 10});
    // Same frame, same place and same angle as the first, so the release of the pinpoint is the
    // one thing that can move either.
    Qel::LoudspeakerSystemObject *twin = lineArray({"acme.rig.frame"}, {0, 0, 10});
    for (Qel::LoudspeakerSystemObject *one : {s, twin}) {
        Qel::writeText(*one, ManualPinpoint, true);
        Qel::writeText(*one->component(0), QStringLiteral("mount_angle"), 3.0);
    }
    // The area is in sight but there is no cabinet to splay; unlike a run with nothing in sight,
    // this one still releases the pinpoint.
    algorithm.run(s, {addArea(10, 0, 0)});
    Qel::writeText(*twin, ManualPinpoint, false);
    EXPECT_FALSE(s->isManualPinpoint());
    EXPECT_EQ(mountAngles(s), mountAngles(twin));
}

TEST_F(AutoSplayTest, ResetTakesEveryJointToTheSplayNearestZero)
{
    AutoSplayAlgorithm algorithm(manager.get());
    Qel::LoudspeakerSystemObject *s =
        lineArray({"acme.rig.frame", "acme.rig.cabA", "acme.rig.cabA", "acme.rig.cabA"}, {0, 0, 10});
    algorithm.run(s, {addArea(10, 0, 0)});
    // Makes sure the run has moved something; otherwise the reset would pass without doing
    // anything.
    ASSERT_NE(mountAngles(s), QVector<double>(4, 0.0));
    // The run has released the pinpoint, so it is held again to show that the reset releases it
    // too.
    Qel::writeText(*s, ManualPinpoint, true);
    algorithm.reset(s);
    // Four entries: the frame and the three cabinets.
    EXPECT_EQ(mountAngles(s), QVector<double>(4, 0.0));
    EXPECT_FALSE(s->isManualPinpoint());
}

TEST_F(AutoSplayTest, AvailabilityFollowsTheAreas)
{
    AutoSplayAlgorithm algorithm(manager.get());
    Qel::LoudspeakerSystemObject *s = lineArray({"acme.rig.frame", "acme.rig.cabA"}, {0, 0, 10});
    QSignalSpy maybe(&algorithm, &AutoSplayAlgorithm::availabilityMayHaveChanged);
    EXPECT_FALSE(algorithm.canRunForSpeaker(s));
    Qel::ListenerAreaObject *area = addArea(10, 40, 0);
    // At least one, since adding an area may signal more than once.
    EXPECT_GE(maybe.count(), 1);
    // The new area lies to the side at y = 40, so the signal only says that availability may have
    // changed.
    EXPECT_FALSE(algorithm.canRunForSpeaker(s));
    EXPECT_TRUE(algorithm.findAreasCrossedByLine(s->aimLine(5000)).isEmpty());

    // Changes in plan view signal, while height and name do not. The order matters: the last entry
    // moves the area to y = 0, into the line of the array, and the checks after the loop build on
    // that.
    const struct
    {
        const char *member;
        QVariant value;
        bool emits;
    } changes[] = {
        {"pos_x", 11.0, true}, {"pos_z", 1.0, false}, {"name", QStringLiteral("Stalls"), false},
        {"dir_phi", 5.0, true}, {"pos_y", 0.0, true},
    };
    for (const auto &c : changes) {
        // Cleared for each change, so that the count belongs to this one alone.
        maybe.clear();
        Qel::writeText(*area, QString::fromLatin1(c.member), c.value);
        EXPECT_EQ(maybe.count() > 0, c.emits) << c.member;
    }
    EXPECT_TRUE(algorithm.canRunForSpeaker(s));
    EXPECT_EQ(algorithm.findAreasCrossedByLine(s->aimLine(5000)), Areas{area});

    // A listener position's moves do not count.
    Qel::ListenerObject *position = addListener(Qel::Kep::ListenerObjectType::Position, 5, 5, 0);
    maybe.clear();
    Qel::writeText(*position, QStringLiteral("pos_x"), 6.0);
    EXPECT_EQ(maybe.count(), 0);
    maybe.clear();
    position->remove();
    // Removing the listener does signal, although moving it did not.
    EXPECT_GE(maybe.count(), 1);
}

TEST_F(AutoSplayTest, DialogSelectsEveryAreaInSightAndNeedsOne)
{
    Qel::ListenerAreaObject *nearer = addArea(10, 0, 0);
    // Off to the side, so it must not be among the areas the dialog selects on opening.
    addArea(10, 40, 0);
    Qel::ListenerAreaObject *farther = addArea(30, 0, 0);
    Qel::LoudspeakerSystemObject *s = lineArray({"acme.rig.frame", "acme.rig.cabA"}, {0, 0, 10});
    AutoSplayDialog dialog(manager.get(), s);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Auto Splay"));
    EXPECT_EQ(dialog.size(), QSize(321, 305));
    auto *list = dialog.findChild<QListView *>(QStringLiteral("audienceAreaList"));
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    // Both are dereferenced from here on, so the test stops if either name is not found.
    ASSERT_TRUE(list && buttons);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::MultiSelection);
    EXPECT_EQ(list->modelColumn(), 2);
    // Column 2 is the one the list shows, and row 0 is the area added first.
    EXPECT_EQ(list->model()->index(0, 2).data().toString(), Qel::readText(*nearer, QStringLiteral("name")).toString());
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);

    Areas selected = dialog.selectedAreas();
    // The order of the selection is not part of the check, so both lists are sorted by pointer
    // before they are compared.
    std::sort(selected.begin(), selected.end());
    Areas inSight{nearer, farther};
    std::sort(inSight.begin(), inSight.end());
    EXPECT_EQ(selected, inSight);
    EXPECT_TRUE(ok->isEnabled());

    // Takes out the nearer area in row 0; one remaining area is enough to keep OK enabled.
    list->selectionModel()->select(list->model()->index(0, 2), QItemSelectionModel::Deselect);
    EXPECT_EQ(dialog.selectedAreas(), Areas{farther});
    EXPECT_TRUE(ok->isEnabled());
    list->clearSelection();
    EXPECT_TRUE(dialog.selectedAreas().isEmpty());
    EXPECT_FALSE(ok->isEnabled());
}

} // namespace
