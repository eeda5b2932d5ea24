/*
 * Checks how speaker geometry is read from JSON and drawn: a projection maps 3D points to a plane,
 * the renderer draws edges through it, and component and frame descriptions combine JSON values
 * with members of a definition file. The fixture tests start from a valid geometry object, add or
 * alter keys, write a definition file and build the object under test from both. Bad input is
 * expected to throw Zan::ConfigurationError, whose message the tests compare. Connections are
 * looked up after parsing, by target component and frame.
 */
#include "support/dsdtestfile.h"

#include "qel/speakers/framedescription.h"
#include "qel/speakers/geomjsonrenderer.h"
#include "qel/speakers/projection.h"
#include "qel/speakers/systemcomponentgeometry.h"
#include "zan/common/exception.h"
#include "zan/common/linesegment.h"
#include "zan/device/jsonobjwithpath.h"

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTransform>
#include <gtest/gtest.h>

using Qel::SystemComponentGeometry;
using ComponentId = SystemComponentGeometry::ComponentId;

namespace {

// The id that a leading "~" stands for in connection targets and configurations: "~.sub" is found
// again as "acme.line.sub".
const DsdId::IdType<DsdId::DsdPhantom> Dsd(QStringLiteral("acme.line"));

// Gives the object a root path. Error messages carry the path of the offending value, which is why
// the tests match the end or a part of a message and not the whole.
Zan::JsonObjWithPath json(const QJsonObject &o)
{
    return Zan::JsonObjWithPath(o, Zan::JsonPath(QStringLiteral("speaker_library")));
}

// A geometry that parses without error. Tests insert further keys or overwrite these, and they
// rely on the pivot's z of -0.5 for the height and for connection pivots.
QJsonObject geometryJson()
{
    return QJsonObject{
        {QStringLiteral("name"), QStringLiteral("Top")},
        {QStringLiteral("weight"), 31.5},
        {QStringLiteral("cabinet"), QStringLiteral("cabinet.geom")},
        {QStringLiteral("next_pivot"), QJsonArray{0, 0, -0.5}},
    };
}

// The configuration key is left out when no configuration is given, which makes the connection
// valid for any frame.
QJsonObject connection(const QString &to, const QJsonArray &angles, const QString &configuration = QString())
{
    QJsonObject c{{QStringLiteral("to"), to}, {QStringLiteral("allowed_angles"), angles}};
    if (!configuration.isEmpty())
        c.insert(QStringLiteral("restrict_to_configuration"), configuration);
    return c;
}

// Returns the message of the configuration error that f throws, or an empty string if it throws
// nothing. An empty result cannot end with or contain the expected text, so a missing error fails
// the calling test. Exceptions of other types pass through to the test framework.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Zan::ConfigurationError &e) {
        return e.message();
    }
    return QString();
}

class GeometryTest : public ::testing::Test
{
protected:
    // Writes the definition file with the base members plus the extra ones and returns its path.
    // It has to run before geometry(), which opens members such as the cabinet from that file.
    QString file(const QVector<Qel::DsdMember> &extra = {})
    {
        return folder.write(QStringLiteral("g.cvsd"), DsdTest::top(), DsdTest::baseMembers() + extra);
    }

    // The component id is fixed, so results differ only through the JSON object and the file.
    SystemComponentGeometry geometry(const QJsonObject &o, const QString &dsdFile)
    {
        return SystemComponentGeometry(json(o), Dsd, ComponentId(QStringLiteral("acme.line.top")), dsdFile);
    }

    // Only the id is filled in, which is what a connection's configuration is matched against.
    Qel::FrameDescription frame(const QString &id)
    {
        Qel::FrameDescription f;
        f.geometry.id = ComponentId(id);
        return f;
    }

    DsdTest::Folder folder;
};

} // namespace

TEST(ProjectionTest, projectsPointsAndSegmentsAndPrintsItsAxes)
{
    const Qel::Projection xz(QVector3D(1, 0, 0), QVector3D(0, 0, 1));
    // Each result coordinate is the dot product of the point with one axis, so (1, 2, 3) gives x =
    // 1 and y = 3, and the middle value drops out.
    EXPECT_EQ(xz.project(QVector3D(1, 2, 3)), QPointF(1, 3));
    // Axes are not normalised: an axis of length 2 doubles the coordinate, 2 * 1 = 2.
    EXPECT_EQ(Qel::Projection(QVector3D(2, 0, 0), QVector3D(0, 0, 1)).project(QVector3D(1, 2, 3)), QPointF(2, 3));
    EXPECT_EQ(xz.project(Zan::LineSegment{{1, 2, 3}, {4, 5, 6}}), QLineF(1, 3, 4, 6));
    EXPECT_EQ(xz.toString(), QStringLiteral("Projection((1, 0, 0), (0, 0, 1))"));
    EXPECT_EQ(Qel::Projection(QVector3D(0.5f, 0, 0), QVector3D(0, -2, 0)).toString(),
              QStringLiteral("Projection((0.5, 0, 0), (0, -2, 0))"));
}

