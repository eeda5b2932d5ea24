// Listener areas cut by lines against crossings computed independently from the geometry
// (tests/data/listeners/make_area_cuts.py), and the scenario-level questions over areas and systems.

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/scenario/areageometry.h"
#include "qel/scenario/loudspeakersystemobject.h"

#include "support/areacases.h"
#include "support/logcapture.h"
#include "support/loudspeakerscenariofixture.h"
#include "support/persistentobjectaccess.h"
#include "support/testdata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <QMap>
#include <QRectF>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Qel::Kep::ListenerObjectType;

QJsonObject cutReferences()
{
    return QJsonDocument::fromJson(TestData::read("listeners/area_cuts.json")).object();
}

QMap<QString, QJsonObject> areaCasesById()
{
    QMap<QString, QJsonObject> byId;
    const QJsonObject refs = QJsonDocument::fromJson(TestData::read("listeners/areas.json")).object();
    for (const QJsonValue &c : refs["cases"].toArray())
        byId.insert(c.toObject()["id"].toString(), c.toObject());
    return byId;
}

QPointF pointOf(const QJsonValue &v)
{
    return QPointF(v.toArray()[0].toDouble(), v.toArray()[1].toDouble());
}

QLineF lineOf(const QJsonObject &l)
{
    return QLineF(pointOf(l["p1"]), pointOf(l["p2"]));
}

bool near(double a, double b, double tolerance)
{
    return std::abs(a - b) <= tolerance;
}