TEST(GeomJsonRendererTest, readsEdgesAndBoundsTheirProjection)
{
    const Qel::Projection xy(QVector3D(1, 0, 0), QVector3D(0, 1, 0));
    const Qel::GeomJsonRenderer one(
        json(QJsonObject{{QStringLiteral("format_version"), 1},
                         {QStringLiteral("edges"), QJsonArray{QJsonArray{QJsonArray{0, 0, 0}, QJsonArray{1, 0, 0}}}}}),
        nullptr);
    // A horizontal edge has no height, but the rectangle must still keep its width of 1.
    EXPECT_EQ(one.boundingRectForProjection(xy), QRectF(0, 0, 1, 0));
    const Qel::GeomJsonRenderer two(
        json(QJsonObject{{QStringLiteral("format_version"), 1},
                         {QStringLiteral("edges"), QJsonArray{QJsonArray{QJsonArray{2, 3, 0}, QJsonArray{1, 1, 0}},
                                                              QJsonArray{QJsonArray{-1, 0, 0}, QJsonArray{0, 0, 0}}}}}),
        nullptr);
    // The bounds span both edges and do not depend on the order of end points: x runs from -1 to 2
    // and y from 0 to 3, so width and height are both 3.
    EXPECT_EQ(two.boundingRectForProjection(xy), QRectF(-1, 0, 3, 3));
    const Qel::GeomJsonRenderer none(json(QJsonObject{{QStringLiteral("format_version"), 1}, {QStringLiteral("edges"), QJsonArray()}}), nullptr);
    // Without edges the result is a zero rectangle at the origin, not an error.
    EXPECT_EQ(none.boundingRectForProjection(xy), QRectF(0, 0, 0, 0));

    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that painting has ended before the pixels are
        // read.
        QPainter painter(&image);
        painter.setPen(Qt::black);
        // The scale applies before the translation, so the edge from (0, 0) to (1, 0) lands on (2,
        // 4) to (6, 4). Pixel (4, 4) is its middle, and (4, 6) lies two rows below it.
        one.render(&painter, xy, QTransform::fromTranslate(2, 4).scale(4, 1));
    }
    EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(4, 6), QColor(Qt::white));
}

TEST(GeomJsonRendererTest, refusesOtherVersionsAndEdgesOfOtherSizes)
{
    // The edge list is empty and valid, so only the version can cause the error.
    const QString version = errorOf([] {
        Qel::GeomJsonRenderer(json(QJsonObject{{QStringLiteral("format_version"), 2}, {QStringLiteral("edges"), QJsonArray()}}), nullptr);
    });
    EXPECT_TRUE(version.endsWith(QStringLiteral("Unsupported version: 2"))) << version.toStdString();
    // The message also names the key, through the JSON path of the value.
    EXPECT_TRUE(version.contains(QStringLiteral("format_version")));
    const QString edge = errorOf([] {
        Qel::GeomJsonRenderer(
            json(QJsonObject{{QStringLiteral("format_version"), 1},
                             {QStringLiteral("edges"), QJsonArray{QJsonArray{QJsonArray{0, 0, 0}, QJsonArray{1, 0, 0}, QJsonArray{1, 1, 0}}}}}),
            nullptr);
    });
    EXPECT_TRUE(edge.endsWith(QStringLiteral("edge has 3 elements (needs 2)"))) << edge.toStdString();
}

TEST_F(GeometryTest, readsFieldsDefaultsAndReversedRotation)
{
    QJsonObject o = geometryJson();
    // Three different numbers make the reversal visible: 10, 20, 30 in the file are stored as 30,
    // 20, 10. With equal outer values a missing reversal would go unnoticed.
    o.insert(QStringLiteral("rotate"), QJsonArray{10, 20, 30});
    o.insert(QStringLiteral("move"), QJsonArray{1, 2, 3});
    o.insert(QStringLiteral("is_turned_on_ground"), QStringLiteral("no")); // not a boolean: default
    const SystemComponentGeometry g = geometry(o, file());
    EXPECT_EQ(g.name, QStringLiteral("Top"));
    EXPECT_EQ(g.weight, 31.5);
    // The default is true, so the string "no" does not turn the flag off; a value of the wrong
    // type counts as absent here and raises no error.
    EXPECT_TRUE(g.isTurnedOnGround);
    EXPECT_FALSE(g.isHiddenInPartsList);
    EXPECT_EQ(g.rotation[0], 30.0);
    EXPECT_EQ(g.rotation[1], 20.0);
    EXPECT_EQ(g.rotation[2], 10.0);
    EXPECT_EQ(g.move, (Zan::Point{1, 2, 3}));
    EXPECT_EQ(g.gravityCentre, Zan::Point());
    // The height is the distance to the next pivot, which sits at z = -0.5, and comes out
    // positive.
    EXPECT_DOUBLE_EQ(g.height(), 0.5);
    ASSERT_TRUE(g.cabinet);
    EXPECT_TRUE(g.picture.isNull());
    EXPECT_TRUE(g.connections.isEmpty());
    // Copies share the drawing.
    const SystemComponentGeometry copy = g;
    // This compares the pointers, not the drawings behind them.
    EXPECT_EQ(copy.cabinet, g.cabinet);
}

TEST_F(GeometryTest, readsAPictureAndIgnoresAnUndecodableOne)
{
    // Width and height differ, so the size check below would also catch swapped dimensions.
    QImage png(3, 2, QImage::Format_RGB32);
    png.fill(Qt::red);
    QByteArray pngBytes;
    {
        QBuffer buffer(&pngBytes);
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG");
    }
    // The second member exists but is no PNG, which separates a picture that cannot be decoded
    // from one that cannot be opened.
    const QString dsdFile = file({{QStringLiteral("pic.png"), pngBytes}, {QStringLiteral("bad.png"), QByteArray("xx")}});
    QJsonObject o = geometryJson();
    o.insert(QStringLiteral("picture"), QStringLiteral("pic.png"));
    EXPECT_EQ(geometry(o, dsdFile).picture.size(), QSize(3, 2));
    o.insert(QStringLiteral("picture"), QStringLiteral("bad.png"));
    // Undecodable bytes leave the picture null and the rest of the geometry usable, whereas a
    // member that is not in the file is an error, as the next case shows.
    EXPECT_TRUE(geometry(o, dsdFile).picture.isNull());
    o.insert(QStringLiteral("picture"), QStringLiteral("gone.png"));
    const QString missing = errorOf([&] { geometry(o, dsdFile); });
    EXPECT_TRUE(missing.endsWith(QStringLiteral("\"gone.png\": cannot be opened"))) << missing.toStdString();
}

TEST_F(GeometryTest, refusesMissingKeysAndMembers)
{
    const QString dsdFile = file();
    // A null value means that the key is removed; other values replace the valid one. Each case
    // spoils a single key, so the error can come from nowhere else.
    struct Case { QString key; QJsonValue value; QString error; };
    // The two cabinet cases fail at different stages: "none.geom" cannot be opened, while
    // "flat.spk" opens but does not parse as JSON.
    const Case cases[] = {
        {QStringLiteral("name"), QJsonValue(), QStringLiteral("Expected a string.")},
        {QStringLiteral("weight"), QStringLiteral("heavy"), QStringLiteral("Expected a number.")},
        {QStringLiteral("cabinet"), QStringLiteral("none.geom"), QStringLiteral("\"none.geom\": cannot be opened")},
        {QStringLiteral("cabinet"), QStringLiteral("flat.spk"), QStringLiteral("Failed parsing JSON")},
        {QStringLiteral("next_pivot"), QJsonArray{1, 2}, QStringLiteral("Expecting an array with 3 coordinates.")},
        {QStringLiteral("connections"), QJsonArray{1}, QStringLiteral("Expected an array of objects.")},
    };
    for (const Case &c : cases) {
        // A fresh valid object for each case keeps an earlier bad value from causing the error.
        QJsonObject o = geometryJson();
        if (c.value.isUndefined() || c.value.isNull())
            o.remove(c.key);
        else
            o.insert(c.key, c.value);
        const QString error = errorOf([&] { geometry(o, dsdFile); });
        EXPECT_TRUE(error.contains(c.error)) << c.key.toStdString() << ": " << error.toStdString();
    }
}