bool anyEdgeCrossesPlain(const QLineF &line, const QPolygonF &outline)
{
    for (int i = 0; i + 1 < outline.size(); ++i)
        if (QLineF(outline[i], outline[i + 1]).intersects(line, nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

::testing::AssertionResult crossingsMatch(const QVector<QPointF> &actual, const QJsonArray &expected, double tolerance)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " crossings, expected " << expected.size();
    for (int i = 0; i < actual.size(); ++i) {
        const QPointF e = pointOf(expected[i]);
        if (!near(actual[i].x(), e.x(), tolerance) || !near(actual[i].y(), e.y(), tolerance))
            return ::testing::AssertionFailure() << "crossing " << i << " at (" << actual[i].x() << ", " << actual[i].y()
                                                 << "), expected (" << e.x() << ", " << e.y() << ")";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult segmentsMatch(const std::vector<Zan::LineSegment> &actual, const QJsonArray &expected,
                                         double planTolerance, double heightTolerance)
{
    if (int(actual.size()) != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " segments, expected " << expected.size();
    for (int i = 0; i < expected.size(); ++i) {
        const Zan::Point ends[] = {actual[size_t(i)].start, actual[size_t(i)].end};
        for (int k = 0; k < 2; ++k) {
            const QJsonArray e = expected[i].toArray()[k].toArray();
            if (!near(ends[k].x, e[0].toDouble(), planTolerance) || !near(ends[k].y, e[1].toDouble(), planTolerance)
                || !near(ends[k].z, e[2].toDouble(), heightTolerance))
                return ::testing::AssertionFailure()
                       << "segment " << i << (k ? " end" : " start") << " at (" << ends[k].x << ", " << ends[k].y << ", "
                       << ends[k].z << "), expected (" << e[0].toDouble() << ", " << e[1].toDouble() << ", "
                       << e[2].toDouble() << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(AreaCuts, EveryKindOfAreaCutAsTheIndependentGeometryCutsIt)
{
    const QMap<QString, QJsonObject> cases = areaCasesById();
    const QJsonArray refs = cutReferences()["cases"].toArray();
    ASSERT_EQ(refs.size(), cases.size());
    for (const QJsonValue &r : refs) {
        const QJsonObject ref = r.toObject();
        SCOPED_TRACE(ref["id"].toString().toStdString());
        const AreaCases::AnyShape shape = AreaCases::shapeOf(cases.value(ref["id"].toString()));
        // Sectors are drawn with Bezier arcs and flattened; their crossings agree within that tolerance.
        const double plan = shape.curved ? 2e-3 * shape.sizeM : 1e-9;
        const double rise = std::abs(cases.value(ref["id"].toString())["rise"].toDouble());
        // Heights come from the shapes in single precision.
        const double height = plan * rise / shape.sizeM + 1e-5;
        for (const QJsonValue &l : ref["lines"].toArray()) {
            SCOPED_TRACE(l.toObject()["line"].toString().toStdString());
            const QLineF line = lineOf(l.toObject());
            EXPECT_TRUE(crossingsMatch(Qel::Kep::lineIntersectionsWithPolyline(line, shape.outline),
                                       l.toObject()["crossings"].toArray(), plan));
            EXPECT_TRUE(segmentsMatch(Qel::Kep::outlineToLineSegments(shape.outline, shape.zAt, line),
                                      l.toObject()["segments"].toArray(), plan, height));
        }
    }
}

// Vertices on the line: once each; a notch the line touches adds a crossing; three crossings make one
// segment, five none (with the warning), six three.
TEST(AreaCuts, HandMadeOutlinesWithVerticesOnTheLine)
{
    const QJsonArray refs = cutReferences()["hand"].toArray();
    ASSERT_EQ(refs.size(), 4);
    for (const QJsonValue &r : refs) {
        const QJsonObject ref = r.toObject();
        SCOPED_TRACE(ref["id"].toString().toStdString());
        QVector<QPointF> outline;
        for (const QJsonValue &p : ref["outline"].toArray())
            outline.append(pointOf(p));
        for (const QJsonValue &l : ref["lines"].toArray()) {
            SCOPED_TRACE(l.toObject()["line"].toString().toStdString());
            const QLineF line = lineOf(l.toObject());
            const QJsonArray crossings = l.toObject()["crossings"].toArray();
            EXPECT_TRUE(crossingsMatch(Qel::Kep::lineIntersectionsWithPolyline(line, outline), crossings, 1e-12));
            LogCapture log;
            EXPECT_TRUE(segmentsMatch(Qel::Kep::outlineToLineSegments(outline, [](const QPointF &) { return 1.5; }, line),
                                      l.toObject()["segments"].toArray(), 1e-12, 1e-12));
            const int cutCrossings = l.toObject()["cut_crossings"].toInt();
            const bool warned = cutCrossings % 2 != 0 && cutCrossings > 3;
            EXPECT_EQ(log.has(QtWarningMsg, {"listener area with odd number", qPrintable(QString::number(cutCrossings)),
                                             "of intersections unsupported -> IGNORED"}),
                      warned)
                << log.text().toStdString();
        }
    }
}

TEST(AreaCuts, ShortOutlinesAndNoCrossings)
{
    const QLineF line(0, 0, 10, 0);
    EXPECT_TRUE(Qel::Kep::lineIntersectionsWithPolyline(line, {}).isEmpty());
    EXPECT_TRUE(Qel::Kep::lineIntersectionsWithPolyline(line, {QPointF(5, -1)}).isEmpty());
    const QVector<QPointF> square{{2, -1}, {4, -1}, {4, 1}, {2, 1}, {2, -1}};
    // One crossing of the extended line (it ends inside) gives no segment.
    EXPECT_TRUE(Qel::Kep::outlineToLineSegments(square, [](const QPointF &) { return 0.0; }, QLineF(3, 0, 3.5, 0)).empty());
    EXPECT_TRUE(Qel::Kep::listenerAreaObjectToLineSegments(nullptr, line).empty());
}

// Areas and systems of a scenario: default areas are 10 m squares in front of their position,
// y from -5 to 5 before they are moved.
class AreaGeometryScenario : public LoudspeakerScenarioTest
{
protected:
    void SetUp() override
    {
        LoudspeakerScenarioTest::SetUp();
        listeners = manager->part<Qel::ListenerObjectsModel>();
        ASSERT_NE(listeners, nullptr);
    }

    Qel::ListenerAreaObject *addArea(double xM, double yM, double zM, ListenerObjectType type = ListenerObjectType::Rectangle)
    {
        const int id = listeners->addListenerObject(type);
        auto *area = qobject_cast<Qel::ListenerAreaObject *>(listeners->listenerObject(listeners->rowById(id)));
        EXPECT_NE(area, nullptr);
        Qel::writeText(*area, QStringLiteral("pos_x"), xM);
        Qel::writeText(*area, QStringLiteral("pos_y"), yM);
        Qel::writeText(*area, QStringLiteral("pos_z"), zM);
        return area;
    }

    Qel::LoudspeakerSystemObject *system(int id) const { return device<Qel::LoudspeakerSystemObject>(id); }

    Qel::ListenerObjectsModel *listeners = nullptr;
};

const QString Point = QStringLiteral("zelvo.general.point_sys");
const QString PointBox = QStringLiteral("zelvo.general.point");

TEST_F(AreaGeometryScenario, BoundingRectOfNothingOneSystemAndAnArea)
{
    EXPECT_EQ(Qel::Kep::computeScenarioBoundingRect(manager.get()), QRectF(-10, -10, 20, 20));
    addSystem(QStringLiteral("Left"), Point, {PointBox}, {2, 3, 4});
    reload();
    EXPECT_EQ(Qel::Kep::computeScenarioBoundingRect(manager.get()), QRectF(2, 3, 0.1, 0.1));
    addArea(20, 0, 0);
    EXPECT_EQ(Qel::Kep::computeScenarioBoundingRect(manager.get()), QRectF(2, -5, 28, 10));
}

TEST_F(AreaGeometryScenario, AreasCrossedFarthestAndHighestCrossing)
{
    Qel::ListenerAreaObject *near = addArea(0, 0, 1.0);
    Qel::ListenerAreaObject *below = addArea(20, 0, -2.0);
    Qel::ListenerAreaObject *aside = addArea(0, 30, 3.0);
    const QLineF alongX(-5, 0, 40, 0);

    EXPECT_EQ(Qel::Kep::findAreasCrossedByLine(alongX, listeners), (QVector<Qel::ListenerAreaObject *>{near, below}));
    EXPECT_TRUE(Qel::Kep::findAreasCrossedByLine(QLineF(-5, 100, 40, 100), listeners).isEmpty());

    const std::optional<QPointF> farthest = Qel::Kep::farthestIntersectionPoint(alongX, {near, below, aside});
    ASSERT_TRUE(farthest.has_value());
    EXPECT_EQ(*farthest, QPointF(30, 0));
    EXPECT_FALSE(Qel::Kep::farthestIntersectionPoint(alongX, {aside}).has_value());
    EXPECT_EQ(*Qel::Kep::farthestIntersectionPoint(alongX, {below, near}), QPointF(30, 0));

    EXPECT_DOUBLE_EQ(Qel::Kep::highestZAreaIntersection(alongX, {near, below}), 1.0);
    EXPECT_DOUBLE_EQ(Qel::Kep::highestZAreaIntersection(alongX, {below}), 0.0);
    EXPECT_DOUBLE_EQ(Qel::Kep::highestZAreaIntersection(alongX, {aside}), 0.0);

    const std::vector<Zan::LineSegment> cut = Qel::Kep::listenerAreaObjectToLineSegments(near, QLineF(5, 0, 12, 0));
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_DOUBLE_EQ(cut[0].start.x, 0.0);
    EXPECT_DOUBLE_EQ(cut[0].end.x, 10.0);
    EXPECT_DOUBLE_EQ(cut[0].start.z, 1.0);
}

TEST_F(AreaGeometryScenario, SystemsWhoseAimLineCrossesTheArea)
{
    Qel::ListenerAreaObject *area = addArea(20, 0, 0);
    // The aim runs along (cos phi, -sin phi).
    const int ahead = addSystem(QStringLiteral("Ahead"), Point, {PointBox}, {0, 0, 2}, 0.0);
    const int away = addSystem(QStringLiteral("Away"), Point, {PointBox}, {0, 0, 2}, 180.0);
    const int fromAbove = addSystem(QStringLiteral("Above"), Point, {PointBox}, {25, 40, 2}, 90.0);
    const int fromBelow = addSystem(QStringLiteral("Below"), Point, {PointBox}, {25, -40, 2}, 90.0);
    const int farAway = addSystem(QStringLiteral("Far"), Point, {PointBox}, {-6000, 0, 2}, 0.0);
    reload();
    EXPECT_EQ(Qel::Kep::findSpeakersDirectedAtArea(devices, area),
              (QVector<Qel::LoudspeakerSystemObject *>{system(ahead), system(fromAbove)}));
    for (int id : {away, fromBelow, farAway})
        EXPECT_NE(system(id), nullptr);
}

// The searches keep outlines and aim lines: each kind of change, through the object or through the
// stored row and a refresh, gives the outline and line made afresh.
TEST_F(AreaGeometryScenario, KeptOutlinesAndAimLinesFollowEveryChange)
{
    Qel::ListenerAreaObject *area = addArea(0, 0, 0);
    const struct
    {
        const char *name;
        std::function<void()> change;
    } areaChanges[] = {
        {"moved", [&] { Qel::writeText(*area, QStringLiteral("pos_x"), 7.0); }},
        {"turned", [&] { Qel::writeText(*area, QStringLiteral("dir_phi"), 30.0); }},
        {"vertex row", [&] { Qel::writeText(*area, QStringLiteral("rect.pos_x"), 25.0); }},
        {"handle", [&] { area->setHandlePos(0, area->handles().value(0) + QPointF(3, 4)); }},
        {"stored row, refreshed",
         [&] {
             area->saveTransaction();
             QSqlQuery(manager->database())
                 .exec(QStringLiteral("UPDATE listener_object SET pos_y = pos_y + 11 WHERE id = %1").arg(area->myId()));
             listeners->updateCache();
         }},
    };
    for (const auto &c : areaChanges) {
        SCOPED_TRACE(c.name);
        const QPolygonF before = area->outline();
        c.change();
        EXPECT_NE(area->outline(), before);
        EXPECT_EQ(area->outline(), area->xyPolygon());
    }
    EXPECT_EQ(Qel::Kep::findAreasCrossedByLine(QLineF(-100, -100, 100, 100), listeners).size(),
              anyEdgeCrossesPlain(QLineF(-100, -100, 100, 100), area->xyPolygon()) ? 1 : 0);

    const int id = addSystem(QStringLiteral("S"), Point, {PointBox}, {0, 0, 2}, 0.0);
    reload();
    Qel::LoudspeakerSystemObject *speaker = system(id);
    ASSERT_NE(speaker, nullptr);
    const auto freshAim = [speaker] {
        const double phi = Qel::readText(*speaker, QStringLiteral("ls.dir_phi")).toDouble() * M_PI / 180.0;
        const Zan::Point p = speaker->pos();
        return QLineF(p.x, p.y, p.x + std::cos(phi) * 100.0, p.y - std::sin(phi) * 100.0);
    };
    for (const char *key : {"ls.pos_x", "ls.pos_y", "ls.dir_phi"}) {
        SCOPED_TRACE(key);
        const QLineF before = speaker->aimLine(100.0);
        Qel::writeText(*speaker, QString::fromLatin1(key), Qel::readText(*speaker, QString::fromLatin1(key)).toDouble() + 40.0);
        EXPECT_NE(speaker->aimLine(100.0), before);
        const QLineF aim = speaker->aimLine(100.0);
        EXPECT_NEAR(aim.x1(), freshAim().x1(), 1e-9);
        EXPECT_NEAR(aim.y1(), freshAim().y1(), 1e-9);
        EXPECT_NEAR(aim.x2(), freshAim().x2(), 1e-9);
        EXPECT_NEAR(aim.y2(), freshAim().y2(), 1e-9);
    }
}

} // namespace