TEST_F(GeometryTest, connectionsPreferTheFrameAndFallBackToUnrestricted)
{
    QJsonObject o = geometryJson();
    // Restricted to one frame and written with "~" on both ids, so the lookups below by full id
    // also prove that the prefix is resolved.
    QJsonObject restricted = connection(QStringLiteral("~.sub"), QJsonArray{0, 5}, QStringLiteral("~.frameF"));
    restricted.insert(QStringLiteral("shift"), QJsonArray{0, 0, -0.1});
    restricted.insert(QStringLiteral("load_limit"), 250);
    QJsonObject replaced = connection(QStringLiteral("acme.line.sub"), QJsonArray{9});
    QJsonObject open = connection(QStringLiteral("acme.line.sub"), QJsonArray{0, 2.5, 5});
    open.insert(QStringLiteral("load_limit"), 0);
    // A connection is keyed by target and configuration together. The first and third share a key
    // and the later wins, while the restricted one in between keeps its own, so three entries
    // become two.
    o.insert(QStringLiteral("connections"), QJsonArray{replaced, restricted, open});
    const SystemComponentGeometry g = geometry(o, file());
    ASSERT_EQ(g.connections.size(), 2); // the later unrestricted one replaced the first

    SystemComponentGeometry sub;
    sub.id = ComponentId(QStringLiteral("acme.line.sub"));
    // Both stored connections lead to this target; the one restricted to the given frame wins over
    // the unrestricted one.
    const auto withF = g.connectionTo(sub, frame(QStringLiteral("acme.line.frameF")));
    EXPECT_EQ(withF.allowedAngles, (QVector<double>{0, 5}));
    ASSERT_TRUE(withF.loadLimit);
    EXPECT_EQ(*withF.loadLimit, 250.0);
    // The shift of the chosen connection is added to the next pivot: z = -0.5 + -0.1 = -0.6.
    EXPECT_EQ(g.pivotForConnectionTo(sub, frame(QStringLiteral("acme.line.frameF"))), (Zan::Point{0, 0, -0.6}));
    // No connection names this frame, so the unrestricted one applies, with its own angles, no
    // shift and no load limit, since a limit of 0 reads as none.
    const auto other = g.connectionTo(sub, frame(QStringLiteral("acme.line.frameG")));
    EXPECT_EQ(other.allowedAngles, (QVector<double>{0, 2.5, 5}));
    EXPECT_FALSE(other.loadLimit);
    EXPECT_EQ(g.pivotForConnectionTo(sub, frame(QStringLiteral("acme.line.frameG"))), (Zan::Point{0, 0, -0.5}));

    SystemComponentGeometry stranger;
    stranger.id = ComponentId(QStringLiteral("acme.line.other"));
    // An unknown target yields an empty connection and not an error, and the pivot stays at the
    // unshifted next pivot.
    const auto none = g.connectionTo(stranger, frame(QString()));
    EXPECT_TRUE(none.allowedAngles.isEmpty());
    EXPECT_TRUE(g.allowedAngleNamesTo(stranger, frame(QString())).isEmpty());
    EXPECT_EQ(g.pivotForConnectionTo(stranger, frame(QString())), g.nextPivot);
}

TEST_F(GeometryTest, angleNamesFollowTheLocaleUnlessGiven)
{
    QJsonObject o = geometryJson();
    QJsonObject named = connection(QStringLiteral("acme.line.a"), QJsonArray{0, 1});
    named.insert(QStringLiteral("allowed_angle_names"), QJsonArray{QStringLiteral("flat"), QStringLiteral("one")});
    o.insert(QStringLiteral("connections"), QJsonArray{connection(QStringLiteral("acme.line.sub"), QJsonArray{0, 2.5, 5}), named});
    const SystemComponentGeometry g = geometry(o, file());
    SystemComponentGeometry sub;
    sub.id = ComponentId(QStringLiteral("acme.line.sub"));
    SystemComponentGeometry a;
    a.id = ComponentId(QStringLiteral("acme.line.a"));

    // Captures the current default locale. The default is shared by the whole process, so it is
    // put back below; otherwise later tests would format numbers the German way.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Names are made from the angles with one decimal and a degree sign, so 0 becomes "0.0" and
    // the three names line up.
    EXPECT_EQ(g.allowedAngleNamesTo(sub, frame(QString())),
              (QStringList{QStringLiteral("0.0\u00b0"), QStringLiteral("2.5\u00b0"), QStringLiteral("5.0\u00b0")}));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The same geometry object now answers with a comma, so the names are formatted at each call
    // and not stored while parsing.
    EXPECT_EQ(g.allowedAngleNamesTo(sub, frame(QString())).at(1), QStringLiteral("2,5\u00b0"));
    QLocale::setDefault(saved);
    EXPECT_EQ(g.allowedAngleNamesTo(a, frame(QString())), (QStringList{QStringLiteral("flat"), QStringLiteral("one")}));
}

TEST_F(GeometryTest, angleNamesMustMatchTheAngles)
{
    // Three angles against two names: a shorter name list is refused, as names and angles belong
    // together by position.
    QJsonObject c = connection(QStringLiteral("acme.line.sub"), QJsonArray{0, 1, 2});
    c.insert(QStringLiteral("allowed_angle_names"), QJsonArray{QStringLiteral("a"), QStringLiteral("b")});
    const QString error = errorOf([&] { SystemComponentGeometry::parseConnection(json(c), Dsd); });
    EXPECT_TRUE(error.endsWith(QStringLiteral("\"allowed_angle_names\": Size needs to match allowed_angles"))) << error.toStdString();
    // The names go first, so that the size mismatch cannot be reported in place of the missing
    // target.
    c.remove(QStringLiteral("allowed_angle_names"));
    c.remove(QStringLiteral("to"));
    EXPECT_TRUE(errorOf([&] { SystemComponentGeometry::parseConnection(json(c), Dsd); }).endsWith(QStringLiteral("Expected a string.")));
    struct Limit { QJsonValue value; bool present; };
    // Only a positive number counts as a limit. Zero, a negative number and a numeric string all
    // parse without error and leave the limit unset.
    for (const Limit &l : {Limit{0, false}, Limit{-5, false}, Limit{QStringLiteral("9"), false}, Limit{250, true}}) {
        QJsonObject withLimit = connection(QStringLiteral("x"), QJsonArray{0});
        withLimit.insert(QStringLiteral("load_limit"), l.value);
        EXPECT_EQ(bool(SystemComponentGeometry::parseConnection(json(withLimit), Dsd).second.loadLimit), l.present);
    }
}

TEST_F(GeometryTest, framesReadCategoryPinsAndLimits)
{
    const QString dsdFile = file();
    // A frame is read from the same keys as a component plus its own, so the valid geometry serves
    // as its base.
    QJsonObject o = geometryJson();
    o.insert(QStringLiteral("frame_category"), 2);
    o.insert(QStringLiteral("pin_points"), QJsonArray{QJsonArray{0, 0, 0}, QJsonArray{0.1, 0, 0}});
    const Qel::FrameDescription bare(json(o), Dsd, ComponentId(QStringLiteral("acme.line.f")), dsdFile);
    EXPECT_EQ(bare.frameCategory, 2);
    EXPECT_EQ(bare.pinPoints.size(), 2);
    EXPECT_EQ(bare.geometry.id, ComponentId(QStringLiteral("acme.line.f")));
    // Without a "limit" key the result is an empty optional, which means no limit and not a limit
    // of zero.
    EXPECT_FALSE(bare.numberLimit(ComponentId(QStringLiteral("acme.line.top"))));

    o.insert(QStringLiteral("limit"), QJsonObject{{QStringLiteral("other"), 1}});
    // The id sits directly under "limit" here. Counts are looked up only inside "number", so the
    // entry is ignored.
    EXPECT_FALSE(Qel::FrameDescription(json(o), Dsd, ComponentId(), dsdFile).numberLimit(ComponentId(QStringLiteral("other"))));
    o.insert(QStringLiteral("limit"), QJsonObject{{QStringLiteral("number"), QJsonObject{{QStringLiteral("acme.line.top"), 12}}}});
    const Qel::FrameDescription limited(json(o), Dsd, ComponentId(), dsdFile);
    EXPECT_EQ(limited.numberLimit(ComponentId(QStringLiteral("acme.line.top"))), std::optional<int>(12));
    // Unlike a connection's load limit, a count given as a string is refused, even when it reads
    // as a number.
    o.insert(QStringLiteral("limit"), QJsonObject{{QStringLiteral("number"), QJsonObject{{QStringLiteral("x"), QStringLiteral("12")}}}});
    EXPECT_TRUE(errorOf([&] { Qel::FrameDescription(json(o), Dsd, ComponentId(), dsdFile); }).endsWith(QStringLiteral("Expected an integer.")));
}
